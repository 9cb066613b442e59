// A small C++ host of the installed library: creates a memo in a window,
// types a line into it, searches it, and prints the screen.
#include <qadrel/qadrel.h>

#include <cstdio>
#include <string>
#include <string_view>

using qadrel::Value;

namespace {

constexpr int kScreenRows = 8;
constexpr int kScreenCols = 40;
constexpr int kEnterKey = 13;

// The screen as text, one line per row between bars; bytes that are not
// printable ASCII (the end-of-text mark, for one) show as '~'.
void printScreen() {
  for (int row = 0; row < qadrel::screenRows(); ++row) {
    std::string line = qadrel::screenRow(row);
    for (char& c : line) {
      if (c < ' ' || c > '~') c = '~';
    }
    std::printf("|%s|\n", line.c_str());
  }
}

// Creates the memo, types and searches; 0 when the screen shows what it should.
int run() {
  int errors = 0;
  qadrel::setErrorHandler([&errors](const qadrel::ErrorInfo& e) {
    std::fprintf(stderr, "Error %s/%d  %s: %s\n", e.subSystem.c_str(), e.subCode, e.description.c_str(),
                 e.operation.c_str());
    ++errors;
  });
  qadrel::setScreenSize(kScreenRows, kScreenCols);

  // A window of rows 1 to 5 and columns 2 to 31, 1000 bytes, 100 lines.
  Value memo =
      qadrel::call("qdCreate", {Value::numeric(1), Value::numeric(2), Value::numeric(5), Value::numeric(31),
                                Value::character("The quick brown fox\r\njumps over the lazy dog."),
                                Value::numeric(1000), Value::numeric(100)});
  for (char key : std::string_view("Typed first.")) qadrel::call("qdApplyKey", {memo, Value::numeric(key)});
  qadrel::call("qdApplyKey", {memo, Value::numeric(kEnterKey)});

  Value found = qadrel::call("qdSearch", {memo, Value::character("lazy")});
  printScreen();
  std::printf("found %s, cursor at row %d, column %d\n", found.logical ? "yes" : "no", qadrel::cursorRow(),
              qadrel::cursorCol());

  // The search leaves the cursor on the match's first byte.
  std::string cursorLine = qadrel::screenRow(qadrel::cursorRow());
  size_t cursorCol = static_cast<size_t>(qadrel::cursorCol());
  std::string under = cursorCol < cursorLine.size() ? cursorLine.substr(cursorCol, 4) : "";
  bool typed = qadrel::screenRow(1).find("Typed first.") != std::string::npos;
  qadrel::call("qdDestroy", {memo});
  if (errors != 0 || !found.logical || under != "lazy" || !typed) {
    std::fprintf(stderr, "the memo did not come out as expected\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  try {
    return run();
  } catch (const qadrel::UnknownSymbol& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
