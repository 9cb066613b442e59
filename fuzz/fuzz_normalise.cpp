// libFuzzer entry of the normalisation fuzzer (normalise.h): normLength
// against normCopy and the rules, nothing read or written out of bounds.
#include <cstddef>
#include <cstdint>

#include "normalise.h"
#include "report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::report(fuzz::runNormalise(data, size));
}
