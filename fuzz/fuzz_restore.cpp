// libFuzzer entry of the restore fuzzer (restore.h): any 166 bytes restored
// into a memo keep its text and its invariants.
#include <cstddef>
#include <cstdint>

#include "report.h"
#include "restore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz::report(fuzz::runRestore(data, size));
}
