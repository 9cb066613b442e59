// Host error objects, their delivery to the application's handler, and the
// unrecoverable internal error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "qadrel/qadrel.h"
#include "runtime/internal.h"

// A caller creates an error, fills its record through the setters, launches it and then releases
// it. Launching lends the record to the single program-wide handler by reference and does not free
// the object, so the release is still owed. An internal error bypasses that handler: it runs the
// hook, prints its number and ends the process.
struct HostError {
  qadrel::ErrorInfo info;  // the fields as the handler receives them
};

namespace {

qadrel::ErrorHandler gHandler;
void (*gInternalErrorHook)() = nullptr;

}  // namespace

HostError* hostErrorNew() { return new HostError; }

void hostErrorSetOperation(HostError* error, const char* operation) { error->info.operation = operation; }

void hostErrorSetSubCode(HostError* error, int code) { error->info.subCode = code; }

void hostErrorSetSeverity(HostError* error, int severity) { error->info.severity = severity; }

void hostErrorSetSubSystem(HostError* error, const char* subSystem) { error->info.subSystem = subSystem; }

void hostErrorSetDescription(HostError* error, const char* description) {
  error->info.description = description;
}

void hostErrorLaunch(HostError* error) { qadrel::runtime::deliverError(error->info); }

void hostErrorRelease(HostError* error) { delete error; }

void hostInternalError(int number) {
  if (gInternalErrorHook != nullptr) gInternalErrorHook();
  // Flushed first so that output already buffered comes out ahead of the message on stderr.
  std::fflush(stdout);
  std::fprintf(stderr, "Unrecoverable error %d\n", number);
  std::exit(3);
}

namespace qadrel {

void setErrorHandler(ErrorHandler handler) { gHandler = std::move(handler); }

namespace runtime {

void deliverError(const ErrorInfo& error) {
  // Calling an empty std::function throws, so with no handler set the error is dropped silently.
  if (gHandler) gHandler(error);
}

void setInternalErrorHook(void (*hook)()) { gInternalErrorHook = hook; }

}  // namespace runtime
}  // namespace qadrel
