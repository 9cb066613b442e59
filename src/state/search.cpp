#include "state/search.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "display/render.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/lanes.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

// Arguments of the search call.
enum : int {
  kArgPattern = 2,
  kArgForward = 3,
  kArgCase = 4,
  kArgInBlock = 5,
};

constexpr uint32_t kLongestPattern = 0xFFFF;  // longer patterns are searched as this long, and never match
constexpr uint8_t kCapitalA = 'A';
constexpr uint8_t kCapitalZ = 'Z';
constexpr uint8_t kCaseOffset = 'a' - 'A';

uint8_t foldCase(uint8_t byte) {
  return (byte >= kCapitalA && byte <= kCapitalZ) ? static_cast<uint8_t>(byte + kCaseOffset) : byte;
}

// The stretch [s, e) a match must lie in and where the scan begins; first is
// the first candidate tried, from which it runs up (forward) or down to s.
struct Stretch {
  int32_t s;
  int32_t e;
  int32_t first;
};

// Chooses the stretch for the search; false when it fails before any candidate
// is tried (a forward search inside the block with the anchor not after the
// cursor, or a block shorter than the pattern).
bool chooseStretch(const Memo& memo, const uint8_t* text, uint16_t findLen, bool lForward, bool lInBlock,
                   Stretch& out) {
  if (lInBlock && memo.aAnchorPos[0] != kNoPos) {
    if (lForward && memo.aAnchorPos[0] <= memo.nCursorPos) return false;
    BlockRange range{};
    blockRange(memo, range, text);
    out.s = range.start;
    out.e = std::min<int32_t>(out.s + rangeLength(memo, range), memo.nTextLen);
    if (out.e - out.s < findLen) return false;
    out.first = lForward ? out.s : out.e - findLen;
    return true;
  }
  out.s = lForward ? memo.nCursorPos : 0;
  out.e = memo.nTextLen;
  out.first = lForward ? memo.nCursorPos : memo.nCursorPos - 1;
  return true;
}

// Many bytes at once: 16 (Lanes16) in the build for any processor, which
// every 64-bit one holds in a vector register. The compiler turns the
// operations on them into vector instructions. (x86-64 processors with AVX2
// or AVX-512 take the block scans further down instead.)
typedef uint8_t Lanes16 __attribute__((vector_size(16)));
constexpr int32_t kStep = 256;     // candidate positions tested at once, a run
constexpr int32_t kWordStep = 64;  // positions of one word of bits
constexpr int kRunWords = kStep / kWordStep;
constexpr uint8_t kCaseBit = 0x20;  // the bit that tells a small letter from its capital
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QADREL_AVX2_SCAN 1
#endif
// The lane helpers go inline into each build of the run finder.
#define QADREL_LANE_INLINE inline __attribute__((always_inline))

// Small letters from the commonest in English prose to the rarest, and the
// same for the first letters of words.
constexpr char kLetterOrder[] = "etaoinshrdlcumwfgypbvkjxqz";
constexpr char kInitialOrder[] = "taoiswcbphfmdrelnguyvkjqxz";
constexpr char kWordLetters[] = "ai";  // the small letters that are words alone
constexpr int kSpaceRank = 40;         // commoner than any letter
constexpr int kLetterRank = 36;        // rank of 'e'; the rarest letter ranks 11
constexpr int kCapitalRank = 5;

// How common each byte is in prose, by a fixed guess: higher is commoner,
// capitals counting as their small letters without regard to case (second
// row), every byte not named here 0. Any guess gives the same matches; a good
// one only tests fewer positions. In a run of bytes side by side, a letter
// right after a blank starts a word and ranks by its place among first
// letters (initial): few words start with 'e', so " er" is rare where "ere"
// is common. A letter between two blanks is a word alone (alone): rare but
// for a few.
struct Commonness {
  uint8_t rank[2][256];
  uint8_t initial[2][256];
  uint8_t alone[2][256];
};

constexpr Commonness makeCommonness() {
  Commonness table{};
  for (int fold = 0; fold < 2; ++fold) {
    table.rank[fold][kSpace] = kSpaceRank;
    for (int i = 0; kLetterOrder[i] != '\0'; ++i) {
      const int small = kLetterOrder[i];
      table.rank[fold][small] = static_cast<uint8_t>(kLetterRank - i);
      table.rank[fold][small - kCaseOffset] = static_cast<uint8_t>(fold ? kLetterRank - i : kCapitalRank);
    }
    for (int b = 0; b < 256; ++b) table.initial[fold][b] = table.rank[fold][b];
    for (int i = 0; kInitialOrder[i] != '\0'; ++i) {
      const int small = kInitialOrder[i];
      table.initial[fold][small] = static_cast<uint8_t>(kLetterRank - i);
      if (fold) table.initial[fold][small - kCaseOffset] = static_cast<uint8_t>(kLetterRank - i);
    }
    for (int b = 0; b < 256; ++b) {
      const int small = b | kCaseBit;
      const bool letter = small >= kCapitalA + kCaseOffset && small <= kCapitalZ + kCaseOffset;
      table.alone[fold][b] = letter ? 0 : table.initial[fold][b];
    }
    for (int i = 0; kWordLetters[i] != '\0'; ++i) {
      const int small = kWordLetters[i];
      table.alone[fold][small] = table.initial[fold][small];
      table.alone[fold][small - kCaseOffset] = table.initial[fold][small - kCaseOffset];
    }
  }
  return table;
}

constexpr Commonness kCommonness = makeCommonness();

int commonness(uint8_t byte, bool lCase) { return kCommonness.rank[lCase ? 0 : 1][byte]; }

// A pre-test on up to kProbeBytes bytes of the pattern, at offsets at[k]
// (the rarest by commonness, two when both are rare, more when the pattern
// is made of common bytes): a position can match only where, for each,
// (byte | mask) == key. Without regard to case a letter gets the case bit as
// mask, so that either case passes; any other byte, and every byte in a
// case-sensitive search, must be itself (mask 0). The 16- and 32-lane builds
// test the first two; the 64-lane build tests all count of them.
constexpr int kProbeBytes = 4;
constexpr uint16_t kProbeReach = 64;  // probe bytes are chosen among this many first bytes
constexpr int kRareRank = 24;         // two bytes this rare or rarer make a probe enough on their own
// 't', 'e' and the blank rank this high: two of them apart pass together in
// half the pairs of blocks of prose or more.
constexpr int kCommonestRank = 35;
struct Probe {
  int count;                 // bytes chosen: the pattern's length, at most kProbeBytes
  uint16_t at[kProbeBytes];  // entries from count on repeat entry 0
  uint8_t key[kProbeBytes];
  uint8_t mask[kProbeBytes];
};

// The first `most` distinct offsets among the pattern's first kProbeReach
// bytes, rarest by commonness first (the earlier of equals first); returns
// how many there are.
int rarestOffsets(const uint8_t* pattern, uint16_t findLen, bool lCase, uint16_t* at, int most) {
  const uint16_t reach = std::min(findLen, kProbeReach);
  const uint8_t* ranks = kCommonness.rank[lCase ? 0 : 1];
  int rank[kProbeBytes];
  int count = 0;
  for (uint16_t i = 0; i < reach; ++i) {
    const int r = ranks[pattern[i]];
    if (count == most && r >= rank[count - 1]) continue;
    int j = count < most ? count++ : most - 1;
    for (; j > 0 && rank[j - 1] > r; --j) {
      rank[j] = rank[j - 1];
      at[j] = at[j - 1];
    }
    rank[j] = r;
    at[j] = i;
  }
  return count;
}

// The case bit for each letter A-Z and a-z, 0 for every other byte: the
// mask of a probe byte without regard to case.
struct CaseMasks {
  uint8_t of[256];
};

constexpr CaseMasks makeCaseMasks() {
  CaseMasks masks{};
  for (int b = kCapitalA; b <= kCapitalZ; ++b) {
    masks.of[b] = kCaseBit;
    masks.of[b + kCaseOffset] = kCaseBit;
  }
  return masks;
}

constexpr CaseMasks kCaseMasks = makeCaseMasks();

// The probe of the bytes at the count offsets at (count at least 1), the
// entries from count on repeating the first.
Probe probeAt(const uint8_t* pattern, bool lCase, const uint16_t* at, int count) {
  Probe probe;
  probe.count = count;
  const uint8_t kept = lCase ? 0 : kCaseBit;  // the mask bits a letter keeps
#pragma GCC unroll 4
  for (int k = 0; k < kProbeBytes; ++k) {
    const uint16_t offset = at[k < count ? k : 0];
    const uint8_t byte = pattern[offset];
    probe.at[k] = offset;
    probe.mask[k] = kCaseMasks.of[byte] & kept;
    probe.key[k] = static_cast<uint8_t>(byte | probe.mask[k]);
  }
  return probe;
}

Probe makeProbe(const uint8_t* pattern, uint16_t findLen, bool lCase) {
  uint16_t at[kProbeBytes];
  int count = rarestOffsets(pattern, findLen, lCase, at, kProbeBytes);
  if (count > 2 && commonness(pattern[at[1]], lCase) <= kRareRank) count = 2;
  return probeAt(pattern, lCase, at, count);
}

bool passes(const uint8_t* at, const Probe& probe) {
  return (at[probe.at[0]] | probe.mask[0]) == probe.key[0] &&
         (at[probe.at[1]] | probe.mask[1]) == probe.key[1];
}

// The probe's keys and masks spread over all lanes.
template <typename L>
struct LaneProbe {
  L key[kProbeBytes];
  L mask[kProbeBytes];
};

template <typename L>
QADREL_LANE_INLINE void spread(const Probe& probe, LaneProbe<L>& lanes) {
  for (int k = 0; k < kProbeBytes; ++k) {
    std::memset(&lanes.key[k], probe.key[k], sizeof(L));
    std::memset(&lanes.mask[k], probe.mask[k], sizeof(L));
  }
}

// All bits of a lane set where the position at + lane passes probe byte k;
// the mask is applied only when kFold (a case-sensitive probe has none).
template <typename L, bool kFold>
QADREL_LANE_INLINE void passingByte(const uint8_t* at, const Probe& probe, const LaneProbe<L>& lanes, int k,
                                    L& out) {
  L bytes;
  std::memcpy(&bytes, at + probe.at[k], sizeof bytes);
  if (kFold) bytes |= lanes.mask[k];
  out = (L)(bytes == lanes.key[k]);
}

// All bits of a lane set where the position at + lane passes the probe's
// first two bytes.
template <typename L, bool kFold>
QADREL_LANE_INLINE void passingLanes(const uint8_t* at, const Probe& probe, const LaneProbe<L>& lanes,
                                     L& out) {
  L second;
  passingByte<L, kFold>(at, probe, lanes, 0, out);
  passingByte<L, kFold>(at, probe, lanes, 1, second);
  out &= second;
}

// passingLanes on all the probe's bytes: a run where some position passes
// the first two has its positions' bits made from all of them, so that a
// pattern of common bytes leaves few positions to compare. (Entries past the
// probe's count repeat its first byte and change nothing.)
template <typename L, bool kFold>
QADREL_LANE_INLINE void passingLanesAll(const uint8_t* at, const Probe& probe, const LaneProbe<L>& lanes,
                                        L& out) {
  L third;
  L fourth;
  passingLanes<L, kFold>(at, probe, lanes, out);
  passingByte<L, kFold>(at, probe, lanes, 2, third);
  passingByte<L, kFold>(at, probe, lanes, 3, fourth);
  out &= third & fourth;
}

// One bit per lane, lane 0 lowest, from lanes whose bits are all set or all clear.
template <typename L>
QADREL_LANE_INLINE uint64_t laneBits(const L& lanes) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  constexpr uint64_t kGather = 0x0002040810204081u;  // moves bit 7 of byte k to bit 56 + k
  constexpr int kGathered = 56;
  constexpr int kWordLanes = 8;
  uint64_t words[sizeof(L) / kWordLanes];
  std::memcpy(words, &lanes, sizeof words);
  uint64_t bits = 0;
  for (size_t i = 0; i < sizeof(L) / kWordLanes; ++i) {
    bits |= (((words[i] & kHighBits) * kGather) >> kGathered) << (i * kWordLanes);
  }
  return bits;
}

// Whether any lane has a bit set.
template <typename L>
QADREL_LANE_INLINE bool anySet(const L& lanes) {
  uint64_t words[sizeof(L) / sizeof(uint64_t)];
  std::memcpy(words, &lanes, sizeof words);
  uint64_t set = 0;
  for (uint64_t word : words) set |= word;
  return set != 0;
}

// The lanes of the kStep positions from at that pass the probe, all ORed
// together: some position passes when any bit is set. Reads the bytes at +
// at[k] up to kStep - 1 beyond. The lane groups of each half are written out
// so that they stay in registers.
template <typename L, bool kFold>
QADREL_LANE_INLINE void runHits(const uint8_t* at, const Probe& probe, const LaneProbe<L>& lanes, L& out) {
  constexpr int32_t kWidth = sizeof(L);
  static_assert(kStep % (8 * kWidth) == 0);
  out = L{};
  for (int32_t i = 0; i < kStep; i += 8 * kWidth) {
    L a;
    L b;
    L c;
    L d;
    L e;
    L f;
    L g;
    L h;
    passingLanes<L, kFold>(at + i, probe, lanes, a);
    passingLanes<L, kFold>(at + i + kWidth, probe, lanes, b);
    passingLanes<L, kFold>(at + i + 2 * kWidth, probe, lanes, c);
    passingLanes<L, kFold>(at + i + 3 * kWidth, probe, lanes, d);
    passingLanes<L, kFold>(at + i + 4 * kWidth, probe, lanes, e);
    passingLanes<L, kFold>(at + i + 5 * kWidth, probe, lanes, f);
    passingLanes<L, kFold>(at + i + 6 * kWidth, probe, lanes, g);
    passingLanes<L, kFold>(at + i + 7 * kWidth, probe, lanes, h);
    out |= ((a | b) | (c | d)) | ((e | f) | (g | h));
  }
}

// Which of the kStep positions from at pass the probe: bit b of word w for
// position at + w * kWordStep + b.
template <typename L, bool kFold>
QADREL_LANE_INLINE void runBits(const uint8_t* at, const Probe& probe, const LaneProbe<L>& lanes,
                                uint64_t bits[kRunWords]) {
  constexpr int32_t kWidth = sizeof(L);
  for (int w = 0; w < kRunWords; ++w) {
    bits[w] = 0;
    for (int32_t i = 0; i < kWordStep; i += kWidth) {
      L passing;
      passingLanesAll<L, kFold>(at + w * kWordStep + i, probe, lanes, passing);
      bits[w] |= laneBits(passing) << i;
    }
  }
}

// A run of kStep positions and which of them pass the probe.
struct Run {
  int32_t start;
  uint64_t bits[kRunWords];  // as runBits leaves them
};

// Finds the first run holding a position that passes the probe, looking from
// the run that starts at p: upward while the run ends at or below bound, or
// downward while it starts at or above bound. False, with run.start the first
// start past bound, when none holds one.
template <typename L, bool kFold, bool kUp>
QADREL_LANE_INLINE bool findRunWith(const uint8_t* text, int32_t p, int32_t bound, const Probe& probe,
                                    const LaneProbe<L>& lanes, Run& run) {
  L hits;
  for (; kUp ? p + kStep - 1 <= bound : p >= bound; p += kUp ? kStep : -kStep) {
    runHits<L, kFold>(text + p, probe, lanes, hits);
    if (!anySet(hits)) continue;
    run.start = p;
    runBits<L, kFold>(text + p, probe, lanes, run.bits);
    return true;
  }
  run.start = p;
  return false;
}

// The build of the scan that runs: the best the processor has, at most
// searchUseScan's setting.
ScanBuild lScanLimit = ScanBuild::kBest;

// The probe spread for the build of the run finder for any processor.
struct RunFinder {
  Probe probe;
  LaneProbe<Lanes16> lanes16;
};

RunFinder makeRunFinder(const Probe& probe) {
  RunFinder finder{};
  finder.probe = probe;
  spread(probe, finder.lanes16);
  return finder;
}

template <bool kFold, bool kUp>
bool findRun(const uint8_t* text, int32_t p, int32_t bound, const RunFinder& finder, Run& run) {
  return findRunWith<Lanes16, kFold, kUp>(text, p, bound, finder.probe, finder.lanes16, run);
}

// A match from p up to last, or -1: runs of kStep positions are tested
// against the probe together, and only the positions that pass are compared.
template <bool kFold>
int32_t scanUpWith(const uint8_t* text, int32_t p, int32_t last, const uint8_t* pattern, uint16_t findLen,
                   const Probe& probe) {
  const RunFinder finder = makeRunFinder(probe);
  Run run;
  for (; findRun<kFold, true>(text, p, last, finder, run); p = run.start + kStep) {
    for (int w = 0; w < kRunWords; ++w) {
      for (uint64_t bits = run.bits[w]; bits != 0; bits &= bits - 1) {
        const int32_t q = run.start + w * kWordStep + std::countr_zero(bits);
        if (matchBytes(text + q, pattern, findLen, !kFold)) return q;
      }
    }
  }
  for (p = run.start; p <= last; ++p) {
    if (passes(text + p, probe) && matchBytes(text + p, pattern, findLen, !kFold)) return p;
  }
  return -1;
}

// A match from p down to s, or -1, the nearest to p first.
template <bool kFold>
int32_t scanDownWith(const uint8_t* text, int32_t p, int32_t s, const uint8_t* pattern, uint16_t findLen,
                     const Probe& probe) {
  constexpr int kTopBit = kWordStep - 1;
  const RunFinder finder = makeRunFinder(probe);
  Run run;
  for (int32_t low = p - (kStep - 1); findRun<kFold, false>(text, low, s, finder, run);
       low = run.start - kStep) {
    for (int w = kRunWords - 1; w >= 0; --w) {
      for (uint64_t bits = run.bits[w]; bits != 0;) {
        const int bit = kTopBit - std::countl_zero(bits);
        const int32_t q = run.start + w * kWordStep + bit;
        if (matchBytes(text + q, pattern, findLen, !kFold)) return q;
        bits &= ~(uint64_t{1} << bit);
      }
    }
  }
  for (p = run.start + kStep - 1; p >= s; --p) {
    if (passes(text + p, probe) && matchBytes(text + p, pattern, findLen, !kFold)) return p;
  }
  return -1;
}

int32_t scanUp(const uint8_t* text, int32_t p, int32_t last, const uint8_t* pattern, uint16_t findLen,
               bool lCase, const Probe& probe) {
  return lCase ? scanUpWith<false>(text, p, last, pattern, findLen, probe)
               : scanUpWith<true>(text, p, last, pattern, findLen, probe);
}

int32_t scanDown(const uint8_t* text, int32_t p, int32_t s, const uint8_t* pattern, uint16_t findLen,
                 bool lCase, const Probe& probe) {
  return lCase ? scanDownWith<false>(text, p, s, pattern, findLen, probe)
               : scanDownWith<true>(text, p, s, pattern, findLen, probe);
}

#ifdef QADREL_AVX2_SCAN
// The block scans, for x86-64 processors with AVX2 (32 lanes) or AVX-512
// (its byte instructions, 64 lanes). Every block of 64 positions is tested
// on all the probe's bytes at once, with no branch between them: each byte
// is XORed with its key and the results ORed together, so that a position
// passes where the sum is zero, the case bit aside without regard to case.
// (That lets a byte that is not a letter pass as itself with its case bit
// turned too; such positions are compared like the others and fail.) Two
// blocks are tested per step, and only their passing positions compared.
//
// A probe that lets many positions pass is dropped for the next of a list
// of probes: the list is made from the pattern alone, and the scan learns
// which fits the text as it goes.
constexpr int32_t kBlock = 64;         // positions of one block, one word of bits
constexpr int32_t kPair = 2 * kBlock;  // positions tested per step
constexpr int kProbeSets = 8;          // probes of the list, the first the rarest bytes
constexpr int kWindowBytes = 3;        // bytes of the list's probes after the first, side by side
constexpr int kMissLimit = 2;          // positions passing a probe and not matching ...
constexpr int32_t kMissSpan = 4096;    // ... within this many drop it for the next
constexpr int kHitLimit = 10;          // pairs passing a split probe's first bytes ...
constexpr int32_t kHitSpan = 2048;     // ... within this many positions drop it for the next
constexpr int32_t kSwitchProbe = -2;   // a block scan's result: go on with the next probe

// The probes a scan may use, in order, as their offsets: the pattern's two
// rarest bytes by commonness when they are rare, then its four rarest split
// (the first two of them tested on every pair of blocks, the others only
// where those pass) unless those two are apart and both among the commonest
// bytes, which in prose would pass together in most pairs of blocks.
// (Side by side, two bytes are tried as a split: a common byte doubled, such
// as two blanks, is rare.)
// When the scan has dropped those, runs of kWindowBytes side by side among
// the first kProbeReach bytes come next, rarest by commonness first (the
// earlier of equals first), each run of bytes once: in prose a few bytes
// side by side that span a word's end are rare where the single bytes are
// common. The four rarest tested together on every pair end the list. A
// pattern of at most kProbeBytes bytes has the one probe of them all. A
// probe is made only when the scan takes it.
struct ProbeList {
  int count;
  bool more;  // the runs side by side are still to be added
  uint8_t bytes[kProbeSets];
  bool split[kProbeSets];
  uint16_t at[kProbeSets][kProbeBytes];
};

ProbeList makeProbeList(const uint8_t* pattern, uint16_t findLen, bool lCase) {
  ProbeList list{};
  uint16_t* rarest = list.at[0];
  const int count = rarestOffsets(pattern, findLen, lCase, rarest, kProbeBytes);
  list.count = 1;
  if (std::min(findLen, kProbeReach) <= kProbeBytes) {
    list.bytes[0] = static_cast<uint8_t>(count);
    return list;
  }
  list.bytes[0] = 2;
  list.more = true;
  if (commonness(pattern[rarest[1]], lCase) > kRareRank) {
    list.count = 0;  // the two would pass too often: the split probe takes entry 0
    const bool apart = std::abs(rarest[0] - rarest[1]) > 1;
    if (apart && commonness(pattern[rarest[0]], lCase) >= kCommonestRank) return list;
  } else {
    std::copy(rarest, rarest + kProbeBytes, list.at[list.count]);
  }
  list.split[list.count] = true;
  list.bytes[list.count++] = kProbeBytes;
  return list;
}

// Adds the runs side by side and the four rarest tested together to the list.
void addWindows(ProbeList& list, const uint8_t* pattern, uint16_t findLen, bool lCase) {
  constexpr uint32_t kByteBits = 8;
  const uint8_t* rank = kCommonness.rank[lCase ? 0 : 1];
  const uint8_t* initial = kCommonness.initial[lCase ? 0 : 1];
  const uint8_t* alone = kCommonness.alone[lCase ? 0 : 1];
  // A byte's rank in a run, by the bytes around it in the run.
  const auto rankIn = [&](uint8_t before, uint8_t byte, uint8_t after) {
    if (before != kSpace) return rank[byte];
    return after == kSpace ? alone[byte] : initial[byte];
  };
  uint16_t rarest[kProbeBytes];  // entry 0 holds them until the runs are written over it
  std::copy(list.at[0], list.at[0] + kProbeBytes, rarest);
  const int room = kProbeSets - list.count - 1;
  int start[kProbeSets];
  int score[kProbeSets];
  uint32_t runs[kProbeSets];
  int kept = 0;
  const int reach = std::min(findLen, kProbeReach);
  uint32_t run = static_cast<uint32_t>(pattern[0]) << kByteBits | pattern[1];
  for (int i = 0; i + kWindowBytes <= reach; ++i) {
    const uint8_t next = pattern[i + kWindowBytes - 1];
    run = (run << kByteBits | next) & ((uint32_t{1} << (kByteBits * kWindowBytes)) - 1);
    static_assert(kWindowBytes == 3);
    const int windowSum =
        rank[pattern[i]] + rankIn(pattern[i], pattern[i + 1], next) + rankIn(pattern[i + 1], next, 0);
    if (kept == room && windowSum >= score[kept - 1]) continue;
    if (std::find(runs, runs + kept, run) != runs + kept) continue;
    int j = kept < room ? kept++ : room - 1;
    for (; j > 0 && score[j - 1] > windowSum; --j) {
      start[j] = start[j - 1];
      score[j] = score[j - 1];
      runs[j] = runs[j - 1];
    }
    start[j] = i;
    score[j] = windowSum;
    runs[j] = run;
  }
  for (int j = 0; j < kept; ++j, ++list.count) {
    for (int k = 0; k < kWindowBytes; ++k) list.at[list.count][k] = static_cast<uint16_t>(start[j] + k);
    list.bytes[list.count] = kWindowBytes;
  }
  std::copy(rarest, rarest + kProbeBytes, list.at[list.count]);
  list.bytes[list.count++] = kProbeBytes;
  list.more = false;
}

// Counts the positions that passed the probe and did not match; a block scan
// gives its probe up when kMissLimit of them fall within kMissSpan positions.
struct Misses {
  int count = 0;
  int32_t since = 0;  // the first of those counted
};

inline bool tooMany(Misses& misses, int32_t q, int limit, int32_t span) {
  if (misses.count == 0 || std::abs(q - misses.since) >= span) {
    misses.count = 0;
    misses.since = q;
  }
  return ++misses.count >= limit;
}

inline bool tooManyMisses(Misses& misses, int32_t q) { return tooMany(misses, q, kMissLimit, kMissSpan); }

// A block scan from p up to bound (kUp) or down to it, testing pairs of
// blocks, the nearest to p first, on one build's BITS(at) (the test of the
// 64 positions from at on the probe), NONE(a, b) (whether no position of two
// blocks passes), BITSOF(a) (a block's bits, bit i set where position i
// passes) and MATCH(q) (whether position q matches). A split probe (kSplit)
// tests every pair on its first kFirstBytes with FIRST(at) only, and a pair
// where some position passes on the rest with REST(at, bits); it is dropped
// when too many pairs pass its first bytes.
//
// Upward, the first pair may start up to a block below p, where the probe's
// first byte is read from whole cache lines from then on. When fewer than a
// pair of positions are left, one more pair ends at bound if it starts no
// farther back than reach. The positions such pairs hold before p, or before
// those already tested, are passed over. It returns the first match, or -1
// with p the next position it has not tested (past bound when none is left),
// or kSwitchProbe (when canSwitch) with p the next position it has not tested
// or compared.
constexpr int kFirstBytes = 2;
#define QADREL_TRY_UP(BITS_OF_BLOCK, FROM, MATCH)                    \
  for (uint64_t bits = BITS_OF_BLOCK; bits != 0; bits &= bits - 1) { \
    const int32_t q = (FROM) + std::countr_zero(bits);               \
    if (q < first) continue;                                         \
    if (MATCH(q)) return q;                                          \
    if (canSwitch && tooManyMisses(misses, q)) {                     \
      p = q + 1;                                                     \
      return kSwitchProbe;                                           \
    }                                                                \
  }
#define QADREL_TRY_DOWN(BITS_OF_BLOCK, FROM, MATCH)      \
  for (uint64_t bits = BITS_OF_BLOCK; bits != 0;) {      \
    const int bit = kBlock - 1 - std::countl_zero(bits); \
    const int32_t q = (FROM) + bit;                      \
    bits &= ~(uint64_t{1} << bit);                       \
    if (q > first) continue;                             \
    if (MATCH(q)) return q;                              \
    if (canSwitch && tooManyMisses(misses, q)) {         \
      p = q - 1;                                         \
      return kSwitchProbe;                               \
    }                                                    \
  }
#define QADREL_TEST_PAIR(PAIR, BITS, FIRST, REST, NONE)                \
  auto low = kSplit ? FIRST(PAIR) : BITS(PAIR);                        \
  auto high = kSplit ? FIRST((PAIR) + kBlock) : BITS((PAIR) + kBlock); \
  if (__builtin_expect(NONE(low, high), 1)) continue;                  \
  if constexpr (kSplit) {                                              \
    if (canSwitch && tooMany(hits, at, kHitLimit, kHitSpan)) {         \
      p = kUp ? std::max(at, first) : std::min(at, first);             \
      return kSwitchProbe;                                             \
    }                                                                  \
    low = REST(PAIR, low);                                             \
    high = REST((PAIR) + kBlock, high);                                \
  }
#define QADREL_BLOCK_SCAN(NAME, TARGET, LANES, SPREAD, BITS, FIRST, REST, NONE, BITSOF, MATCH)             \
  template <bool kFold, int kCount, bool kSplit, bool kUp>                                                 \
  TARGET int32_t NAME(const uint8_t* text, int32_t& p, int32_t bound, int32_t reach, const Needle& needle, \
                      const Probe& given, bool canSwitch) {                                                \
    const Probe probe = given; /* a copy the compiler may keep in registers */                             \
    LANES lanes;                                                                                           \
    SPREAD(probe, needle, lanes);                                                                          \
    Misses misses;                                                                                         \
    Misses hits;                                                                                           \
    int32_t first = p;                                                                                     \
    int32_t next = p; /* the first pair's first position in the scan's order */                            \
    if constexpr (kUp) {                                                                                   \
      const int32_t lead =                                                                                 \
          static_cast<int32_t>(reinterpret_cast<uintptr_t>(text + p + probe.at[0]) & (kBlock - 1));        \
      if (next - lead >= 0 && next - lead + 2 * kPair - 1 <= bound) next -= lead;                          \
    }                                                                                                      \
    constexpr int32_t kPairStep = kUp ? kPair : -kPair;                                                    \
    int32_t pairs = (kUp ? bound - next + 1 : next - bound + 1) / kPair;                                   \
    for (;;) {                                                                                             \
      for (int32_t n = 0; n < pairs; ++n) {                                                                \
        const int32_t at = next + n * kPairStep;                                                           \
        const int32_t from = kUp ? at : at - kPair + 1;                                                    \
        QADREL_TEST_PAIR(text + from, BITS, FIRST, REST, NONE)                                             \
        if constexpr (kUp) {                                                                               \
          QADREL_TRY_UP(BITSOF(low), from, MATCH)                                                          \
          QADREL_TRY_UP(BITSOF(high), from + kBlock, MATCH)                                                \
        } else {                                                                                           \
          QADREL_TRY_DOWN(BITSOF(high), from + kBlock, MATCH)                                              \
          QADREL_TRY_DOWN(BITSOF(low), from, MATCH)                                                        \
        }                                                                                                  \
      }                                                                                                    \
      if (pairs > 0) next += pairs * kPairStep;                                                            \
      const int32_t last = kUp ? bound - kPair + 1 : bound + kPair - 1; /* the pair that ends at bound */  \
      if (kUp ? next > bound || last < reach : next < bound || last > reach) {                             \
        p = next;                                                                                          \
        return -1;                                                                                         \
      }                                                                                                    \
      first = next;                                                                                        \
      next = last;                                                                                         \
      pairs = 1;                                                                                           \
    }                                                                                                      \
  }

// What the block scans compare a passing position with.
struct Needle {
  const uint8_t* pattern;
  uint16_t findLen;
  bool lCase;
};

// The AVX2 build: a block is two vectors of 32 lanes.
#define QADREL_AVX2 __attribute__((target("avx2")))
#define QADREL_AVX2_INLINE QADREL_AVX2 inline __attribute__((always_inline))
constexpr int32_t kHalfBlock = 32;

struct Avx2Lanes {
  __m256i key[kProbeBytes];
  __m256i caseBit;  // the case bit in every lane without regard to case, else 0
};

QADREL_AVX2_INLINE void spreadAvx2(const Probe& probe, const Needle&, Avx2Lanes& lanes) {
  for (int k = 0; k < kProbeBytes; ++k) lanes.key[k] = _mm256_set1_epi8(static_cast<char>(probe.key[k]));
  lanes.caseBit =
      _mm256_set1_epi8(static_cast<char>(probe.mask[0] | probe.mask[1] | probe.mask[2] | probe.mask[3]));
}

// A block's test: for each half, the probe bytes kFrom to kTo (not
// included) XORed with their keys and ORed together, and the case bit added
// without regard to case, so that a position passes where its lane is
// lanes.pass.
struct Avx2Sums {
  __m256i low;
  __m256i high;
};

template <bool kFold, int kFrom, int kTo>
QADREL_AVX2_INLINE __m256i avx2Half(const uint8_t* at, const Probe& probe, const Avx2Lanes& lanes) {
  __m256i sum = kFold ? lanes.caseBit : _mm256_setzero_si256();
#pragma GCC unroll 4
  for (int k = kFrom; k < kTo; ++k) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + probe.at[k]));
    sum = _mm256_or_si256(sum, _mm256_xor_si256(bytes, lanes.key[k]));
  }
  return sum;
}

template <bool kFold, int kFrom, int kTo>
QADREL_AVX2_INLINE Avx2Sums avx2Block(const uint8_t* at, const Probe& probe, const Avx2Lanes& lanes) {
  return {avx2Half<kFold, kFrom, kTo>(at, probe, lanes),
          avx2Half<kFold, kFrom, kTo>(at + kHalfBlock, probe, lanes)};
}

template <bool kFold, int kCount>
QADREL_AVX2_INLINE Avx2Sums avx2Rest(const uint8_t* at, const Probe& probe, const Avx2Lanes& lanes,
                                     Avx2Sums sums) {
  const Avx2Sums rest = avx2Block<kFold, kFirstBytes, kCount>(at, probe, lanes);
  return {_mm256_or_si256(sums.low, rest.low), _mm256_or_si256(sums.high, rest.high)};
}

// Whether no lane of a and b passes: all lanes are at least lanes.pass, so
// the least of them is it when one is.
template <bool kFold>
QADREL_AVX2_INLINE bool avx2None(const Avx2Sums& a, const Avx2Sums& b, const Avx2Lanes& lanes) {
  const __m256i least = _mm256_min_epu8(_mm256_min_epu8(a.low, a.high), _mm256_min_epu8(b.low, b.high));
  const __m256i passing = _mm256_cmpeq_epi8(least, kFold ? lanes.caseBit : _mm256_setzero_si256());
  return _mm256_testz_si256(passing, passing) != 0;
}

template <bool kFold>
QADREL_AVX2_INLINE uint64_t avx2BitsOf(const Avx2Sums& sums, const Avx2Lanes& lanes) {
  const __m256i pass = kFold ? lanes.caseBit : _mm256_setzero_si256();
  const uint32_t low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(sums.low, pass)));
  const uint32_t high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(sums.high, pass)));
  return low | static_cast<uint64_t>(high) << kHalfBlock;
}

#define QADREL_AVX2_BITS(at) avx2Block<kFold, 0, kCount>(at, probe, lanes)
#define QADREL_AVX2_FIRST(at) avx2Block<kFold, 0, kFirstBytes>(at, probe, lanes)
#define QADREL_AVX2_REST(at, sums) avx2Rest<kFold, kCount>(at, probe, lanes, sums)
#define QADREL_AVX2_MATCH(q) matchBytes(text + (q), needle.pattern, needle.findLen, !kFold)
#define QADREL_AVX2_NONE(a, b) avx2None<kFold>(a, b, lanes)
#define QADREL_AVX2_BITSOF(sums) avx2BitsOf<kFold>(sums, lanes)
QADREL_BLOCK_SCAN(avx2Scan, QADREL_AVX2, Avx2Lanes, spreadAvx2, QADREL_AVX2_BITS, QADREL_AVX2_FIRST,
                  QADREL_AVX2_REST, QADREL_AVX2_NONE, QADREL_AVX2_BITSOF, QADREL_AVX2_MATCH)

// The AVX-512 build: a block is one vector of 64 lanes, its bits one
// compare's mask, and a passing position is compared 64 bytes at once.
#define QADREL_WIDE __attribute__((target("avx512f,avx512bw")))
#define QADREL_WIDE_INLINE QADREL_WIDE inline __attribute__((always_inline))
constexpr int kOrXor = 0xF6;  // the three-input logic a | (b ^ c)

struct WideLanes {
  __m512i key[kProbeBytes];
  __m512i kept;      // every bit but the case bit without regard to case, else every bit
  __m512i pattern;   // the pattern's first bytes, capitals as small letters without regard to case
  __mmask64 within;  // those bytes' lanes
};

// Capitals A-Z as their small letters; no other byte is changed.
QADREL_WIDE_INLINE __m512i foldWide(__m512i bytes) {
  constexpr int kLetters = kCapitalZ - kCapitalA + 1;
  const __mmask64 capitals =
      _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, _mm512_set1_epi8(kCapitalA)), _mm512_set1_epi8(kLetters));
  return _mm512_mask_add_epi8(bytes, capitals, bytes, _mm512_set1_epi8(kCaseOffset));
}

QADREL_WIDE_INLINE void spreadWide(const Probe& probe, const Needle& needle, WideLanes& lanes) {
  for (int k = 0; k < kProbeBytes; ++k) lanes.key[k] = _mm512_set1_epi8(static_cast<char>(probe.key[k]));
  const uint8_t caseBit = probe.mask[0] | probe.mask[1] | probe.mask[2] | probe.mask[3];
  lanes.kept = _mm512_set1_epi8(static_cast<char>(~caseBit));
  lanes.within = needle.findLen >= kBlock ? ~__mmask64{0} : (__mmask64{1} << needle.findLen) - 1;
  lanes.pattern = _mm512_maskz_loadu_epi8(lanes.within, needle.pattern);
  if (!needle.lCase) lanes.pattern = foldWide(lanes.pattern);
}

template <int kCount>
QADREL_WIDE_INLINE __mmask64 wideBlock(const uint8_t* at, const Probe& probe, const WideLanes& lanes) {
  __m512i sum = _mm512_xor_si512(_mm512_loadu_si512(at + probe.at[0]), lanes.key[0]);
#pragma GCC unroll 4
  for (int k = 1; k < kCount; ++k) {
    sum = _mm512_ternarylogic_epi32(sum, _mm512_loadu_si512(at + probe.at[k]), lanes.key[k], kOrXor);
  }
  return _mm512_testn_epi8_mask(sum, lanes.kept);
}

// bits narrowed to the positions that pass the probe's bytes from
// kFirstBytes on.
template <int kCount>
QADREL_WIDE_INLINE __mmask64 wideRest(const uint8_t* at, const Probe& probe, const WideLanes& lanes,
                                      __mmask64 bits) {
  __m512i sum = _mm512_xor_si512(_mm512_loadu_si512(at + probe.at[kFirstBytes]), lanes.key[kFirstBytes]);
#pragma GCC unroll 4
  for (int k = kFirstBytes + 1; k < kCount; ++k) {
    sum = _mm512_ternarylogic_epi32(sum, _mm512_loadu_si512(at + probe.at[k]), lanes.key[k], kOrXor);
  }
  return _mm512_mask_testn_epi8_mask(bits, sum, lanes.kept);
}

template <bool kFold>
QADREL_WIDE_INLINE bool wideMatch(const uint8_t* at, const Needle& needle, const WideLanes& lanes) {
  __m512i bytes = _mm512_maskz_loadu_epi8(lanes.within, at);
  if (kFold) bytes = foldWide(bytes);
  if (_mm512_mask_cmpneq_epi8_mask(lanes.within, bytes, lanes.pattern) != 0) return false;
  return needle.findLen <= kBlock || matchBytes(at + kBlock, needle.pattern + kBlock,
                                                static_cast<uint16_t>(needle.findLen - kBlock), !kFold);
}

#define QADREL_WIDE_BITS(at) wideBlock<kCount>(at, probe, lanes)
#define QADREL_WIDE_FIRST(at) wideBlock<kFirstBytes>(at, probe, lanes)
#define QADREL_WIDE_REST(at, bits) wideRest<kCount>(at, probe, lanes, bits)
#define QADREL_WIDE_MATCH(q) wideMatch<kFold>(text + (q), needle, lanes)
#define QADREL_WIDE_NONE(a, b) _kortestz_mask64_u8(a, b)
#define QADREL_WIDE_BITSOF(bits) (bits)
QADREL_BLOCK_SCAN(wideScan, QADREL_WIDE, WideLanes, spreadWide, QADREL_WIDE_BITS, QADREL_WIDE_FIRST,
                  QADREL_WIDE_REST, QADREL_WIDE_NONE, QADREL_WIDE_BITSOF, QADREL_WIDE_MATCH)

bool hasAvx2() { return laneBestBuild() >= LaneBuild::kAvx2; }

bool hasAvx512() { return laneBestBuild() == LaneBuild::kAvx512; }

using BlockScan = int32_t (*)(const uint8_t*, int32_t&, int32_t, int32_t, const Needle&, const Probe&, bool);

// The block scans of one build, by direction (up first), case rule (with
// regard to case first) and the probe's byte count, and the split scan of
// kProbeBytes bytes.
struct BlockScans {
  BlockScan scan[2][2][kProbeBytes];
  BlockScan split[2][2];
};

#define QADREL_SCAN_ROW(SCAN, FOLD, UP) \
  { SCAN<FOLD, 1, false, UP>, SCAN<FOLD, 2, false, UP>, SCAN<FOLD, 3, false, UP>, SCAN<FOLD, 4, false, UP> }
#define QADREL_SCAN_TABLE(SCAN)                                                  \
  {                                                                              \
    {{QADREL_SCAN_ROW(SCAN, false, true), QADREL_SCAN_ROW(SCAN, true, true)},    \
     {QADREL_SCAN_ROW(SCAN, false, false), QADREL_SCAN_ROW(SCAN, true, false)}}, \
        {{SCAN<false, 4, true, true>, SCAN<true, 4, true, true>},                \
         {SCAN<false, 4, true, false>, SCAN<true, 4, true, false>}},             \
  }
constexpr BlockScans kAvx2Scans = QADREL_SCAN_TABLE(avx2Scan);
constexpr BlockScans kWideScans = QADREL_SCAN_TABLE(wideScan);

// A match among the candidates from `from` to bound (up to it when lForward,
// else down to it), the nearest to `from` first, or -1. The block scans run
// the list's probes in turn; the positions left over at the far end, fewer
// than a pair, are tested in one more pair that ends there when the range
// holds one, else one by one.
int32_t blockScan(const BlockScans& scans, const uint8_t* text, int32_t from, int32_t bound,
                  const Needle& needle, bool lCase, ProbeList& list, bool lForward) {
  int32_t p = from;
  int set = 0;
  const int direction = lForward ? 0 : 1;
  const int rule = lCase ? 0 : 1;
  int made = -1;  // the entry of the list probe was made from
  Probe probe{};
  for (;;) {
    if (set == list.count) addWindows(list, needle.pattern, needle.findLen, lCase);
    if (made != set) {
      probe = probeAt(needle.pattern, lCase, list.at[set], list.bytes[set]);
      made = set;
    }
    const BlockScan scan =
        list.split[set] ? scans.split[direction][rule] : scans.scan[direction][rule][probe.count - 1];
    const int32_t q = scan(text, p, bound, from, needle, probe, set + 1 < list.count || list.more);
    if (q >= 0) return q;
    if (q != kSwitchProbe) break;
    ++set;
  }
  for (; lForward ? p <= bound : p >= bound; p += lForward ? 1 : -1) {
    if (passes(text + p, probe) && matchBytes(text + p, needle.pattern, needle.findLen, lCase)) return p;
  }
  return -1;
}
#endif

// The first candidate position p of the stretch, in the scan's order, whose
// findLen bytes match the pattern; -1 when none does.
int32_t scanStretch(const uint8_t* text, const uint8_t* pattern, uint16_t findLen, bool lForward, bool lCase,
                    const Stretch& stretch) {
  const int32_t last = stretch.e - findLen;  // the highest p whose match stays in the stretch
  const int32_t from = lForward ? std::max(stretch.first, stretch.s) : std::min(stretch.first, last);
  const int32_t bound = lForward ? last : stretch.s;
#ifdef QADREL_AVX2_SCAN
  const bool wide = lScanLimit == ScanBuild::kBest && hasAvx512();
  if (wide || (lScanLimit != ScanBuild::kBase && hasAvx2())) {
    ProbeList list = makeProbeList(pattern, findLen, lCase);
    return blockScan(wide ? kWideScans : kAvx2Scans, text, from, bound, Needle{pattern, findLen, lCase},
                     lCase, list, lForward);
  }
#endif
  const Probe probe = makeProbe(pattern, findLen, lCase);
  if (lForward) return scanUp(text, from, bound, pattern, findLen, lCase, probe);
  return scanDown(text, from, bound, pattern, findLen, lCase, probe);
}

// The three optional logicals of the call, each with its default when absent or NIL.
bool logicalArg(int n, bool absent) {
  return (hostArgType(n) & kHostLogical) ? hostArgLogical(n) != 0 : absent;
}

}  // namespace

void searchUseScan(ScanBuild most) { lScanLimit = most; }

uint16_t offPairLineFeed(const Memo& memo, const uint8_t* text, uint16_t pos) {
  if (pos > 0 && pos < memo.nTextLen && text[pos] == kLF && text[pos - 1] == kCR) return pos - 1;
  return pos;
}

int16_t matchBytes(const uint8_t* text, const uint8_t* pattern, uint16_t findLen, bool lCase) {
  for (uint16_t i = 0; i < findLen; ++i) {
    uint8_t a = text[i];
    uint8_t b = pattern[i];
    if (!lCase) {
      a = foldCase(a);
      b = foldCase(b);
    }
    if (a != b) return 0;
  }
  return 1;
}

int16_t searchText(Memo& memo, const uint8_t* pattern, uint16_t findLen, bool lForward, bool lCase,
                   bool lInBlock) {
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  int16_t found = 0;
  bool tooShort = findLen == 0 || memo.nTextLen < 2 || (!lForward && memo.nCursorPos < findLen) ||
                  (lForward && static_cast<int32_t>(memo.nCursorPos) + findLen > memo.nTextLen);
  Stretch stretch{};
  if (!tooShort && chooseStretch(memo, text, findLen, lForward, lInBlock, stretch)) {
    int32_t p = scanStretch(text, pattern, findLen, lForward, lCase, stretch);
    if (p >= 0) {
      memo.nCursorPos = offPairLineFeed(memo, text, static_cast<uint16_t>(p));
      memo.lRedrawAll = 1;
      found = 1;
      memoRedraw(memo);
    }
  }
  vmUnlock(memo.hText);
  return found;
}

void qdSearch(Memo& memo) {
  uint32_t length = std::min(hostArgLength(kArgPattern), kLongestPattern);
  bool lForward = logicalArg(kArgForward, true);
  bool lCase = logicalArg(kArgCase, true);
  bool lInBlock = logicalArg(kArgInBlock, false);
  int16_t found =
      searchText(memo, hostArgString(kArgPattern), static_cast<uint16_t>(length), lForward, lCase, lInBlock);
  hostReturnLogical(found);
  trackerUpdate(memo);
}
