// Pieces the runtime's own files share.
#pragma once

#include <string>

#include "host/host.h"
#include "qadrel/qadrel.h"

namespace qadrel::runtime {

bool tracing();
void traceEvent(std::string entry);

// Colour conversions between the API's Colour and the terminal's record.
ColourPair toPair(const Colour& colour);
Colour fromPair(const ColourPair& pair);

// Delivers an error to the application's handler.
void deliverError(const ErrorInfo& error);

}  // namespace qadrel::runtime
