// Column motion, line and text ends, and jumps to a line and column or to a
// screen position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memo/memo.h"
#include "nav/columns.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// Calls an operation and tells whether it painted anything.
bool paints(const ScopedMemo& m, const std::string& op, std::vector<Value> args, Value* result = nullptr) {
  // Tracing starts only now, so terminal output from building the memo or seating the cursor is
  // not counted as output of the operation.
  qadrel::runtime::traceStart();
  Value r = m.call(op, std::move(args));
  if (result != nullptr) *result = r;
  // traceStop() is evaluated once, before the first pass, so the early return inside the loop
  // leaves no trace running. rfind with position 0 can match only at the front of an entry, which
  // makes it a prefix test.
  for (const std::string& entry : qadrel::runtime::traceStop()) {
    if (entry.rfind("termWriteAt", 0) == 0) return true;
  }
  return false;
}

// The windows in this file are at most 40 columns wide, so nWinCol cannot be 77 and a placement
// that forgets the tracker shows up.
constexpr int16_t kStaleWant = 77;  // a tracker value no case produces by itself

TEST(ColumnMotion, MovesByCharactersAndLineEnds) {
  struct Case {
    const char* what;
    std::string text;
    int16_t right;
    uint16_t start;
    const char* op;
    std::vector<Value> args;
    uint16_t pos;
  };
  const std::string pair = "ab\r\ncd";
  // In "ab\r\ncd" the CR is byte 2 and the LF byte 3, and the cursor rests on the CR but not on
  // the LF. qdLeft with 3 from byte 4 therefore visits 2, 1 and 0. With right column 6, "hello
  // world" breaks after its blank, so its second line starts at byte 6 and home from byte 9 goes
  // there.
  const Case cases[] = {
      {"right from a CR steps over the pair", pair, 39, 2, "qdRight", {}, 4},
      {"left from a line start lands on the CR", pair, 39, 4, "qdLeft", {}, 2},
      {"left 3 counts the pair as one step", pair, 39, 4, "qdLeft", {N(3)}, 0},
      {"left with a negative count moves right", pair, 39, 0, "qdLeft", {N(-2)}, 2},
      {"right with a negative count moves left", pair, 39, 4, "qdRight", {N(-1)}, 2},
      {"right stops at the end of the text", pair, 39, 6, "qdRight", {N(10)}, 6},
      {"left stops at 0", pair, 39, 1, "qdLeft", {N(10)}, 0},
      {"right 0 moves nothing", pair, 39, 1, "qdRight", {N(0)}, 1},
      {"NIL counts as 1", pair, 39, 1, "qdRight", {NIL()}, 2},
      {"end of a hard-broken line is its CR", pair, 39, 0, "qdEnd", {}, 2},
      {"end of the last line is the end of the text", pair, 39, 4, "qdEnd", {}, 6},
      {"end of a soft-wrapped line is its blank", "hello world", 6, 1, "qdEnd", {}, 5},
      {"end of an empty line stays at its start", "ab\r\n\r\ncd", 39, 4, "qdEnd", {}, 4},
      {"end of an empty last line", "ab\r\n", 39, 4, "qdEnd", {}, 4},
      {"home goes to the line's start", pair, 39, 5, "qdHome", {}, 4},
      {"home on a wrapped line", "hello world", 6, 9, "qdHome", {}, 6},
      {"top", pair, 39, 5, "qdGoTop", {}, 0},
      {"bottom", pair, 39, 1, "qdGoBottom", {}, 6},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 9, c.right);
    placeCursor(*m, c.start);
    m->nWantCol = kStaleWant;
    // This holds even where the cursor ends on the byte it started from, as for a count of 0 or a
    // step right at the end of the text.
    EXPECT_TRUE(paints(m, c.op, c.args)) << c.what << ": every placement redraws";
    EXPECT_EQ(m->nCursorPos, c.pos) << c.what;
    EXPECT_EQ(m->nWantCol, m->nWinCol) << c.what << ": tracker update";
    expectSound(*m, c.what);
  }
}

TEST(ColumnMotion, CountsBeyondSixteenBitsOfTheTextEitherWay) {
  // qdLeft(h, -32768) moves 32768 characters right: the count is negated
  // without wrapping back to -32768.
  const std::string text(40000, 'a');
  // The text fills its buffer exactly and has no line break, so a 40-column window cuts it into
  // roughly a thousand lines; the limit of 2000 leaves room for them.
  ScopedMemo m(text, 0, 0, 9, 39, 40000, 2000);
  m.call("qdLeft", {N(-32768)});
  EXPECT_EQ(m->nCursorPos, 32768);
  // Starting from byte 40000, a move of 32768 to the left ends on 7232. That is well short of 0,
  // so the stop at the start of the text cannot hide a wrong count.
  m.call("qdGoBottom");
  m.call("qdRight", {N(-32768)});
  EXPECT_EQ(m->nCursorPos, 40000 - 32768);
  expectSound(*m, "long counts");
}

TEST(Goto, ClampsLineAndColumn) {
  struct Case {
    std::string text;
    uint16_t maxLines;
    int line, col;
    uint16_t pos;
    int16_t want;  // the tracker afterwards: the clamped byte column
  };
  const std::string three = "ab\r\ncd\r\nef";
  const Case cases[] = {
      {three, 100, 1, 1, 0, 0},
      {three, 100, 0, 0, 0, 0},
      {three, 100, 99, 1, 8, 0},
      {three, 100, 1, 99, 2, 3},  // the clamped column 3 is the LF; the cursor sits on the CR
      {three, 100, 2, 2, 5, 1},
      {three, 3, 32767, 2, 10, 2},  // far beyond the line limit: the end of the last line
      {"abc", 100, 1, 4, 2, 2},
      {"abc", 100, 2, 3, 2, 2},
      {"abc", 100, 1, 5, 3, 3},  // more than one column past the last byte reaches the end
      {"abc", 100, 3, 3, 3, 3},  // more than one line below the last line likewise
      {"abc", 100, 3, 1, 0, 0},
      {"ab\r\ncd", 100, 1, 10, 2, 3},
      {"ab\r\n", 100, 1, 10, 4, 4},  // the end of the text: start of the empty last line
      {"\tx", 100, 1, 2, 1, 1},      // columns count bytes, not tab stops
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 9, 39, 1000, c.maxLines);
    const std::string what = "qdGoto(" + std::to_string(c.line) + ", " + std::to_string(c.col) + ") on " +
                             std::to_string(c.text.size()) + " bytes";
    // Byte 1 is not the expected place of the cases that end on 0, so those show a real move.
    placeCursor(*m, 1);
    m.call("qdGoto", {N(c.line), N(c.col)});
    EXPECT_EQ(m->nCursorPos, c.pos) << what;
    EXPECT_EQ(m->nWantCol, c.want) << what;
    expectSound(*m, what);
  }
}

TEST(Goto, NegativeTargetsAndEmptyMemosChangeAndDrawNothing) {
  struct Case {
    std::string text;
    int line, col;
  };
  const Case cases[] = {{"abc", -1, 5}, {"abc", 1, -1}, {"", 1, 1}, {"", 5, 5}};
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 9, 39);
    placeCursor(*m, static_cast<uint16_t>(c.text.size()));
    m->nWantCol = kStaleWant;
    const std::string what = "qdGoto(" + std::to_string(c.line) + ", " + std::to_string(c.col) + ")";
    qadrel::runtime::traceStart();
    m.call("qdGoto", {N(c.line), N(c.col)});
    const std::string h = std::to_string(m->hText);
    // The exact comparison also rules out a second lock, a lock left open and any terminal write.
    EXPECT_EQ(qadrel::runtime::traceStop(), (std::vector<std::string>{"vmLock " + h, "vmUnlock " + h}))
        << what << ": the text is locked first, then released with nothing drawn";
    EXPECT_EQ(m->nCursorPos, c.text.size()) << what;
    EXPECT_EQ(m->nWantCol, kStaleWant) << what;
    expectSound(*m, what);
  }
}

TEST(Goto, TrackerOffStaysOff) {
  ScopedMemo m("ab\r\ncd", 0, 0, 9, 39);
  m->nWantCol = kTrackerOff;
  m.call("qdGoto", {N(2), N(2)});
  EXPECT_EQ(m->nCursorPos, 5);
  EXPECT_EQ(m->nWantCol, kTrackerOff);
  expectSound(*m, "goto, tracker off");
}

TEST(ScreenGoto, PlacesTheCursorWhereTheClickFalls) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t buffSize;
    uint16_t start;
    int row, col;
    bool placed;
    uint16_t pos;
  };
  // Window rows 5 to 9, columns 10 to 49.
  const std::string words = "one\r\ntwo\r\nsix";
  // Row and column are screen coordinates counted from 0. Row 6, column 12 is window row 1, column
  // 2, and the second line starts at byte 5, so the cursor lands on 7. A non-negative row without
  // text sends the cursor to the end of the text, even a row above the window, whereas a column
  // outside the window or a negative row places nothing.
  const Case cases[] = {
      {"a row that shows text", words, 1000, 0, 6, 12, true, 7},
      {"the first cell of a row", words, 1000, 3, 5, 10, true, 0},
      {"past the end of a hard-broken line: its CR", words, 1000, 0, 5, 30, true, 3},
      {"past the end of the last line: its last byte", words, 1000, 0, 7, 30, true, 12},
      {"a row below the text", words, 1000, 0, 8, 12, true, 13},
      {"the window's last row", words, 1000, 0, 9, 12, true, 13},
      {"a row outside the window", words, 1000, 0, 20, 12, true, 13},
      {"a row above the window", words, 1000, 0, 4, 12, true, 13},
      {"below the text in a full buffer: its last byte", words, 13, 0, 8, 12, true, 12},
      {"a column right of the window", words, 1000, 2, 6, 60, false, 2},
      {"a column left of the window", words, 1000, 2, 6, 9, false, 2},
      {"a negative row", words, 1000, 2, -1, 12, false, 2},
      {"a negative column", words, 1000, 2, 6, -1, false, 2},
      {"tabs are not expanded: column 3 is the LF, so the CR", "\tx\r\nz", 1000, 0, 5, 13, true, 2},
      {"the empty line after a final CR LF counts as no text", "ab\r\n", 1000, 0, 6, 11, true, 4},
      {"a full buffer ending in CR LF: the CR", "ab\r\n", 4, 0, 6, 11, true, 2},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 5, 10, 9, 49, c.buffSize);
    // The refused cases start at byte 2, away from both ends of the text, so staying put cannot be
    // confused with a clamp.
    placeCursor(*m, c.start);
    m->nWantCol = kStaleWant;
    Value result;
    const bool painted = paints(m, "qdScreenGoto", {N(c.row), N(c.col)}, &result);
    EXPECT_EQ(result, L(c.placed)) << c.what;
    EXPECT_EQ(m->nCursorPos, c.pos) << c.what;
    // A refused click must not repaint, so painting, the result and the tracker change all follow
    // the same flag.
    EXPECT_EQ(painted, c.placed) << c.what;
    EXPECT_EQ(m->nWantCol, c.placed ? m->nWinCol : kStaleWant) << c.what;
    expectSound(*m, c.what);
  }
}

TEST(ScreenGoto, CountsFromThePannedColumnAndTheTopLine) {
  std::string text;
  // Each line takes 30 letters plus CR LF, so line k starts at byte 32k.
  for (int k = 0; k < 12; ++k) text += std::string(30, static_cast<char>('a' + k)) + "\r\n";
  ScopedMemo m(text, 0, 0, 4, 9);  // five rows of ten columns
  // Without the wider line, the 30-letter lines would wrap at the ten-column window and there
  // would be nothing to pan.
  m.call("qdSetLineWidth", {N(80)});
  placeCursor(*m, 32 * 8 + 25);  // line 8, column 25: top line 4, nLeftCol 20
  // The expected byte is computed from these two values, so the test stops here if the cursor
  // settled the window elsewhere.
  ASSERT_EQ(m->nTopLine, 4);
  ASSERT_EQ(m->nLeftCol, 20);
  EXPECT_EQ(m.call("qdScreenGoto", {N(1), N(3)}), L(true));
  EXPECT_EQ(m->nCursorPos, 32 * 5 + 23);
  expectSound(*m, "panned click");
}

TEST(ScreenRowToLine, NamesTheLineOnARow) {
  ScopedMemo m("ab\r\ncd\r\n", 5, 10, 9, 49);
  // Row 7 lies inside the window and would show the empty line after the last CR LF, yet it gives
  // -1 because that line counts as no text. Rows 4 and 10 lie just outside the window.
  const int16_t expected[] = {-1, 0, 1, -1, -1, -1, -1};  // rows 4 to 10
  for (int16_t row = 4; row <= 10; ++row) {
    EXPECT_EQ(screenRowToLine(*m, row), expected[row - 4]) << "row " << row;
  }
}

TEST(ColumnOperations, TemplatesRefuseWrongArguments) {
  ScopedMemo m("ab\r\ncd", 0, 0, 9, 39);
  struct Case {
    const char* op;
    std::vector<Value> args;
  };
  // NIL is accepted as a count by qdRight but not as a column by qdGoto, and qdGoto has no default
  // for a left-out column.
  const Case cases[] = {
      {"qdLeft", {S("1")}},      {"qdRight", {L(true)}},           {"qdGoto", {N(1)}},
      {"qdGoto", {N(1), NIL()}}, {"qdScreenGoto", {N(1), S("2")}},
  };
  for (const Case& c : cases) {
    // A new capture in each round keeps the codes of one call apart from those of the next.
    ErrorCapture errors;
    Value result = m.call(c.op, c.args);
    EXPECT_EQ(errors.codes(), std::vector<int>{kErrArgument}) << c.op;
    EXPECT_TRUE(result.isNil()) << c.op;
    // The memo is shared by all cases, so the arguments must be refused before the cursor is
    // touched.
    EXPECT_EQ(m->nCursorPos, 0) << c.op;
  }
}

}  // namespace
