// libFuzzer entry of the script-runner fuzzer: any bytes run as a script end
// with status 0 or 2 (a script error), never a crash or an exit; the memos a
// script leaves are destroyed afterwards, and then no host memory, lock or
// output batch may remain. MemoRead and MemoWrit are cut off from the file
// system, so no input reads or writes a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks.h"
#include "cli/builtins.h"
#include "cli/script.h"
#include "report.h"

namespace {

struct Defaults {
  std::string colours = qadrel::colourSetting();
  std::string delimiters = qadrel::call("qdSetWordDelim", {}).text;
  int cursorShape = qadrel::cursorShape();
};

const Defaults& defaults() {
  static const Defaults kDefaults;
  return kDefaults;
}

// Destroys what the script left and puts the library-wide settings back.
void cleanUp() {
  qadrel::setErrorHandler({});
  for (int slot = 0; slot < kHandleSlots; ++slot) {
    if (handleLookup(slot) != nullptr) qadrel::call("qdDestroy", {qadrel::Value::numeric(slot)});
  }
  qadrel::setScreenSize(25, 80);
  qadrel::setColourSetting(defaults().colours);
  qadrel::call("qdSetWordDelim", {qadrel::Value::character(defaults().delimiters)});
  qadrel::setCursorShape(defaults().cursorShape);
  qadrel::setShiftState(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qadrel::cli::setFileAccess(false);
  defaults();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::MemoryCount before;
  const int status =
      qadrel::cli::runScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
  std::string fault;
  if (status != qadrel::cli::kStatusOk && status != qadrel::cli::kStatusScriptError)
    fault = "status " + fuzz::num(status);
  if (fault.empty() && qadrel::runtime::totalLocks() != 0) fault = "locks left open";
  if (fault.empty() && qadrel::runtime::batchDepth() != 0) fault = "output batches left open";
  if (fault.empty() && qadrel::runtime::callDepth() != 0) fault = "host call frames left open";
  cleanUp();
  if (fault.empty()) fault = fuzz::MemoryCount().leakedSince(before);
  return fuzz::report(fault);
}
