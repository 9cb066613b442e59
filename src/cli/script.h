// The script runner's engine: a small subset of the Clipper language, one
// statement per line, that calls the library's operations through the
// application API and prints what it finds.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qadrel::cli {

// Exit statuses of a run.
enum : int {
  kStatusOk = 0,
  kStatusScriptError = 2,  // syntax, unknown name, unassigned variable, types
  kStatusInternal = 3,     // set by the runtime when it ends the program
};

// Limits that keep any input, however hostile, from exhausting the process.
constexpr size_t kMaxStringLength = size_t{1} << 20;  // bytes in one string value
constexpr size_t kMaxArraySize = size_t{1} << 20;     // elements plus string bytes of one array value
constexpr int kMaxNesting = 64;                       // parentheses, calls and arrays, also in values

// A script error: the line being run stops, the message is shown with the
// file, the line and (when known) the column, and the run ends with
// kStatusScriptError.
class ScriptError : public std::runtime_error {
 public:
  explicit ScriptError(const std::string& message, size_t column = 0)
      : std::runtime_error(message), column_(column) {}
  size_t column() const { return column_; }  // 1 for the line's first byte; 0 when unknown

 private:
  size_t column_;
};

// Runs the script text, reporting errors as fileName(LINE); returns the exit
// status (kStatusOk or kStatusScriptError). Output goes to stdout, script
// errors to stderr. Never crashes, whatever the text holds.
int runScript(std::string_view text, std::string_view fileName);

// The language in brief and every built-in with its syntax, for `qadrel run --help`.
std::string languageHelp();

}  // namespace qadrel::cli
