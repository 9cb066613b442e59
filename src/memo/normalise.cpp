#include "memo/normalise.h"

#include <algorithm>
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

// Bytes that produce only themselves, one each: all but the three that
// normStep has rules for. Runs of them are counted and copied whole.
bool plainByte(uint8_t byte) { return byte != kSoftCR && byte != kLF && byte != kCR; }

// Whether the word holds a byte equal to the one spread over all of ones'
// bytes (ones * byte): the word XOR it then has a zero byte.
bool holdsByte(uint64_t word, uint64_t spread) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const uint64_t x = word ^ spread;
  return ((x - kOnes) & ~x & kHighBits) != 0;
}

// The end of the run of plain bytes from i, at most limit. Eight bytes are
// tested at a time while none of them is special.
uint32_t plainRunEnd(const uint8_t* source, uint32_t i, uint32_t limit) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  for (; i + sizeof(uint64_t) <= limit; i += sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, source + i, sizeof word);
    if (holdsByte(word, kOnes * kCR) || holdsByte(word, kOnes * kLF) || holdsByte(word, kOnes * kSoftCR))
      break;
  }
  while (i < limit && plainByte(source[i])) ++i;
  return i;
}

}  // namespace

uint32_t normLength(const uint8_t* source, uint32_t length) {
  uint32_t total = 0;
  for (uint32_t i = 0; i < length;) {
    const uint32_t run = plainRunEnd(source, i, length);
    total += run - i;
    i = run;
    if (i == length) break;
    const NormStep step = normStep(source, length, i);
    total += step.count;
    i += step.taken;
  }
  return total;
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
