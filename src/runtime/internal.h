// Pieces the runtime's own files share.
#pragma once

#include <string>

#include "host/host.h"
#include "qadrel/qadrel.h"

namespace qadrel::runtime {

// Whether service calls are being traced (from traceStart to traceStop). A
// flag read inline: every service call tests it, and a redraw makes dozens.
extern bool gTracing;
inline bool tracing() { return gTracing; }
void traceEvent(std::string entry);
// The entries "name", "name a", "name a b" and "name a b c", built out of
// line: a service that tests tracing() first then needs no frame for the
// entry's text when it is not tracing.
[[gnu::cold]] void traceCall(const char* name);
[[gnu::cold]] void traceCall(const char* name, long long a);
[[gnu::cold]] void traceCall(const char* name, long long a, long long b);
[[gnu::cold]] void traceCall(const char* name, long long a, long long b, long long c);

// Colour conversions between the API's Colour and the terminal's record.
ColourPair toPair(const Colour& colour);
Colour fromPair(const ColourPair& pair);

// Delivers an error to the application's handler.
void deliverError(const ErrorInfo& error);

}  // namespace qadrel::runtime
