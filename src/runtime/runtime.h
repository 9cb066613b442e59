// The runtime's own view of its state: what tests, the script runner and the
// terminal presenter may look at beyond the application API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/host.h"
#include "qadrel/qadrel.h"

namespace qadrel::runtime {

// Service-call trace, for tests of the order in which the engine calls the
// host. While tracing, each call appends one entry:
//   "vmLock H" "vmUnlock H" "vmAlloc SIZE" "vmFree H"
//   "hostAlloc SIZE" "hostFree"
//   "termBatchBegin" "termBatchEnd"
//   "termWriteAt ROW COL COUNT"
//   "termSetCursorPos ROW COL"
//   "termGetCursorShape" "termSetCursorShape SHAPE"
//   "termGetColour" "termSetColour TEXT"   (TEXT as formatColourPair writes it)
//   "hostMouseVector" "hostMouseCall FUNCTION"
void traceStart();
std::vector<std::string> traceStop();  // the entries since traceStart; tracing ends

// Memory bookkeeping.
size_t liveAllocations();       // hostAlloc blocks not yet freed
size_t liveSegments();          // vmAlloc segments not yet freed
int totalLocks();               // open locks over all segments
void vmSetLimit(size_t bytes);  // vmAlloc answers 0 beyond this many live bytes
constexpr size_t kNoVmLimit = SIZE_MAX;

// Runs op in a fresh host-call frame with args, as call() does for the
// registered operations; lets tests exercise the frame with operations of
// their own. Returns the call's result.
Value callOperation(const HostOperation& op, std::vector<Value> args);

// Whether segments move to a fresh address when their lock count falls to 0.
bool vmMovesSegments();

// Screen and call state.
int batchDepth();              // open termBatchBegin calls
int callDepth();               // host calls in progress
int mouseCalls(int function);  // hostMouseCall(function) calls so far

// Runs before an unrecoverable internal error prints its message and ends
// the program, so that a real terminal can be given back first; null for none.
void setInternalErrorHook(void (*hook)());

// The terminal's current colour as a Colour.
Colour currentColour();

}  // namespace qadrel::runtime
