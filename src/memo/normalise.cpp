#include "memo/normalise.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "memo/lanes.h"
#include "memo/memo.h"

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
