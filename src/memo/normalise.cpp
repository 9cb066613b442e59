#include "memo/normalise.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "memo/lanes.h"
#include "memo/memo.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QADREL_WIDE_RUNS 1
#include <immintrin.h>
#endif

namespace {

// What the byte at one source position turns into: up to two bytes, and how
// many source bytes it takes (a soft return also takes the LF after it).
struct NormStep {
  uint8_t bytes[2];  // the bytes produced, in order
  uint8_t count;     // how many of them: 0, 1 or 2
  uint8_t taken;     // source bytes consumed: 1, or 2 for a soft return and its LF
};

// The one rule set both routines follow. Looks only at the source, never at
// what was written; the byte after the last one counts as not an LF.
NormStep normStep(const uint8_t* source, uint32_t length, uint32_t i) {
  const uint8_t byte = source[i];
  const bool lfFollows = i + 1 < length && source[i + 1] == kLF;
  switch (byte) {
    case kSoftCR: {
      const uint8_t taken = lfFollows ? 2 : 1;
      if (i == 0 || source[i - 1] == kSpace || source[i - 1] == kTab) return {{0, 0}, 0, taken};
      return {{kSpace, 0}, 1, taken};
    }
    case kLF:
      if (i == 0) return {{0, 0}, 0, 1};
      if (source[i - 1] == kCR) return {{kLF, 0}, 1, 1};
      return {{kCR, kLF}, 2, 1};
    case kCR:
      if (lfFollows) return {{kCR, 0}, 1, 1};
      return {{kCR, kLF}, 2, 1};
    default: return {{byte, 0}, 1, 1};
  }
}

constexpr uint32_t kChunk = 64;  // bytes whose rule bytes are found at once
constexpr uint8_t kLowSeven = 0x7F;

// Bit i of each mask for byte p[i] of the kChunk bytes at p.
struct RuleMasks {
  uint64_t crOrSoft;  // CRs and soft CRs
  uint64_t lf;        // LFs
};

// A soft CR (141) and a CR (13) differ only in the top bit.
RuleMasks ruleMasks(const uint8_t* p) {
  const Lanes low = spreadLanes(kLowSeven);
  const Lanes cr = spreadLanes(kCR);
  const Lanes lf = spreadLanes(kLF);
  return {chunkMask(p, [&](Lanes b) { return (Lanes)((b & low) == cr); }),
          chunkMask(p, [&](Lanes b) { return (Lanes)(b == lf); })};
}

// The first of the positions in pairs (bits of the chunk at p) that holds a
// soft CR; kChunk when none does.
uint32_t firstSoft(const uint8_t* p, uint64_t pairs) {
  for (; pairs != 0; pairs &= pairs - 1) {
    const uint32_t at = static_cast<uint32_t>(std::countr_zero(pairs));
    if (p[at] == kSoftCR) return at;
  }
  return kChunk;
}

// Where the wide builds stopped: the first byte that ends the run, or the
// first byte they did not test.
struct WideStop {
  uint32_t at;
  bool found;  // at ends the run
};

#ifdef QADREL_WIDE_RUNS
// The wide builds test the pairs of a chunk at i at once: bit j of crs is a
// CR at i + j, bit j of lfs an LF at i + j + 1. Where they differ a CR lacks
// its LF or an LF its CR; a soft CR always ends the run. The LF at i belongs
// to the chunk before, or is tested on its own before the first. They go
// from i (above 0) while the byte after the chunk lies below limit, so that
// every pair they see lies whole before limit.
// - AVX-512 reads each chunk by one load and makes its three masks every
//   time (lfs: the chunk's LFs one bit down, the byte after the chunk for the
//   top bit); its one jump is guessed right in a text of few line ends and in
//   one of many alike.
// - AVX2 first tests a chunk on one compare that passes every CR, LF and
//   soft CR (10 to 13 once the top bit is cleared) and few other bytes, and
//   on the byte after it, which only an LF makes count; lfs comes from a load
//   one byte on.
constexpr uint8_t kRuleSpan = kCR - kLF;

// The LFs one byte on from a chunk, from the chunk's LFs and the byte after it.
inline uint64_t lfsAfter(uint64_t lfs, uint8_t after) {
  return lfs >> 1 | static_cast<uint64_t>(after == kLF) << (kChunk - 1);
}

// The first byte of the chunk at i that ends the run, from its masks.
inline WideStop chunkStop(uint32_t i, uint64_t crs, uint64_t lfs, uint64_t softs) {
  const uint64_t here = (crs & ~lfs) | softs;  // lone CRs and soft CRs, at their bit
  const uint64_t next = lfs & ~crs;            // lone LFs, one on from their bit
  const uint32_t atHere = here != 0 ? static_cast<uint32_t>(std::countr_zero(here)) : kChunk;
  const uint32_t atNext = next != 0 ? static_cast<uint32_t>(std::countr_zero(next)) + 1 : kChunk + 1;
  return {i + std::min(atHere, atNext), true};
}

// The mask of the bytes equal to key in the kChunk bytes whose halves are a and b.
__attribute__((target("avx2"))) inline uint64_t avx2Mask(__m256i a, __m256i b, __m256i key) {
  constexpr uint32_t kHalf = kChunk / 2;
  const uint32_t low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, key)));
  const uint32_t high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, key)));
  return low | static_cast<uint64_t>(high) << kHalf;
}

// Whether any of the 64 bytes whose halves are a and b is a CR, LF or soft
// CR (or one of the few others that pass the same compare).
__attribute__((target("avx2"))) inline bool avx2Near(__m256i a, __m256i b) {
  const __m256i low = _mm256_set1_epi8(kLowSeven);
  const __m256i first = _mm256_set1_epi8(kLF);
  const __m256i span = _mm256_set1_epi8(kRuleSpan);
  const __m256i nearA = _mm256_sub_epi8(_mm256_and_si256(a, low), first);
  const __m256i nearB = _mm256_sub_epi8(_mm256_and_si256(b, low), first);
  const __m256i in = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(nearA, span), nearA),
                                     _mm256_cmpeq_epi8(_mm256_min_epu8(nearB, span), nearB));
  return !_mm256_testz_si256(in, in);
}

__attribute__((target("avx2"))) WideStop avx2RunEnd(const uint8_t* source, uint32_t i, uint32_t limit) {
  constexpr uint32_t kHalf = kChunk / 2;
  const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCR));
  const __m256i lf = _mm256_set1_epi8(static_cast<char>(kLF));
  const __m256i soft = _mm256_set1_epi8(static_cast<char>(kSoftCR));
  for (; i + kChunk < limit; i += kChunk) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + kHalf));
    if (!avx2Near(a, b) && source[i + kChunk] != kLF) continue;
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 1));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 1 + kHalf));
    const uint64_t crs = avx2Mask(a, b, cr);
    const uint64_t lfs = avx2Mask(a1, b1, lf);
    const uint64_t softs = avx2Mask(a, b, soft);
    if (((crs ^ lfs) | softs) != 0) return chunkStop(i, crs, lfs, softs);
  }
  return {i, false};
}

__attribute__((target("avx512f,avx512bw"))) WideStop avx512RunEnd(const uint8_t* source, uint32_t i,
                                                                  uint32_t limit) {
  const __m512i cr = _mm512_set1_epi8(static_cast<char>(kCR));
  const __m512i lf = _mm512_set1_epi8(static_cast<char>(kLF));
  const __m512i soft = _mm512_set1_epi8(static_cast<char>(kSoftCR));
  for (; i + kChunk < limit; i += kChunk) {
    const __m512i at = _mm512_loadu_si512(source + i);
    const uint64_t crs = _mm512_cmpeq_epi8_mask(at, cr);
    const uint64_t lfs = lfsAfter(_mm512_cmpeq_epi8_mask(at, lf), source[i + kChunk]);
    const uint64_t softs = _mm512_cmpeq_epi8_mask(at, soft);
    if (((crs ^ lfs) | softs) != 0) return chunkStop(i, crs, lfs, softs);
  }
  return {i, false};
}
#endif

// The widest build the processor has, from i on (i above 0); i itself when
// it has none.
WideStop wideRunEnd(const uint8_t* source, uint32_t i, uint32_t limit) {
  if (i < limit && source[i] == kLF && source[i - 1] != kCR) return {i, true};
  switch (laneBuild()) {
#ifdef QADREL_WIDE_RUNS
    case LaneBuild::kAvx512: return avx512RunEnd(source, i, limit);
    case LaneBuild::kAvx2: return avx2RunEnd(source, i, limit);
#endif
    default: return {i, false};
  }
}

bool isRuleByte(uint8_t byte) { return byte == kCR || byte == kLF || byte == kSoftCR; }

// The end of the run from i, at most limit, of bytes that produce themselves:
// all but CR, LF and soft CR, and CR LF pairs whole (a CR with its LF before
// limit, or an LF after a CR). A text that needs no change is one run.
//
// A chunk of kChunk bytes is tested whole: its CRs paired with the LF after
// them and its LFs paired with the CR before them (the bytes either side of
// the chunk included) produce themselves like any other byte, so only a CR,
// LF or soft CR outside a pair ends the run. The masks take a soft CR for a
// CR; a soft CR that this pairs with its LF is found among the pairs, and
// comes before the LF.
uint32_t plainRunEnd(const uint8_t* source, uint32_t i, uint32_t limit) {
  const Lanes low = spreadLanes(kLowSeven);
  const Lanes cr = spreadLanes(kCR);
  const Lanes lf = spreadLanes(kLF);
  const auto ruleByte = [&](Lanes b) { return (Lanes)((b & low) == cr) | (Lanes)(b == lf); };
  if (i == 0 && limit > 0) {  // nothing comes before the first byte
    if (isRuleByte(source[0]) && !(source[0] == kCR && limit > 1 && source[1] == kLF)) return 0;
    i = 1;
  }
  const WideStop wide = wideRunEnd(source, i, limit);
  if (wide.found) return wide.at;
  i = wide.at;
  for (; i + kChunk <= limit; i += kChunk) {
    if (!chunkAny(source + i, ruleByte)) continue;
    const RuleMasks m = ruleMasks(source + i);
    const uint64_t lfAfter = (m.lf >> 1) | (i + kChunk < limit && source[i + kChunk] == kLF ? 1ull << 63 : 0);
    const uint64_t crBefore = (m.crOrSoft << 1) | (i > 0 && source[i - 1] == kCR ? 1 : 0);
    const uint64_t pairs = m.crOrSoft & lfAfter;
    const uint64_t alone = (m.crOrSoft | m.lf) & ~(pairs | (m.lf & crBefore));
    const uint32_t first = std::min(alone != 0 ? static_cast<uint32_t>(std::countr_zero(alone)) : kChunk,
                                    firstSoft(source + i, pairs));
    if (first < kChunk) return i + first;
  }
  for (; i < limit; ++i) {
    if (!isRuleByte(source[i])) continue;
    if (source[i] == kCR && i + 1 < limit && source[i + 1] == kLF) {
      ++i;
    } else if (!(source[i] == kLF && i > 0 && source[i - 1] == kCR)) {
      return i;
    }
  }
  return i;
}

}  // namespace

uint32_t normLength(const uint8_t* source, uint32_t length) { return normMeasure(source, length).norm; }

NormSource normMeasure(const uint8_t* source, uint32_t length) {
  uint32_t i = plainRunEnd(source, 0, length);
  NormSource measured{source, length, i, i == length};
  while (i < length) {
    const NormStep step = normStep(source, length, i);
    measured.norm += step.count;
    i += step.taken;
    const uint32_t run = plainRunEnd(source, i, length);
    measured.norm += run - i;
    i = run;
  }
  return measured;
}

void normCopy(uint8_t* target, const uint8_t* source, uint32_t length, uint32_t offset, uint32_t count) {
  uint8_t* out = target + offset;
  uint32_t written = 0;
  for (uint32_t i = 0; i < length && written < count;) {
    const uint32_t run = plainRunEnd(source, i, std::min(length, i + (count - written)));
    std::memcpy(out + written, source + i, run - i);
    written += run - i;
    i = run;
    if (i == length || written == count) break;
    const NormStep step = normStep(source, length, i);
    for (uint8_t k = 0; k < step.count && written < count; ++k) out[written++] = step.bytes[k];
    i += step.taken;
  }
}

void normWrite(uint8_t* target, const NormSource& source, uint32_t offset, uint32_t count) {
  if (source.same) {
    std::memcpy(target + offset, source.bytes, count);
  } else {
    normCopy(target, source.bytes, source.length, offset, count);
  }
}
