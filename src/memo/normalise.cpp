#include "memo/normalise.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

// Bytes tested at once: 16, which every 64-bit processor holds in a vector
// register; the compiler turns the operations on Lanes into its vector
// instructions.
typedef uint8_t Lanes __attribute__((vector_size(16)));
constexpr uint32_t kLaneBytes = sizeof(Lanes);
constexpr uint32_t kChunkLanes = 4;  // lanes tested together while none holds a rule byte
constexpr uint32_t kChunk = kChunkLanes * kLaneBytes;
constexpr uint8_t kLowSeven = 0x7F;
constexpr int kBitsPerLane = 8;

// All ones in the lanes of the 16 bytes at p that are a CR, an LF or a soft CR.
// A soft CR (141) and a CR (13) differ only in the top bit, so one compare
// finds both.
Lanes ruleLanes(const uint8_t* p) {
  Lanes low;
  Lanes cr;
  Lanes lf;
  std::memset(&low, kLowSeven, sizeof low);
  std::memset(&cr, kCR, sizeof cr);
  std::memset(&lf, kLF, sizeof lf);
  Lanes bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return (Lanes)((bytes & low) == cr) | (Lanes)(bytes == lf);
}

// The index of the first lane that is all ones, or kLaneBytes.
uint32_t firstSetLane(const Lanes& lanes) {
  uint64_t words[2];
  std::memcpy(words, &lanes, sizeof words);
  if (words[0] != 0) return static_cast<uint32_t>(std::countr_zero(words[0]) / kBitsPerLane);
  if (words[1] != 0) return 8 + static_cast<uint32_t>(std::countr_zero(words[1]) / kBitsPerLane);
  return kLaneBytes;
}

// The first position from i, below limit, of a CR, an LF or a soft CR; limit
// when there is none. Chunks of kChunk bytes are tested whole.
uint32_t nextRuleByte(const uint8_t* source, uint32_t i, uint32_t limit) {
  for (; i + kChunk <= limit; i += kChunk) {
    const Lanes any = ruleLanes(source + i) | ruleLanes(source + i + kLaneBytes) |
                      ruleLanes(source + i + 2 * kLaneBytes) | ruleLanes(source + i + 3 * kLaneBytes);
    if (firstSetLane(any) < kLaneBytes) break;
  }
  for (; i + kLaneBytes <= limit; i += kLaneBytes) {
    const uint32_t lane = firstSetLane(ruleLanes(source + i));
    if (lane < kLaneBytes) return i + lane;
  }
  while (i < limit && source[i] != kCR && source[i] != kLF && source[i] != kSoftCR) ++i;
  return i;
}

// The end of the run from i, at most limit, of bytes that produce themselves:
// all but CR, LF and soft CR, and CR LF pairs whole (a CR with its LF before
// limit, or an LF after a CR). A text that needs no change is one run.
uint32_t plainRunEnd(const uint8_t* source, uint32_t i, uint32_t limit) {
  for (;;) {
    i = nextRuleByte(source, i, limit);
    if (i == limit) return i;
    if (source[i] == kCR && i + 1 < limit && source[i + 1] == kLF) {
      i += 2;
    } else if (source[i] == kLF && i > 0 && source[i - 1] == kCR) {
      ++i;
    } else {
      return i;
    }
  }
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
