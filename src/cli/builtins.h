// The runner's built-in functions: the few Clipper runtime functions a script
// needs to build arguments and to look at the screen, the keyboard flags and
// files.
#pragma once

#include <string_view>
#include <vector>

#include "qadrel/qadrel.h"

namespace qadrel::cli {

// A built-in: takes the evaluated arguments (extra ones are ignored, NIL
// stands for an omitted optional one) and returns its value; throws
// ScriptError("argument error") when an argument has the wrong type.
using Builtin = Value (*)(const std::vector<Value>& args);

// The built-in known under symbol (upper case, cut to ten characters), or null.
Builtin findBuiltin(std::string_view symbol);

// Whether MemoRead and MemoWrit reach the file system (they do at start).
// Without access MemoRead gives "" and MemoWrit .F., and no file is touched;
// their arguments are still checked.
void setFileAccess(bool allowed);

}  // namespace qadrel::cli
