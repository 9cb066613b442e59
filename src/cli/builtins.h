// The runner's built-in functions: the few Clipper runtime functions a script
// needs to build arguments and to look at the screen, the keyboard flags and
// files.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "qadrel/qadrel.h"

namespace qadrel::cli {

// A built-in: takes the evaluated arguments (extra ones are ignored, NIL
// stands for an omitted optional one) and returns its value.
struct BuiltinInfo {
  std::string_view symbol;   // upper case, at most ten characters
  std::string_view name;     // as messages and the help spell it: "SubStr"
  std::string_view syntax;   // "SubStr(<cString>, <nStart>, [<nCount>]) --> cPart"
  std::string_view summary;  // what it gives, in a few words
  Value (*function)(const std::vector<Value>& args);
};

// The built-in known under symbol (upper case, cut to ten characters), or null.
const BuiltinInfo* findBuiltin(std::string_view symbol);

// Every built-in, in the order the help lists them.
std::span<const BuiltinInfo> builtins();

// Runs the built-in; an argument of the wrong type throws a ScriptError that
// names the built-in, the argument and its syntax.
Value callBuiltin(const BuiltinInfo& builtin, const std::vector<Value>& args);

// Whether MemoRead and MemoWrit reach the file system (they do at start).
// Without access MemoRead gives "" and MemoWrit .F., and no file is touched;
// their arguments are still checked.
void setFileAccess(bool allowed);

}  // namespace qadrel::cli
