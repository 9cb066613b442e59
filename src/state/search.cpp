#include "state/search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "display/render.h"
#include "host/host.h"
#include "mark/anchor.h"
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
// every 64-bit one holds in a vector register, and 32 (Lanes32) in the build
// for x86-64 processors with AVX2, taken when the processor has it. The
// compiler turns the operations on them into vector instructions. Lanes go
// between functions by reference only, which keeps the builds' calling
// conventions apart.
typedef uint8_t Lanes16 __attribute__((vector_size(16)));
typedef uint8_t Lanes32 __attribute__((vector_size(32)));
constexpr int32_t kStep = 256;     // candidate positions tested at once, a run
constexpr int32_t kWordStep = 64;  // positions of one word of bits
constexpr int kRunWords = kStep / kWordStep;
constexpr uint8_t kCaseBit = 0x20;  // the bit that tells a small letter from its capital
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QADREL_AVX2_SCAN 1
typedef long long LongLanes32 __attribute__((vector_size(32)));  // the lanes as the AVX2 test reads them
#endif
// The lane helpers go inline into each build of the run finder.
#define QADREL_LANE_INLINE inline __attribute__((always_inline))

// Small letters from the commonest in English prose to the rarest.
constexpr char kLetterOrder[] = "etaoinshrdlcumwfgypbvkjxqz";
constexpr int kSpaceRank = 40;   // commoner than any letter
constexpr int kLetterRank = 36;  // rank of 'e'; the rarest letter ranks 11
constexpr int kCapitalRank = 5;

// How common each byte is in prose, by a fixed guess: higher is commoner,
// capitals counting as their small letters without regard to case (second
// row), every byte not named here 0. Any guess gives the same matches; a good
// one only tests fewer positions.
struct Commonness {
  uint8_t rank[2][256];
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
  int count = 0;
  for (; count < most && count < reach; ++count) {
    int rarest = -1;
    for (uint16_t i = 0; i < reach; ++i) {
      if (std::find(at, at + count, i) != at + count) continue;
      if (rarest < 0 || commonness(pattern[i], lCase) < commonness(pattern[rarest], lCase)) rarest = i;
    }
    at[count] = static_cast<uint16_t>(rarest);
  }
  return count;
}

// The probe of the bytes at the count offsets at (count at least 1), the
// entries from count on repeating the first.
Probe probeAt(const uint8_t* pattern, bool lCase, const uint16_t* at, int count) {
  Probe probe{};
  probe.count = count;
  for (int k = 0; k < kProbeBytes; ++k) {
    const uint16_t offset = at[k < count ? k : 0];
    const uint8_t byte = pattern[offset];
    const uint8_t small = static_cast<uint8_t>(byte | kCaseBit);
    const bool letter = foldCase(static_cast<uint8_t>(small & ~kCaseBit)) == small;
    probe.at[k] = offset;
    probe.mask[k] = !lCase && letter ? kCaseBit : 0;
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

#ifdef QADREL_AVX2_SCAN
typedef char CharLanes32 __attribute__((vector_size(32)));  // the lanes as the AVX2 bit mask reads them

// findRunWith built for AVX2, where one instruction tests the hits and one
// gathers a lane group's bits.
template <bool kFold, bool kUp>
__attribute__((target("avx2"))) bool findRunAvx2(const uint8_t* text, int32_t p, int32_t bound,
                                                 const Probe& probe, const LaneProbe<Lanes32>& lanes,
                                                 Run& run) {
  constexpr int32_t kWidth = sizeof(Lanes32);
  Lanes32 hits;
  for (; kUp ? p + kStep - 1 <= bound : p >= bound; p += kUp ? kStep : -kStep) {
    runHits<Lanes32, kFold>(text + p, probe, lanes, hits);
    if (__builtin_ia32_ptestz256((LongLanes32)hits, (LongLanes32)hits)) continue;
    run.start = p;
    for (int w = 0; w < kRunWords; ++w) {
      Lanes32 low;
      Lanes32 high;
      passingLanesAll<Lanes32, kFold>(text + p + w * kWordStep, probe, lanes, low);
      passingLanesAll<Lanes32, kFold>(text + p + w * kWordStep + kWidth, probe, lanes, high);
      const uint32_t lowBits = static_cast<uint32_t>(__builtin_ia32_pmovmskb256((CharLanes32)low));
      const uint32_t highBits = static_cast<uint32_t>(__builtin_ia32_pmovmskb256((CharLanes32)high));
      run.bits[w] = lowBits | static_cast<uint64_t>(highBits) << kWidth;
    }
    return true;
  }
  run.start = p;
  return false;
}

bool hasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

// The 64-lane build, for x86-64 processors with AVX-512 (its byte
// instructions): a compare yields a mask of 64 bits, one per position, and a
// compare under a mask ANDs the next probe byte in at no cost. Every block is
// tested on two probe bytes; the few blocks where some position passes are
// tested on the others, so a pattern of common bytes, whose two rarest pass
// often, still leaves few positions to compare.
#define QADREL_WIDE __attribute__((target("avx512f,avx512bw")))
#define QADREL_WIDE_INLINE QADREL_WIDE inline __attribute__((always_inline))
constexpr int32_t kWide = 64;   // positions of one compare
constexpr int kFirstBytes = 2;  // probe bytes every block is tested on

bool hasAvx512() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  }();
  return has;
}

// The probe's keys and masks spread over 64 lanes.
struct WideProbe {
  __m512i key[kProbeBytes];
  __m512i mask[kProbeBytes];
};

QADREL_WIDE_INLINE void spreadWide(const Probe& probe, WideProbe& lanes) {
#pragma GCC unroll 4
  for (int k = 0; k < kProbeBytes; ++k) {
    lanes.key[k] = _mm512_set1_epi8(static_cast<char>(probe.key[k]));
    lanes.mask[k] = _mm512_set1_epi8(static_cast<char>(probe.mask[k]));
  }
}

// Bit i set when position at + i passes the first kCount probe bytes, for the
// positions whose bit is set in `within` (the others' bytes are not read).
template <bool kFold, int kCount>
QADREL_WIDE_INLINE uint64_t widePassing(const uint8_t* at, const Probe& probe, const WideProbe& lanes,
                                        __mmask64 within) {
  __mmask64 passing = within;
#pragma GCC unroll 4
  for (int k = 0; k < kCount; ++k) {
    __m512i bytes = _mm512_maskz_loadu_epi8(within, at + probe.at[k]);
    if (kFold) bytes = _mm512_or_si512(bytes, lanes.mask[k]);
    passing = _mm512_mask_cmpeq_epi8_mask(passing, bytes, lanes.key[k]);
  }
  return passing;
}

template <bool kFold, int kCount>
QADREL_WIDE_INLINE uint64_t widePassing(const uint8_t* at, const Probe& probe, const WideProbe& lanes) {
  __mmask64 passing = ~__mmask64{0};
#pragma GCC unroll 4
  for (int k = 0; k < kCount; ++k) {
    __m512i bytes = _mm512_loadu_si512(at + probe.at[k]);
    if (kFold) bytes = _mm512_or_si512(bytes, lanes.mask[k]);
    passing = _mm512_mask_cmpeq_epi8_mask(passing, bytes, lanes.key[k]);
  }
  return passing;
}

// The lowest position from `from` among bits that matches, or -1.
inline int32_t firstMatchUp(const uint8_t* text, int32_t from, uint64_t bits, const uint8_t* pattern,
                            uint16_t findLen, bool lCase) {
  for (; bits != 0; bits &= bits - 1) {
    const int32_t q = from + std::countr_zero(bits);
    if (matchBytes(text + q, pattern, findLen, lCase)) return q;
  }
  return -1;
}

// The highest position from `from` among bits that matches, or -1.
inline int32_t firstMatchDown(const uint8_t* text, int32_t from, uint64_t bits, const uint8_t* pattern,
                              uint16_t findLen, bool lCase) {
  constexpr int kTopBit = kWide - 1;
  while (bits != 0) {
    const int bit = kTopBit - std::countl_zero(bits);
    if (matchBytes(text + from + bit, pattern, findLen, lCase)) return from + bit;
    bits &= ~(uint64_t{1} << bit);
  }
  return -1;
}

// The bits of the n lowest positions (n below 64).
constexpr uint64_t lowBits(int32_t n) { return (uint64_t{1} << n) - 1; }

// The positions of the block at `at` among `passing` (those that pass the
// probe's first kFirstBytes) that pass the rest of it.
template <bool kFold, int kCount>
QADREL_WIDE_INLINE uint64_t wideRest(const uint8_t* at, const Probe& probe, const WideProbe& lanes,
                                     uint64_t passing) {
#pragma GCC unroll 4
  for (int k = kFirstBytes; k < kCount; ++k) {
    __m512i bytes = _mm512_loadu_si512(at + probe.at[k]);
    if (kFold) bytes = _mm512_or_si512(bytes, lanes.mask[k]);
    passing = _mm512_mask_cmpeq_epi8_mask(passing, bytes, lanes.key[k]);
  }
  return passing;
}

// A match from p up to last, or -1, the nearest to p first. Blocks are tested
// on the probe's first kFirstBytes, two blocks together so that their tests
// overlap; only a block where some position passes is tested on the rest, and
// its passing positions compared. The last positions take a test whose loads
// are masked to them.
template <bool kFold, int kCount>
QADREL_WIDE int32_t wideScanUp(const uint8_t* text, int32_t p, int32_t last, const uint8_t* pattern,
                               uint16_t findLen, const Probe& probe) {
  constexpr int kFirst = kCount < kFirstBytes ? kCount : kFirstBytes;
  WideProbe lanes;
  spreadWide(probe, lanes);
  for (; p + 2 * kWide - 1 <= last; p += 2 * kWide) {
    uint64_t low = widePassing<kFold, kFirst>(text + p, probe, lanes);
    uint64_t high = widePassing<kFold, kFirst>(text + p + kWide, probe, lanes);
    if ((low | high) == 0) continue;
    if (kCount > kFirst && low != 0) low = wideRest<kFold, kCount>(text + p, probe, lanes, low);
    if (kCount > kFirst && high != 0) high = wideRest<kFold, kCount>(text + p + kWide, probe, lanes, high);
    int32_t q = firstMatchUp(text, p, low, pattern, findLen, !kFold);
    if (q < 0) q = firstMatchUp(text, p + kWide, high, pattern, findLen, !kFold);
    if (q >= 0) return q;
  }
  for (; p <= last; p += kWide) {
    const int32_t n = std::min(last - p + 1, kWide);
    const uint64_t within = n == kWide ? ~uint64_t{0} : lowBits(n);
    const uint64_t bits = widePassing<kFold, kCount>(text + p, probe, lanes, within);
    const int32_t q = firstMatchUp(text, p, bits, pattern, findLen, !kFold);
    if (q >= 0) return q;
  }
  return -1;
}

// A match from p down to s, or -1, the nearest to p first.
template <bool kFold, int kCount>
QADREL_WIDE int32_t wideScanDown(const uint8_t* text, int32_t p, int32_t s, const uint8_t* pattern,
                                 uint16_t findLen, const Probe& probe) {
  constexpr int kFirst = kCount < kFirstBytes ? kCount : kFirstBytes;
  WideProbe lanes;
  spreadWide(probe, lanes);
  for (; p - 2 * kWide + 1 >= s; p -= 2 * kWide) {
    const int32_t from = p - 2 * kWide + 1;
    uint64_t low = widePassing<kFold, kFirst>(text + from, probe, lanes);
    uint64_t high = widePassing<kFold, kFirst>(text + from + kWide, probe, lanes);
    if ((low | high) == 0) continue;
    if (kCount > kFirst && low != 0) low = wideRest<kFold, kCount>(text + from, probe, lanes, low);
    if (kCount > kFirst && high != 0) high = wideRest<kFold, kCount>(text + from + kWide, probe, lanes, high);
    int32_t q = firstMatchDown(text, from + kWide, high, pattern, findLen, !kFold);
    if (q < 0) q = firstMatchDown(text, from, low, pattern, findLen, !kFold);
    if (q >= 0) return q;
  }
  for (; p >= s; p -= kWide) {
    const int32_t n = std::min(p - s + 1, kWide);
    const uint64_t within = n == kWide ? ~uint64_t{0} : lowBits(n);
    const uint64_t bits = widePassing<kFold, kCount>(text + p - n + 1, probe, lanes, within);
    const int32_t q = firstMatchDown(text, p - n + 1, bits, pattern, findLen, !kFold);
    if (q >= 0) return q;
  }
  return -1;
}

// The 64-lane scan with the probe's byte count and case rule built in.
template <bool kFold>
int32_t wideScanWith(const uint8_t* text, int32_t p, int32_t bound, const uint8_t* pattern, uint16_t findLen,
                     const Probe& probe, bool lForward) {
  using Scan = int32_t (*)(const uint8_t*, int32_t, int32_t, const uint8_t*, uint16_t, const Probe&);
  static constexpr Scan kUp[kProbeBytes] = {wideScanUp<kFold, 1>, wideScanUp<kFold, 2>, wideScanUp<kFold, 3>,
                                            wideScanUp<kFold, 4>};
  static constexpr Scan kDown[kProbeBytes] = {wideScanDown<kFold, 1>, wideScanDown<kFold, 2>,
                                              wideScanDown<kFold, 3>, wideScanDown<kFold, 4>};
  return (lForward ? kUp : kDown)[probe.count - 1](text, p, bound, pattern, findLen, probe);
}

int32_t wideScan(const uint8_t* text, int32_t p, int32_t bound, const uint8_t* pattern, uint16_t findLen,
                 bool lCase, const Probe& probe, bool lForward) {
  return lCase ? wideScanWith<false>(text, p, bound, pattern, findLen, probe, lForward)
               : wideScanWith<true>(text, p, bound, pattern, findLen, probe, lForward);
}
#endif

// The build of the scan that runs: the best the processor has, at most
// searchUseScan's setting.
ScanBuild lScanLimit = ScanBuild::kBest;

// The probe spread for whichever build of the run finder runs.
struct RunFinder {
  Probe probe;
  bool avx2;  // the AVX2 build runs
  LaneProbe<Lanes16> lanes16;
  LaneProbe<Lanes32> lanes32;
};

RunFinder makeRunFinder(const Probe& probe) {
  RunFinder finder{};
  finder.probe = probe;
#ifdef QADREL_AVX2_SCAN
  finder.avx2 = lScanLimit != ScanBuild::kBase && hasAvx2();
#endif
  if (finder.avx2) {
    spread(probe, finder.lanes32);
  } else {
    spread(probe, finder.lanes16);
  }
  return finder;
}

template <bool kFold, bool kUp>
bool findRun(const uint8_t* text, int32_t p, int32_t bound, const RunFinder& finder, Run& run) {
#ifdef QADREL_AVX2_SCAN
  if (finder.avx2) return findRunAvx2<kFold, kUp>(text, p, bound, finder.probe, finder.lanes32, run);
#endif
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

// The first candidate position p of the stretch, in the scan's order, whose
// findLen bytes match the pattern; -1 when none does.
int32_t scanStretch(const uint8_t* text, const uint8_t* pattern, uint16_t findLen, bool lForward, bool lCase,
                    const Stretch& stretch) {
  const int32_t last = stretch.e - findLen;  // the highest p whose match stays in the stretch
  const Probe probe = makeProbe(pattern, findLen, lCase);
#ifdef QADREL_AVX2_SCAN
  if (lScanLimit == ScanBuild::kBest && hasAvx512()) {
    const int32_t from = lForward ? std::max(stretch.first, stretch.s) : std::min(stretch.first, last);
    return wideScan(text, from, lForward ? last : stretch.s, pattern, findLen, lCase, probe, lForward);
  }
#endif
  if (lForward) return scanUp(text, std::max(stretch.first, stretch.s), last, pattern, findLen, lCase, probe);
  return scanDown(text, std::min(stretch.first, last), stretch.s, pattern, findLen, lCase, probe);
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
