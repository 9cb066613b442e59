// The normalisation driver: normLength must equal what normCopy writes, byte
// for byte the same as a plain model of the rules, for the whole length and
// for a count cut anywhere, at any offset; no byte before the offset or
// beyond offset + count may be touched. The source and the target live in
// heap blocks of their exact size, so AddressSanitizer sees any read or
// write beyond them.
//
// Input layout: byte 0 the offset (0..15), bytes 1-2 where the cut count
// falls, the rest the source text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "memo/memo.h"
#include "memo/normalise.h"

namespace fuzz {

// The rules as written, one source byte at a time, looking only at the source.
inline std::vector<uint8_t> normModel(const std::vector<uint8_t>& s) {
  std::vector<uint8_t> out;
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const bool nextIsLF = i + 1 < n && s[i + 1] == kLF;
    switch (s[i]) {
      case kSoftCR:
        if (i > 0 && s[i - 1] != kSpace && s[i - 1] != kTab) out.push_back(kSpace);
        if (nextIsLF) ++i;
        break;
      case kLF:
        if (i == 0) break;
        if (s[i - 1] != kCR) out.push_back(kCR);
        out.push_back(kLF);
        break;
      case kCR:
        out.push_back(kCR);
        if (!nextIsLF) out.push_back(kLF);
        break;
      default: out.push_back(s[i]);
    }
  }
  return out;
}

// Copies count bytes at offset into a target of exactly offset + count bytes
// filled with fill; "" when the copy is the model's first count bytes and the
// bytes before offset still hold fill.
inline std::string checkCopy(const std::vector<uint8_t>& source, const std::vector<uint8_t>& model,
                             uint32_t offset, uint32_t count, uint8_t fill) {
  std::vector<uint8_t> target(offset + count, fill);
  normCopy(target.data(), source.data(), static_cast<uint32_t>(source.size()), offset, count);
  for (uint32_t i = 0; i < offset; ++i) {
    if (target[i] != fill) return "byte " + num(i) + " before offset " + num(offset) + " written";
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (target[offset + i] != model[i])
      return "count " + num(count) + ", offset " + num(offset) + ": byte " + num(i) + " is " +
             num(target[offset + i]) + ", the rules give " + num(model[i]);
  }
  return "";
}

// Runs one input of the normalisation fuzzer; "" or the finding.
inline std::string runNormalise(const uint8_t* data, size_t size) {
  Input in{data, size};
  const uint32_t offset = in.below(16);
  const uint16_t cut = in.word();
  const std::string rest = in.bytes(size);
  const std::vector<uint8_t> source(rest.begin(), rest.end());
  const std::vector<uint8_t> model = normModel(source);
  const uint32_t length = normLength(source.data(), static_cast<uint32_t>(source.size()));
  if (length != model.size())
    return "normLength gives " + num(length) + ", the rules " + num(static_cast<long>(model.size()));
  std::string fault = checkCopy(source, model, offset, length, 0x00);
  if (fault.empty()) fault = checkCopy(source, model, offset, length, 0xFF);
  if (fault.empty()) fault = checkCopy(source, model, offset, cut % (length + 1), 0x5A);
  return fault;
}

}  // namespace fuzz
