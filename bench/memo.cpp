// The memo a benchmark works on: creating it, placing its cursor through the
// API, and checking afterwards that the iterations left it as they found it.
#include <cctype>

#include "bench.h"
#include "host/frame.h"
#include "memo/check.h"
#include "memo/memo.h"

namespace bench {
namespace {

using qadrel::Value;

constexpr int kMostPerMove = 30000;  // characters per qdRight call (its count is 16-bit)

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The first offset at or after pos whose byte and both neighbours are letters.
uint32_t letterInWord(const std::string& text, uint32_t pos) {
  while (pos + 1 < text.size() &&
         !(isLetter(text[pos - 1]) && isLetter(text[pos]) && isLetter(text[pos + 1]))) {
    ++pos;
  }
  return pos;
}

// The first offset at or after pos where a word begins.
uint32_t startOfWord(const std::string& text, uint32_t pos) {
  while (pos < text.size() && !(isLetter(text[pos]) && text[pos - 1] == ' ')) ++pos;
  return pos;
}

Memo& recordOf(const BenchMemo& m) { return *handleLookup(static_cast<int>(m.h.number)); }

}  // namespace

Variant makeVariant(std::string name, std::string text) {
  Variant v;
  v.name = std::move(name);
  v.text = std::move(text);
  const uint32_t half = static_cast<uint32_t>(v.text.size() / 2);
  v.middle = letterInWord(v.text, half);
  v.wordStart = startOfWord(v.text, half);
  v.blockStart = startOfWord(v.text, half - static_cast<uint32_t>(kBlockBytes / 2));
  v.blockEnd = startOfWord(v.text, v.blockStart + static_cast<uint32_t>(kBlockBytes));
  v.block = v.text.substr(v.blockStart, v.blockEnd - v.blockStart);
  return v;
}

BenchMemo openMemo(const Variant& v, bool wide) {
  BenchMemo m{v, Value{}, {}, Value{}, 0};
  m.rows = wide ? kWideRows : kWindowRows;
  m.cols = wide ? kWideCols : kWindowCols;
  m.h = qadrel::call("qdCreate",
                     {Value::numeric(kTop), Value::numeric(kLeft), Value::numeric(kTop + m.rows - 1),
                      Value::numeric(kLeft + m.cols - 1), Value::character(v.text), Value::numeric(kBuffSize),
                      Value::numeric(kMaxLines)});
  return m;
}

void closeMemo(BenchMemo& m) { qadrel::call("qdDestroy", {m.h}); }

void moveRight(BenchMemo& m, uint32_t from, uint32_t to) {
  int chars = 0;
  for (uint32_t p = from; p < to; ++p) chars += !(m.v.text[p] == '\n' && p > 0 && m.v.text[p - 1] == '\r');
  while (chars > 0) {
    int step = chars < kMostPerMove ? chars : kMostPerMove;
    qadrel::call("qdRight", {m.h, Value::numeric(step)});
    chars -= step;
  }
}

// From the top the cursor goes right to pos, which leaves its line on the
// window's last row; going to the line half a window below and back to the
// cursor's line and column then leaves it in the middle row.
void placeCursor(BenchMemo& m, uint32_t pos) {
  qadrel::call("qdGoTop", {m.h});
  moveRight(m, 0, pos);
  double line = qadrel::call("qdLinePos", {m.h}).number;
  double col = qadrel::call("qdColPos", {m.h}).number;
  const int above = m.rows / 2;
  if (line <= above) return;
  qadrel::call("qdGoto", {m.h, Value::numeric(line + above), Value::numeric(1)});
  qadrel::call("qdGoto", {m.h, Value::numeric(line), Value::numeric(col)});
}

uint32_t cursorOf(const BenchMemo& m) { return recordOf(m).nCursorPos; }

std::vector<std::string> windowRows(int count) {
  std::vector<std::string> rows;
  for (int r = kTop; r < kTop + count; ++r) rows.push_back(qadrel::screenRow(r));
  return rows;
}

std::string checkRestored(const BenchMemo& m, uint32_t cursor, const std::vector<std::string>& rows) {
  if (qadrel::call("qdGetText", {m.h}).text != m.v.text) return "the text changed";
  if (cursorOf(m) != cursor) return "the cursor moved";
  if (windowRows(m.rows) != rows) return "the window shows other text";
  std::string broken = memoCheck(recordOf(m));
  return broken.empty() ? "" : "memo invariant broken: " + broken;
}

}  // namespace bench
