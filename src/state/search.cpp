#include "state/search.h"

#include <algorithm>
#include <bit>
#include <cstring>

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
bool chooseStretch(const Memo& memo, const uint8_t* text, uint16_t findLen, bool lForward,
                   bool lInBlock, Stretch& out) {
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

// Thirty-two bytes at once. The compiler turns the operations on them into
// vector instructions where the machine has them (two halves where its
// vectors are narrower) and into plain ones where it has none; on x86-64 the
// scans are built twice, for the base instruction set and for AVX2, and the
// loader picks the one the processor runs. Lanes go between functions by
// reference only, which keeps the two builds' calling conventions apart.
typedef uint8_t Lanes __attribute__((vector_size(32)));
constexpr int32_t kLanes = sizeof(Lanes);
constexpr int32_t kStep = 8 * kLanes;  // candidate positions tested at once
constexpr int32_t kWordStep = 64;        // positions of one word of bits
constexpr uint8_t kCaseBit = 0x20;     // the bit that tells a small letter from its capital
#if defined(__x86_64__) && defined(__linux__)
#define QADREL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QADREL_VECTOR_CLONES
#endif
// The lane helpers go inline into each build of the scans.
#define QADREL_LANE_INLINE inline __attribute__((always_inline))

// Small letters from the commonest in English prose to the rarest.
constexpr char kLetterOrder[] = "etaoinshrdlcumwfgypbvkjxqz";
constexpr int kSpaceRank = 40;   // commoner than any letter
constexpr int kLetterRank = 36;  // rank of 'e'; the rarest letter ranks 11
constexpr int kCapitalRank = 5;

// How common each byte is in prose, by a fixed guess: higher is commoner,
// capitals counting as their small letters without regard to case (second
// row). Any guess gives the same matches; a good one only tests fewer
// positions.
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

// A pre-test on two bytes of the pattern, at offsets at[0] and at[1] (the
// two rarest by commonness): a position can match only where, for both,
// (byte | mask) == key. Without regard to case a letter gets the case bit as
// mask, so that either case passes; any other byte, and every byte in a
// case-sensitive search, must be itself (mask 0).
struct Probe {
  uint16_t at[2];
  uint8_t key[2];
  uint8_t mask[2];
};

Probe makeProbe(const uint8_t* pattern, uint16_t findLen, bool lCase) {
  Probe probe{};
  for (int k = 0; k < 2; ++k) {
    int rarest = -1;
    for (uint16_t i = 0; i < findLen; ++i) {
      if (k == 1 && findLen > 1 && i == probe.at[0]) continue;
      if (rarest < 0 || commonness(pattern[i], lCase) < commonness(pattern[rarest], lCase)) rarest = i;
    }
    const uint8_t byte = pattern[rarest];
    const uint8_t small = static_cast<uint8_t>(byte | kCaseBit);
    const bool letter = foldCase(static_cast<uint8_t>(small & ~kCaseBit)) == small;
    probe.at[k] = static_cast<uint16_t>(rarest);
    probe.mask[k] = !lCase && letter ? kCaseBit : 0;
    probe.key[k] = static_cast<uint8_t>(byte | probe.mask[k]);
  }
  return probe;
}

bool passes(const uint8_t* at, const Probe& probe) {
  return (at[probe.at[0]] | probe.mask[0]) == probe.key[0] && (at[probe.at[1]] | probe.mask[1]) == probe.key[1];
}

// The probe's keys and masks spread over all lanes.
struct LaneProbe {
  Lanes key[2];
  Lanes mask[2];
};

QADREL_LANE_INLINE void spread(const Probe& probe, LaneProbe& lanes) {
  for (int k = 0; k < 2; ++k) {
    for (int32_t i = 0; i < kLanes; ++i) {
      lanes.key[k][i] = probe.key[k];
      lanes.mask[k][i] = probe.mask[k];
    }
  }
}

// All bits of a lane set where the position at + lane passes the probe; the
// masks are applied only when kFold (a case-sensitive probe has none).
template <bool kFold>
QADREL_LANE_INLINE void passingLanes(const uint8_t* at, const Probe& probe, const LaneProbe& lanes, Lanes& out) {
  Lanes one;
  Lanes two;
  std::memcpy(&one, at + probe.at[0], sizeof one);
  std::memcpy(&two, at + probe.at[1], sizeof two);
  if (kFold) {
    one |= lanes.mask[0];
    two |= lanes.mask[1];
  }
  out = (Lanes)(one == lanes.key[0]) & (Lanes)(two == lanes.key[1]);
}

// One bit per lane, lane 0 lowest, from lanes whose bits are all set or all clear.
QADREL_LANE_INLINE uint64_t laneBits(const Lanes& lanes) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  constexpr uint64_t kGather = 0x0002040810204081u;  // moves bit 7 of byte k to bit 56 + k
  constexpr int kGathered = 56;
  constexpr int kWordLanes = 8;
  uint64_t words[kLanes / kWordLanes];
  std::memcpy(words, &lanes, sizeof words);
  uint64_t bits = 0;
  for (int i = 0; i < kLanes / kWordLanes; ++i) {
    bits |= (((words[i] & kHighBits) * kGather) >> kGathered) << (i * kWordLanes);
  }
  return bits;
}

// Whether any lane has a bit set.
QADREL_LANE_INLINE bool anySet(const Lanes& lanes) {
  uint64_t words[kLanes / sizeof(uint64_t)];
  std::memcpy(words, &lanes, sizeof words);
  uint64_t set = 0;
  for (uint64_t word : words) set |= word;
  return set != 0;
}

// Whether any of the positions from at to at + kStep - 1 passes the probe.
// Reads the bytes at + at[k] up to kStep - 1 beyond. The lane groups are
// written out so that they stay in registers.
template <bool kFold>
QADREL_LANE_INLINE bool anyPasses(const uint8_t* at, const Probe& probe, const LaneProbe& lanes) {
  static_assert(kStep == 8 * kLanes);
  Lanes a;
  Lanes b;
  Lanes c;
  Lanes d;
  passingLanes<kFold>(at, probe, lanes, a);
  passingLanes<kFold>(at + kLanes, probe, lanes, b);
  passingLanes<kFold>(at + 2 * kLanes, probe, lanes, c);
  passingLanes<kFold>(at + 3 * kLanes, probe, lanes, d);
  Lanes e;
  Lanes f;
  Lanes g;
  Lanes h;
  passingLanes<kFold>(at + 4 * kLanes, probe, lanes, e);
  passingLanes<kFold>(at + 5 * kLanes, probe, lanes, f);
  passingLanes<kFold>(at + 6 * kLanes, probe, lanes, g);
  passingLanes<kFold>(at + 7 * kLanes, probe, lanes, h);
  return anySet(((a | b) | (c | d)) | ((e | f) | (g | h)));
}

// The positions from at to at + kWordStep - 1 that pass the probe, one bit
// each, position at lowest. Only runs where anyPasses found one call it.
template <bool kFold>
QADREL_LANE_INLINE uint64_t passingWord(const uint8_t* at, const Probe& probe, const LaneProbe& lanes) {
  static_assert(kWordStep == 2 * kLanes);
  Lanes low;
  Lanes high;
  passingLanes<kFold>(at, probe, lanes, low);
  passingLanes<kFold>(at + kLanes, probe, lanes, high);
  return laneBits(low) | laneBits(high) << kLanes;
}

// A match from p up to last, or -1: runs of kStep positions are tested
// against the probe together, and only the positions that pass are compared.
template <bool kFold>
QADREL_LANE_INLINE int32_t scanUpWith(const uint8_t* text, int32_t p, int32_t last, const uint8_t* pattern,
                                      uint16_t findLen, const Probe& probe) {
  LaneProbe lanes;
  spread(probe, lanes);
  for (; p + kStep - 1 <= last; p += kStep) {
    if (!anyPasses<kFold>(text + p, probe, lanes)) continue;
    for (int32_t w = p; w < p + kStep; w += kWordStep) {
      for (uint64_t bits = passingWord<kFold>(text + w, probe, lanes); bits != 0; bits &= bits - 1) {
        const int32_t q = w + std::countr_zero(bits);
        if (matchBytes(text + q, pattern, findLen, !kFold)) return q;
      }
    }
  }
  for (; p <= last; ++p) {
    if (passes(text + p, probe) && matchBytes(text + p, pattern, findLen, !kFold)) return p;
  }
  return -1;
}

// A match from p down to s, or -1, the nearest to p first.
template <bool kFold>
QADREL_LANE_INLINE int32_t scanDownWith(const uint8_t* text, int32_t p, int32_t s, const uint8_t* pattern,
                                        uint16_t findLen, const Probe& probe) {
  constexpr int kTopBit = kWordStep - 1;
  LaneProbe lanes;
  spread(probe, lanes);
  for (; p - (kStep - 1) >= s; p -= kStep) {
    const int32_t low = p - (kStep - 1);
    if (!anyPasses<kFold>(text + low, probe, lanes)) continue;
    for (int32_t w = low + kStep - kWordStep; w >= low; w -= kWordStep) {
      uint64_t bits = passingWord<kFold>(text + w, probe, lanes);
      while (bits != 0) {
        const int bit = kTopBit - std::countl_zero(bits);
        if (matchBytes(text + w + bit, pattern, findLen, !kFold)) return w + bit;
        bits &= ~(uint64_t{1} << bit);
      }
    }
  }
  for (; p >= s; --p) {
    if (passes(text + p, probe) && matchBytes(text + p, pattern, findLen, !kFold)) return p;
  }
  return -1;
}

QADREL_VECTOR_CLONES
int32_t scanUp(const uint8_t* text, int32_t p, int32_t last, const uint8_t* pattern, uint16_t findLen,
               bool lCase, const Probe& probe) {
  return lCase ? scanUpWith<false>(text, p, last, pattern, findLen, probe)
               : scanUpWith<true>(text, p, last, pattern, findLen, probe);
}

QADREL_VECTOR_CLONES
int32_t scanDown(const uint8_t* text, int32_t p, int32_t s, const uint8_t* pattern, uint16_t findLen,
                 bool lCase, const Probe& probe) {
  return lCase ? scanDownWith<false>(text, p, s, pattern, findLen, probe)
               : scanDownWith<true>(text, p, s, pattern, findLen, probe);
}

// The first candidate position p of the stretch, in the scan's order, whose
// findLen bytes match the pattern; -1 when none does.
int32_t scanStretch(const uint8_t* text, const uint8_t* pattern, uint16_t findLen, bool lForward,
                    bool lCase, const Stretch& stretch) {
  const int32_t last = stretch.e - findLen;  // the highest p whose match stays in the stretch
  const Probe probe = makeProbe(pattern, findLen, lCase);
  if (lForward) return scanUp(text, std::max(stretch.first, stretch.s), last, pattern, findLen, lCase, probe);
  return scanDown(text, std::min(stretch.first, last), stretch.s, pattern, findLen, lCase, probe);
}

// The three optional logicals of the call, each with its default when absent or NIL.
bool logicalArg(int n, bool absent) {
  return (hostArgType(n) & kHostLogical) ? hostArgLogical(n) != 0 : absent;
}

}  // namespace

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
  bool tooShort = findLen == 0 || memo.nTextLen < 2 ||
                  (!lForward && memo.nCursorPos < findLen) ||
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
  int16_t found = searchText(memo, hostArgString(kArgPattern), static_cast<uint16_t>(length), lForward,
                             lCase, lInBlock);
  hostReturnLogical(found);
  trackerUpdate(memo);
}
