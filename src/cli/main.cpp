// qadrel: the developer's command-line tool for the Qadrel library.
//
// Usage
//   qadrel run FILE     runs the script FILE
//   qadrel run -        runs the script read from standard input
//   qadrel edit [FILE]  edits FILE in a memo on the terminal (cli/editor.h)
//
// A script is a small subset of the Clipper language, one statement per line:
//
//   * a comment line                   // and && also start a comment
//   h := qdCreate(0, 0, 9, 39, "Hello", 1000, 100)
//   qdApplyKey(h, Asc("!"))
//   ? qdGetText(h), qdErrCode()        // prints  "!Hello" 0
//   ? ScreenRow(0, 0, 5)
//
// Statements: `? e1, e2, ...` prints the values separated by one blank (`?`
// alone prints an empty line); `name := expr` assigns a variable; `expr` is
// evaluated and its value dropped. Expressions: numbers (12, 3.5), strings
// in double or single quotes (no escapes: use Chr()), .T., .F., NIL, arrays
// {a, b}, variables, calls name(arg, ...) with empty arguments passing NIL and
// @var passing a variable by reference, parentheses, unary -, and + and -
// evaluated left to right. Called names are the library's operations and the
// built-ins Chr, Asc, Len, Space, Replicate, SubStr, I2Bin, Bin2I, Bin2W,
// SetColor, SetMode, MaxRow, MaxCol, Row, Col, SetCursor, Scroll, DispOutAt,
// ScreenRow, ScreenColor, ShiftState, MemoRead and MemoWrit; they are looked up
// without regard to case after being cut to ten characters.
//
// `?` writes values as Clipper expressions that give the same value back:
// NIL, .T., .F., 42, 1.5, "ab"+Chr(13)+Chr(10)+"cd", {1, "x", {}}.
//
// Output and exit status
//   An error launched by an operation prints one line on standard output,
//   "Error Qadrel/7202  Missing or Invalid argument: QDAPPLYKEY", and the
//   script goes on.
//   A script error (syntax, unknown name, unassigned variable, mismatched types,
//   a built-in given wrong arguments) prints "FILE(LINE:COLUMN): message" on
//   standard error, the message saying what was expected or found and naming
//   the name or built-in at fault, and ends the run with status 2. An unrecoverable internal error
//   prints "Unrecoverable error N" on standard error and ends it with status 3.
//   Otherwise the status is 0. A wrong command line prints the usage and gives
//   status 2.
#include <cstdio>
#include <string_view>

#include "cli/editor.h"
#include "cli/runfile.h"

namespace {

constexpr int kStatusUsage = 2;

constexpr char kUsage[] =
    "usage: qadrel run FILE    run the script FILE\n"
    "       qadrel run -       run the script read from standard input\n"
    "       qadrel run --help  the script language in brief, and its built-ins\n"
    "       qadrel edit [--codepage=437|850|1252] [--no-mouse] [FILE]\n"
    "       qadrel --help | --version\n";

int usage() {
  std::fputs(kUsage, stderr);
  return kStatusUsage;
}

// `qadrel run FILE`, `qadrel run -` and `qadrel run --help`.
int runWords(char** operands) { return qadrel::cli::runCommand(operands[0]); }

struct Command {
  std::string_view name;        // the first word of the command line
  int operands;                 // how many words follow it
  int (*run)(char** operands);  // gets the words after the name
};

int help(char**) {
  std::fputs(kUsage, stdout);
  return 0;
}

int version(char**) {
  std::puts("qadrel " QADREL_VERSION);
  return 0;
}

// Every command of the tool.
constexpr Command kCommands[] = {
    {"--help", 0, help},
    {"--version", 0, version},
    {"run", 1, runWords},
    // qadrel edit [--codepage=N] [--no-mouse] [FILE]: the editor reads its own words
    {"edit", 0, qadrel::cli::editCommand},
    {"edit", 1, qadrel::cli::editCommand},
    {"edit", 2, qadrel::cli::editCommand},
    {"edit", 3, qadrel::cli::editCommand},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  for (const Command& command : kCommands) {
    if (command.name == argv[1] && argc - 2 == command.operands) return command.run(argv + 2);
  }
  return usage();
}
