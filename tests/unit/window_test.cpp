// Moving and resizing a memo's window, its colour sets, and suspending its
// drawing: what reaches the screen and what stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memo/check.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// rfind from position 0 matches at the start of an entry only, so a short prefix such as "term"
// counts the whole family of terminal calls.
int countOf(const std::vector<std::string>& trace, const std::string& prefix) {
  int n = 0;
  for (const std::string& entry : trace) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// Turns a memo's stored colour record into the runtime's type, so that colourText can name it.
qadrel::Colour colourOf(const ColourPair& pair) {
  qadrel::Colour colour;
  std::copy(pair.bytes, pair.bytes + 8, colour.begin());
  return colour;
}

// Cells row, from col, count of them.
std::string cells(int row, int col, int count) { return qadrel::screenRow(row).substr(col, count); }

// Fills a screen rectangle with a marker so that painting over it shows.
void mark(int top, int left, int bottom, int right) {
  // Both corners are inside the rectangle. The marker goes to the screen behind the memo's back,
  // so a '~' that survives proves that the memo did not paint that cell.
  for (int row = top; row <= bottom; ++row) {
    qadrel::writeAt(row, left, std::string(right - left + 1, '~'), qadrel::parseColour("W/N"));
  }
}

// The screen is shared state that outlives a test, so each test starts by setting its size and
// clearing it; leftovers of an earlier test could otherwise pass for painting.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    qadrel::setScreenSize(25, 80);
    qadrel::clearScreen(qadrel::parseColour("W/N"));
  }
};

TEST_F(Window, SettersReturnTheOldEdgeAndCheckTheOrder) {
  // Opposite edges may meet but not cross: top 6 with bottom 6 is a window one row high, while top
  // 7 is refused. The screen's size is no limit, so -3, row 30 and column 100 are accepted. The
  // old edge is returned even when the new one is refused.
  struct Case {
    const char* name;
    std::vector<Value> value;  // the optional second argument
    int16_t returned;
    int error;  // 0 for none
    int16_t top, left, bottom, right;
  };
  // The window starts at rows 2..6, columns 10..29.
  const Case cases[] = {
      {"qdSetTop", {}, 2, 0, 2, 10, 6, 29},
      {"qdSetTop", {NIL()}, 2, 0, 2, 10, 6, 29},
      {"qdSetTop", {N(6)}, 2, 0, 6, 10, 6, 29},
      {"qdSetTop", {N(7)}, 2, kErrCoordinates, 2, 10, 6, 29},
      {"qdSetTop", {N(-3)}, 2, 0, -3, 10, 6, 29},
      {"qdSetBottom", {N(1)}, 6, kErrCoordinates, 2, 10, 6, 29},
      {"qdSetBottom", {N(2)}, 6, 0, 2, 10, 2, 29},
      {"qdSetBottom", {N(30)}, 6, 0, 2, 10, 30, 29},
      {"qdSetLeft", {N(30)}, 10, kErrCoordinates, 2, 10, 6, 29},
      {"qdSetLeft", {N(29)}, 10, 0, 2, 29, 6, 29},
      {"qdSetRight", {N(9)}, 29, kErrCoordinates, 2, 10, 6, 29},
      {"qdSetRight", {N(10)}, 29, 0, 2, 10, 6, 10},
      {"qdSetRight", {N(100)}, 29, 0, 2, 10, 6, 100},
  };
  // A new memo for each case keeps the starting edges the same. The trace starts after creation,
  // so the first painting isn't counted as the setter's.
  for (const Case& c : cases) {
    ScopedMemo m("first\r\nsecond\r\nthird", 2, 10, 6, 29);
    ASSERT_NE(m.memo, nullptr);
    ErrorCapture errors;
    qadrel::runtime::traceStart();
    Value result = m.call(c.name, c.value);
    std::vector<std::string> trace = qadrel::runtime::traceStop();
    std::string what = std::string(c.name) + (c.value.empty() ? "" : " " + std::to_string(c.value[0].number));
    EXPECT_EQ(result.number, c.returned) << what;
    EXPECT_EQ(result.type, qadrel::Type::Numeric) << what;
    EXPECT_EQ(errors.codes(), c.error == 0 ? std::vector<int>{} : std::vector<int>{c.error}) << what;
    EXPECT_EQ(m->nTop, c.top) << what;
    EXPECT_EQ(m->nLeft, c.left) << what;
    EXPECT_EQ(m->nBottom, c.bottom) << what;
    EXPECT_EQ(m->nRight, c.right) << what;
    // An omitted argument and NIL both just read the edge. Only an accepted value may write to the
    // screen.
    bool changed = c.error == 0 && !c.value.empty() && !c.value[0].isNil();
    EXPECT_EQ(countOf(trace, "termWriteAt") > 0, changed) << what;
    expectSound(*m, what);
  }
}

TEST_F(Window, SettersRefuseBadArguments) {
  ScopedMemo m("abc", 2, 10, 6, 29);
  const char* names[] = {"qdSetTop", "qdSetLeft", "qdSetBottom", "qdSetRight"};
  // The first call has a valid handle but text for the edge; the second has a number that is no
  // memo's handle. The codes are compared in that order, and a refused call returns NIL, not the
  // old edge.
  for (const char* name : names) {
    ErrorCapture errors;
    EXPECT_TRUE(m.call(name, {S("5")}).isNil()) << name;
    EXPECT_TRUE(qadrel::call(name, {N(77)}).isNil()) << name;
    EXPECT_EQ(errors.codes(), (std::vector<int>{kErrArgument, kErrMemo})) << name;
  }
  EXPECT_EQ(m->nTop, 2);
  EXPECT_EQ(m->nRight, 29);
}

TEST_F(Window, OneRowHighShowsTheCursorLineOnly) {
  ScopedMemo m("first\r\nsecond\r\nthird", 2, 10, 6, 29);
  // "first" and its line end take 7 bytes, so "second" starts at 7 and position 9 is its third
  // letter. The window must scroll to keep this line when only one row is left, which puts the
  // cursor in window row 0 with "third" still below.
  placeCursor(*m, 9);  // "second"
  mark(0, 0, 9, 39);
  m.call("qdSetTop", {N(6)});
  EXPECT_EQ(cells(6, 10, 20), "second              ");
  EXPECT_EQ(m.call("qdWinRow").number, 0);
  EXPECT_EQ(m.call("qdIsMore").logical, true);
  EXPECT_EQ(cells(5, 10, 20), std::string(20, '~'));  // the old rows stay as they were
  EXPECT_EQ(qadrel::cursorRow(), 6);
  expectSound(*m, "one row");
}

TEST_F(Window, MovingLeavesTheOldAreaAlone) {
  ScopedMemo m("one\r\ntwo\r\nthree", 2, 0, 4, 9);
  ASSERT_EQ(cells(2, 0, 10), "one       ");
  // The bottom goes first because a top of 10 would cross the old bottom of 4 and be refused. The
  // rows between are marked only after this stretch has painted them, so the marks show what
  // moving the top touches.
  m.call("qdSetBottom", {N(12)});
  mark(5, 0, 9, 9);
  m.call("qdSetTop", {N(10)});
  EXPECT_EQ(cells(10, 0, 10), "one       ");
  EXPECT_EQ(cells(11, 0, 10), "two       ");
  // The char(4) is the mark drawn right after the last character of the text.
  EXPECT_EQ(cells(12, 0, 10), std::string("three") + char(4) + "    ");
  EXPECT_EQ(cells(2, 0, 10), "one       ");  // not cleared
  EXPECT_EQ(cells(4, 0, 6), std::string("three") + char(4));
  for (int row = 5; row < 10; ++row) EXPECT_EQ(cells(row, 0, 10), std::string(10, '~')) << row;
  EXPECT_EQ(qadrel::cursorRow(), 10);
  m.call("qdSetLeft", {N(5)});
  m.call("qdSetRight", {N(14)});
  // Columns 0 to 4 still hold the old "one" and two blanks; the moved window begins at column 5.
  EXPECT_EQ(cells(10, 0, 15), "one  one       ");
  expectSound(*m, "moved");
}

TEST_F(Window, NarrowingKeepsTheBreaksAndPans) {
  ScopedMemo m("aaaa bbbb cccc dddd eeee", 0, 0, 4, 19);
  std::vector<uint16_t> before(m->pLineTable, m->pLineTable + 4);
  // At 20 columns the second line starts at 20, where "eeee" begins; 24 is the text's length,
  // closing the last line, and kNoPos fills the entry after it.
  ASSERT_EQ(before, (std::vector<uint16_t>{0, 20, 24, kNoPos}));
  m.call("qdSetRight", {N(9)});
  EXPECT_EQ(std::vector<uint16_t>(m->pLineTable, m->pLineTable + 4), before);
  EXPECT_EQ(cells(0, 0, 20), "aaaa bbbb cccc dddd ");  // cells 10.. were left as they were
  EXPECT_EQ(cells(1, 0, 5), std::string("eeee") + char(4));
  // Position 12 lies beyond the ten visible columns, so the window pans. Left column 5 plus window
  // column 7 gives text column 12, and qdColPos counts from 1, hence 13.
  placeCursor(*m, 12);
  EXPECT_EQ(m->nLeftCol, 5);
  EXPECT_EQ(m.call("qdWinCol").number, 7);
  EXPECT_EQ(m.call("qdColPos").number, 13);
  EXPECT_EQ(cells(0, 0, 10), "bbbb cccc ");
  expectSound(*m, "narrowed");
}

TEST_F(Window, ColumnEdgesUpdateTheTracker) {
  ScopedMemo m("abcdefgh", 0, 0, 4, 19);
  placeCursor(*m, 8);
  // 11 differs from the cursor's real column, so the checks can tell a wanted column that was kept
  // from one that was set again. Moving the top or bottom must keep it; moving a side edge must
  // set it to the cursor's window column.
  m->nWantCol = 11;
  m.call("qdSetTop", {N(1)});
  m.call("qdSetBottom", {N(3)});
  EXPECT_EQ(m->nWantCol, 11);
  m.call("qdSetRight", {N(5)});  // six columns wide: pans to column 5
  EXPECT_EQ(m->nWinCol, 3);
  EXPECT_EQ(m->nWantCol, 3);
  m->nWantCol = 11;
  // The cursor stays at text column 8, which is 5 + 3 and so just fits in the last of the four
  // columns.
  m.call("qdSetLeft", {N(2)});  // four columns wide, still panned to column 5
  EXPECT_EQ(m->nLeftCol, 5);
  EXPECT_EQ(m->nWinCol, 3);
  EXPECT_EQ(m->nWantCol, 3);
  // A tracker that is off must stay off; a side edge that stored the window column here would
  // switch it on.
  m->nWantCol = kTrackerOff;
  m.call("qdSetLeft", {N(0)});
  m.call("qdSetRight", {N(19)});
  EXPECT_EQ(m->nWantCol, kTrackerOff);
  expectSound(*m, "tracker");
}

// Every cell of the window rectangle, in colour.
bool windowIn(const Memo& memo, const qadrel::Colour& colour) {
  // Blank cells are compared too, so a redraw that coloured only the text would fail.
  for (int row = memo.nTop; row <= memo.nBottom; ++row) {
    for (int col = memo.nLeft; col <= memo.nRight; ++col) {
      if (qadrel::screenCell(row, col).colour != colour) return false;
    }
  }
  return true;
}

TEST_F(Window, ColourSetsAreReadAndSetBySelector) {
  struct Case {
    const char* what;
    std::vector<Value> args;  // selector and optional colour text
    Value returned;
    const char* text;   // aColor1 afterwards, as colour text
    const char* block;  // aColor2 afterwards
    bool redraw;
  };
  // The value returned is the colour before the call. Passing a colour text brings a redraw even
  // when selector 3 changes nothing, while an omitted or NIL text only reads. Of a list, only the
  // pair before the first comma counts, and an empty pair gives N/N.
  const Case cases[] = {
      {"text colour read", {N(1)}, S("W+/B"), "W+/B", "GR/N", false},
      {"block colour read", {N(2)}, S("GR/N"), "W+/B", "GR/N", false},
      {"text colour read, NIL", {N(1), NIL()}, S("W+/B"), "W+/B", "GR/N", false},
      {"text colour from lower case", {N(1), S("w+/bg")}, S("W+/B"), "W+/BG", "GR/N", true},
      {"block colour, first pair only", {N(2), S("N/W,W/N")}, S("GR/N"), "W+/B", "N/W", true},
      {"selector 3 picks nothing", {N(3), S("R/G")}, NIL(), "W+/B", "GR/N", true},
      {"selector 0 read", {N(0)}, NIL(), "W+/B", "GR/N", false},
      {"empty text is black on black", {N(1), S("")}, S("W+/B"), "N/N", "GR/N", true},
      {"leading comma leaves nothing", {N(2), S(",W/R")}, S("GR/N"), "W+/B", "N/N", true},
  };
  for (const Case& c : cases) {
    ScopedMemo m("some text\r\nmore", 3, 5, 7, 24, 1000, 100, "W+/B,GR/N");
    ASSERT_NE(m.memo, nullptr) << c.what;
    ErrorCapture errors;
    qadrel::runtime::traceStart();
    Value result = m.call("qdSetColor", c.args);
    std::vector<std::string> trace = qadrel::runtime::traceStop();
    EXPECT_EQ(result, c.returned) << c.what;
    EXPECT_TRUE(errors.codes().empty()) << c.what;
    EXPECT_EQ(qadrel::colourText(colourOf(m->aColor1)), c.text) << c.what;
    EXPECT_EQ(qadrel::colourText(colourOf(m->aColor2)), c.block) << c.what;
    // The window covers rows 3 to 7, so a full redraw is five writes, one a row.
    EXPECT_EQ(countOf(trace, "termWriteAt"), c.redraw ? 5 : 0) << c.what;  // every row of the window
    // Nothing is marked as a block, so the whole window shows the text colour even after the block
    // colour has changed.
    EXPECT_TRUE(windowIn(*m, qadrel::parseColour(c.text))) << c.what;
    expectSound(*m, c.what);
  }
}

TEST_F(Window, LowerCaseColourTextGivesTheExactRecord) {
  ScopedMemo m("x", 0, 0, 4, 19);
  m.call("qdSetColor", {N(1), S("w+/bg")});
  const ColourPair expected{{255, 255, 255, 0x20, 0, 255, 255, 0}};
  // The stored bytes are compared as well as the text, which reads back in upper case though it
  // was given in lower.
  EXPECT_EQ(std::vector<uint8_t>(m->aColor1.bytes, m->aColor1.bytes + 8),
            std::vector<uint8_t>(expected.bytes, expected.bytes + 8));
  EXPECT_EQ(m.call("qdSetColor", {N(1)}).text, "W+/BG");
}

TEST_F(Window, ColourRefusesBadArguments) {
  ScopedMemo m("x", 0, 0, 4, 19);
  // In turn: no selector, a selector given as text, a number in place of the colour text, and a
  // number that is no memo's handle. Each must raise exactly one error and leave the colour as it
  // was.
  const std::vector<Value> cases[] = {{m.handle}, {m.handle, S("1")}, {m.handle, N(1), N(5)}, {N(99), N(1)}};
  for (const std::vector<Value>& args : cases) {
    ErrorCapture errors;
    EXPECT_TRUE(qadrel::call("qdSetColor", args).isNil()) << args.size();
    EXPECT_EQ(errors.codes().size(), 1u);
  }
  EXPECT_EQ(m.call("qdSetColor", {N(1)}).text, "W/N");
}

TEST_F(Window, SuspensionNestsAndEndsInOneRedraw) {
  ScopedMemo m("one\r\ntwo", 0, 0, 4, 9);
  ASSERT_TRUE(windowIn(*m, qadrel::parseColour("W/N")));
  // This trace spans both begins, the colour change, the cursor move and the inner end, none of
  // which may reach the terminal. The screen must keep the old colour and cursor until the count
  // is back at 0.
  qadrel::runtime::traceStart();
  m.call("qdDispBegin");
  m.call("qdDispBegin");
  EXPECT_EQ(m.call("qdDispCount").number, 2);
  m.call("qdSetColor", {N(1), S("R/B")});
  placeCursor(*m, 7);
  EXPECT_EQ(m.call("qdLinePos").number, 2);  // the bookkeeping runs while suspended
  m.call("qdDispEnd");
  EXPECT_EQ(m.call("qdDispCount").number, 1);
  std::vector<std::string> trace = qadrel::runtime::traceStop();
  EXPECT_EQ(countOf(trace, "term"), 0);
  EXPECT_TRUE(windowIn(*m, qadrel::parseColour("W/N")));
  EXPECT_EQ(qadrel::cursorRow(), 0);
  EXPECT_EQ(qadrel::cursorCol(), 0);

  qadrel::runtime::traceStart();
  m.call("qdDispEnd");
  trace = qadrel::runtime::traceStop();
  EXPECT_EQ(m.call("qdDispCount").number, 0);
  // The outer end paints once, in a single batch of five rows, with the new colour. Position 7 is
  // the third letter of "two", which starts at 5, so the cursor lands in row 1, column 2.
  EXPECT_EQ(countOf(trace, "termBatchBegin"), 1);
  EXPECT_EQ(countOf(trace, "termWriteAt"), 5);
  EXPECT_TRUE(windowIn(*m, qadrel::parseColour("R/B")));
  EXPECT_EQ(cells(1, 0, 4), std::string("two") + char(4));
  EXPECT_EQ(qadrel::cursorRow(), 1);
  EXPECT_EQ(qadrel::cursorCol(), 2);

  // One end too many, at count 0, must do nothing: no redraw, and no count below zero to swallow
  // the next begin.
  qadrel::runtime::traceStart();
  m.call("qdDispEnd");
  trace = qadrel::runtime::traceStop();
  EXPECT_EQ(trace, std::vector<std::string>{});
  EXPECT_EQ(m.call("qdDispCount").number, 0);
  expectSound(*m, "batched");
}

TEST_F(Window, ClosingRedrawPaintsWhatTheSuspendedOperationsLeft) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "row" + std::to_string(i) + "\r\n";  // 6 bytes a line
  ScopedMemo m(text, 0, 0, 2, 9);
  m.call("qdDispBegin");
  mark(0, 0, 2, 9);
  placeCursor(*m, 6);  // line 1: no scroll, nothing asks for a full repaint
  m.call("qdDispEnd");
  // Only the cursor's row is painted at the end here; the markers left in the other two rows prove
  // it.
  EXPECT_EQ(cells(0, 0, 10), std::string(10, '~'));
  EXPECT_EQ(cells(1, 0, 10), "row1      ");
  EXPECT_EQ(cells(2, 0, 10), std::string(10, '~'));

  m.call("qdDispBegin");
  placeCursor(*m, 6 * 7);  // line 7: the window scrolls
  placeCursor(*m, 6 * 6);  // and back by one line: still scrolled
  EXPECT_EQ(cells(1, 0, 10), "row1      ");
  m.call("qdDispEnd");
  EXPECT_EQ(cells(0, 0, 10), "row5      ");
  EXPECT_EQ(cells(1, 0, 10), "row6      ");
  EXPECT_EQ(cells(2, 0, 10), "row7      ");
  expectSound(*m, "closing redraw");
}

TEST_F(Window, DisplayOffAtCreationNeedsOneEnd) {
  mark(0, 0, 4, 9);
  // The false argument creates the memo with its display off, which counts as one begin already
  // made: the count starts at 1 and the markers stay until the first end.
  Value h =
      qadrel::call("qdCreate", {N(0), N(0), N(4), N(9), S("shown"), N(100), N(10), L(false), S("W/N,N/W")});
  Memo* memo = memoOf(h);
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(qadrel::call("qdDispCount", {h}).number, 1);
  EXPECT_EQ(cells(0, 0, 10), std::string(10, '~'));
  qadrel::call("qdDispEnd", {h});
  EXPECT_EQ(qadrel::call("qdDispCount", {h}).number, 0);
  EXPECT_EQ(cells(0, 0, 10), std::string("shown") + char(4) + "    ");
  // Rows below the text must be blanked too, not left with their markers.
  EXPECT_EQ(cells(4, 0, 10), std::string(10, ' '));
  expectSound(*memo, "display off");
  // This memo was created by a direct call and not through ScopedMemo, so the test has to destroy
  // it itself.
  qadrel::call("qdDestroy", {h});
}

TEST_F(Window, CountNeitherWrapsNorGoesBelowZero) {
  ScopedMemo m("x", 0, 0, 4, 19);
  // The field is set by hand to reach the limit at once. One more begin must stay at 32767, since
  // wrapping would make the count negative.
  m->nDispCount = INT16_MAX;
  m.call("qdDispBegin");
  EXPECT_EQ(m.call("qdDispCount").number, INT16_MAX);
  m->nDispCount = 0;
  m.call("qdDispEnd");
  EXPECT_EQ(m.call("qdDispCount").number, 0);
  ErrorCapture errors;
  // The three bad handles are a text, a number that belongs to no memo, and none at all; the first
  // and last are argument errors, the middle one a memo error.
  EXPECT_TRUE(qadrel::call("qdDispBegin", {S("x")}).isNil());
  EXPECT_TRUE(qadrel::call("qdDispEnd", {N(250)}).isNil());
  EXPECT_TRUE(qadrel::call("qdDispCount", {}).isNil());
  EXPECT_EQ(errors.codes(), (std::vector<int>{kErrArgument, kErrMemo, kErrArgument}));
}

}  // namespace
