// Stand-ins for the keyboard shift flags and the mouse driver, and the
// service-call trace.
#include <string>
#include <vector>

#include "host/host.h"
#include "qadrel/qadrel.h"
#include "runtime/internal.h"
#include "runtime/runtime.h"

namespace {

// Answers the host's keyboard and mouse queries from globals that the application side sets, and
// records service calls as text. The host functions test the tracing flag before they build an
// entry; every traceCall overload then goes through traceEvent, which appends without testing the
// flag itself.
constexpr uint32_t kMouseVector = 0xC800'0010;  // a driver's entry point when one is installed
constexpr int kMouseFunctions = 4;

uint8_t gShiftFlags = 0;
bool gMouseDriver = false;
// Counts run for the whole program; traceStart does not reset them.
int gMouseCalls[kMouseFunctions];

std::vector<std::string> gTrace;

}  // namespace

uint32_t hostMouseVector() {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("hostMouseVector");
  return gMouseDriver ? kMouseVector : 0;
}

void hostMouseCall(int function) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("hostMouseCall", function);
  // Functions outside 0 to 3 would index past the array: a call with 4 is still traced but not
  // counted, and mouseCalls(4) answers 0.
  if (function >= 0 && function < kMouseFunctions) ++gMouseCalls[function];
}

uint8_t hostShiftFlags() { return gShiftFlags; }

namespace qadrel {

uint8_t shiftState() { return gShiftFlags; }

void setShiftState(uint8_t flags) { gShiftFlags = flags; }

void setMouseDriver(bool present) { gMouseDriver = present; }

bool mouseDriver() { return gMouseDriver; }

namespace runtime {

int mouseCalls(int function) {
  return function >= 0 && function < kMouseFunctions ? gMouseCalls[function] : 0;
}

bool gTracing = false;

void traceEvent(std::string entry) { gTrace.push_back(std::move(entry)); }

void traceCall(const char* name) { traceEvent(name); }

void traceCall(const char* name, long long a) { traceEvent(std::string(name) + " " + std::to_string(a)); }

void traceCall(const char* name, long long a, long long b) {
  // Fields are joined by single spaces, so ("termSetCursorPos", 3, 10) gives "termSetCursorPos 3
  // 10".
  traceEvent(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b));
}

void traceCall(const char* name, long long a, long long b, long long c) {
  traceEvent(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}

void traceStart() {
  // Entries left from an earlier trace are dropped before recording starts.
  gTrace.clear();
  gTracing = true;
}

std::vector<std::string> traceStop() {
  gTracing = false;
  // The entries are moved out to the caller, not copied.
  return std::move(gTrace);
}

}  // namespace runtime
}  // namespace qadrel
