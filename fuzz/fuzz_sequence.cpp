// libFuzzer entry of the operation-sequence fuzzer (sequence.h): host calls
// chosen by the input, every invariant checked after each of them.
#include <cstddef>
#include <cstdint>

#include "report.h"
#include "sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::report(fuzz::runSequence(data, size));
}
