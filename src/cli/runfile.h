// `qadrel run FILE`, `qadrel run -` and `qadrel run --help`: the runner's
// command, shared by every program that carries the runner.
#pragma once

namespace qadrel::cli {

// Runs the script in the file operand names ("-" for standard input), or
// prints the language's help for "--help". Returns the exit status: that of
// the run, 0 for the help, kStatusScriptError when the file cannot be read
// (after "qadrel: cannot read FILE: reason" on standard error).
int runCommand(const char* operand);

}  // namespace qadrel::cli
