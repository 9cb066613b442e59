// Drawing memos into their windows: the order of terminal calls, the block's
// colours, scrolling and panning after the cursor, windows larger than the
// screen or off it, and the mouse-pointer guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/render.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;
using Trace = std::vector<std::string>;

namespace {

// A window as the screen shows it: characters, colours ('T' the memo's text
// colour, 'B' its block colour, '?' anything else) and the hardware cursor
// relative to the window's top-left cell.
struct WindowShot {
  // One string per window row from top to bottom, with one entry per column.
  std::vector<std::string> chars;
  std::vector<std::string> colours;
  int cursorRow = 0;
  int cursorCol = 0;
};

// The memo keeps its colours as ColourPair and a screen cell holds a Colour, so the eight bytes
// are copied across to let shoot compare the two with ==.
qadrel::Colour colourOf(const ColourPair& pair) {
  qadrel::Colour colour;
  std::copy(pair.bytes, pair.bytes + 8, colour.begin());
  return colour;
}

// Reads back what the screen holds now and does not redraw, so a test must redraw first. Both
// window edges are inclusive: rows 1 to 3 and columns 2 to 11 give three strings of ten
// characters.
WindowShot shoot(const Memo& memo) {
  WindowShot shot;
  for (int r = memo.nTop; r <= memo.nBottom; ++r) {
    std::string chars;
    std::string colours;
    for (int c = memo.nLeft; c <= memo.nRight; ++c) {
      qadrel::Cell cell = qadrel::screenCell(r, c);
      chars += static_cast<char>(cell.ch);
      // The text colour is tested first, so a memo whose two colours were equal would show 'T'
      // even inside a block. A cell still in the fixture's R/N shows '?', which tells unpainted
      // cells from painted ones.
      colours += cell.colour == colourOf(memo.aColor1)   ? 'T'
                 : cell.colour == colourOf(memo.aColor2) ? 'B'
                                                         : '?';
    }
    shot.chars.push_back(chars);
    shot.colours.push_back(colours);
  }
  // The result is negative when the cursor stands above or left of the window, as nothing here
  // clips it.
  shot.cursorRow = qadrel::cursorRow() - memo.nTop;
  shot.cursorCol = qadrel::cursorCol() - memo.nLeft;
  return shot;
}

// The service calls of one redraw, the mouse guard's left out (whether it
// calls the driver depends on the program's first redraw; see MouseGuard).
Trace traceRedraw(Memo& memo) {
  qadrel::runtime::traceStart();
  memoRedraw(memo);
  Trace trace = qadrel::runtime::traceStop();
  // Drops entries by their "hostMouse" prefix, so the driver test and the show and hide calls all
  // go. Without this an expected trace would depend on which test happened to draw first.
  std::erase_if(trace, [](const std::string& e) { return e.rfind("hostMouse", 0) == 0; });
  return trace;
}

// Moves the cursor and redraws, as a motion operation does.
void moveTo(Memo& memo, uint16_t pos) {
  // Sets just the text offset, in which a line end counts as two characters. memoRedraw then
  // derives the window row and column, scrolling and panning where needed, so those fields are
  // stale until it has run.
  memo.nCursorPos = pos;
  memoRedraw(memo);
}

class Render : public ::testing::Test {
 protected:
  // The standard colour R/N differs on purpose from the W/N and N/W of the memos: the traces can
  // then show the redraw putting the caller's colour back. The cursor shape starts at 1 so that
  // restoring it is visible too.
  void SetUp() override {
    qadrel::setScreenSize(25, 80);
    qadrel::setColourSetting("R/N,N/R");
    qadrel::clearScreen(qadrel::standardColour());
    qadrel::setCursorShape(1);
  }
  // The colour setting outlives a test, so it is put back for the tests that run afterwards.
  void TearDown() override { qadrel::setColourSetting("W/N,N/W,N,N,N/W"); }
};

TEST_F(Render, FullRedrawCallsTheTerminalInItsFixedOrder) {
  // The window has three rows of ten columns and the text two lines, which leaves one row to
  // blank.
  ScopedMemo m("ab\r\ncd", 1, 2, 3, 11);
  ASSERT_NE(m.memo, nullptr);
  std::string h = std::to_string(m->hText);
  m->lRedrawAll = 1;
  // The text stays locked from the first call to the last. The cursor is hidden before the batch
  // opens and comes back after it closes, once colour and position are set. One row buffer of ten
  // bytes serves the three rows, and W/N is set again before the blank row although it is already
  // current.
  Trace expected = {
      "vmLock " + h,        "termGetCursorShape", "termSetCursorShape 0", "termGetColour",
      "termSetColour W/N",  "termBatchBegin",     "hostAlloc 10",         "termWriteAt 1 2 10",
      "termWriteAt 2 2 10", "termSetColour W/N",  "termWriteAt 3 2 10",   "hostFree",
      "termBatchEnd",       "termSetColour R/N",  "termSetCursorPos 1 2", "termSetCursorShape 1",
      "vmUnlock " + h,
  };
  EXPECT_EQ(traceRedraw(*m), expected);
  // The request is used up by the redraw that honours it; left set, it would make later redraws
  // repaint everything.
  EXPECT_EQ(m->lRedrawAll, 0);
  EXPECT_EQ(qadrel::cursorShape(), 1);
  EXPECT_EQ(qadrel::runtime::currentColour(), qadrel::standardColour());
  EXPECT_EQ(qadrel::runtime::batchDepth(), 0);
}

TEST_F(Render, RedrawWithoutCauseRepaintsOnlyTheCursorsRow) {
  ScopedMemo m("ab\r\ncd", 1, 2, 3, 11);
  std::string h = std::to_string(m->hText);
  m->nCursorPos = 5;
  Trace expected = {
      "vmLock " + h,          "termGetCursorShape", "termSetCursorShape 0",
      "termGetColour",        "termSetColour W/N",  "termBatchBegin",
      "hostAlloc 10",         "termWriteAt 2 2 10", "hostFree",
      "termBatchEnd",         "termSetColour R/N",  "termSetCursorPos 2 3",
      "termSetCursorShape 1", "vmUnlock " + h,
  };
  EXPECT_EQ(traceRedraw(*m), expected);
  EXPECT_EQ(memoCheck(*m), "");
}

TEST_F(Render, BlockSwitchesColoursOnlyWhereTheRowColourChanges) {
  ScopedMemo m("ab\r\ncd", 1, 2, 3, 11);
  std::string h = std::to_string(m->hText);
  // The cursor goes to the block's far end first, because the anchor is taken where the cursor
  // stands.
  moveTo(*m, 5);
  ASSERT_EQ(pushAnchor(*m, kBlockPlain), 1);
  m->nCursorPos = 1;
  // The block is [1,5): the b to the end of its row, then the c. A row is written whole in its
  // first colour, then again from the column where the colour changes: ten cells from column 2,
  // then nine from column 3. Row 2 starts in the colour row 1 ended with, so no colour call stands
  // before it.
  Trace expected = {
      "vmLock " + h,          "termGetCursorShape",
      "termSetCursorShape 0", "termGetColour",
      "termSetColour W/N",    "termBatchBegin",
      "hostAlloc 10",         "termWriteAt 1 2 10",
      "termSetColour N/W",    "termWriteAt 1 3 9",
      "termWriteAt 2 2 10",   "termSetColour W/N",
      "termWriteAt 2 3 9",    "hostFree",
      "termBatchEnd",         "termSetColour R/N",
      "termSetCursorPos 1 3", "termSetCursorShape 1",
      "vmUnlock " + h,
  };
  EXPECT_EQ(traceRedraw(*m), expected) << "no blank rows: the block alone does not clear below the text";
}

TEST_F(Render, RowsBelowTheTextAreBlankedOnlyByAFullRedraw) {
  ScopedMemo m("ab\r\ncd", 1, 2, 4, 11);
  // Written straight to the screen behind the memo's back, on the fourth window row, which has no
  // text. A redraw for the cursor's row leaves it alone.
  qadrel::writeAt(4, 2, "garbage", qadrel::standardColour());
  moveTo(*m, 5);
  EXPECT_EQ(shoot(*m).chars[3], "garbage   ");
  m->lRedrawAll = 1;
  memoRedraw(*m);
  WindowShot shot = shoot(*m);
  // The byte 4 after "cd" is the end-of-text mark. It takes one cell, right after the last
  // character.
  EXPECT_EQ(shot.chars,
            (std::vector<std::string>{"ab        ", "cd\x04       ", "          ", "          "}));
  EXPECT_EQ(shot.colours, std::vector<std::string>(4, "TTTTTTTTTT"));
}

// The text's lines: 0 = [0,12), 1 = [12,24), 2 = [24,30); window 4 rows of 15.
const char kThreeLines[] = "abcdefghij\r\nklmnopqrst\r\nuvwxyz";

TEST_F(Render, BlockIsDrawnInTheBlockColourByItsType) {
  struct Case {
    const char* what;
    int16_t type;
    uint16_t anchor;
    uint16_t cursor;
    std::vector<std::string> colours;
  };
  const std::string kText(15, 'T');
  const std::string kBlock(15, 'B');
  const Case cases[] = {
      {"plain, line middle to line middle",
       kBlockPlain,
       3,
       15,
       {"TTTBBBBBBBBBBBB", "BBBTTTTTTTTTTTT", kText, kText}},
      {"inclusive takes the cursor's character",
       kBlockInclusive,
       3,
       15,
       {"TTTBBBBBBBBBBBB", "BBBBTTTTTTTTTTT", kText, kText}},
      {"replacing, anchor after the cursor",
       kBlockReplace,
       15,
       3,
       {"TTTBBBBBBBBBBBB", "BBBTTTTTTTTTTTT", kText, kText}},
      {"replacing inclusive", kBlockReplaceIncl, 15, 3, {"TTTBBBBBBBBBBBB", "BBBBTTTTTTTTTTT", kText, kText}},
      {"whole lines", kBlockLines, 3, 15, {kBlock, kBlock, kText, kText}},
      {"whole lines, one line", kBlockLines, 26, 26, {kText, kText, kBlock, kText}},
      {"empty block", kBlockPlain, 15, 15, {kText, kText, kText, kText}},
      {"inside one line", kBlockPlain, 14, 17, {kText, "TTBBBTTTTTTTTTT", kText, kText}},
      {"to the end of the text", kBlockPlain, 14, 30, {kText, "TTBBBBBBBBBBBBB", kBlock, kText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new memo per case, so no anchor or scroll position carries over from the case before.
    ScopedMemo m(kThreeLines, 2, 5, 5, 19);
    ASSERT_NE(m.memo, nullptr);
    // The order matters: the anchor is pushed at the first position, then the cursor moves on and
    // the redraw colours what lies between them.
    moveTo(*m, c.anchor);
    ASSERT_EQ(pushAnchor(*m, c.type), 1);
    moveTo(*m, c.cursor);
    WindowShot shot = shoot(*m);
    EXPECT_EQ(shot.colours, c.colours);
    EXPECT_EQ(shot.chars, (std::vector<std::string>{"abcdefghij     ", "klmnopqrst     ",
                                                    "uvwxyz\x04        ", "               "}));
    // The first two lines are twelve characters long with their line ends, so dividing gives the
    // line and the remainder the column: offset 30 is row 2, column 6.
    EXPECT_EQ(shot.cursorRow, c.cursor / 12);
    EXPECT_EQ(shot.cursorCol, c.cursor % 12);
    EXPECT_EQ(memoCheck(*m), "");
  }
}

TEST_F(Render, BlockEdgesOffTheLeftOfAPannedWindowHighlightFromTheFirstCell) {
  // One line of 30 letters, wrap width 40, in a window 10 wide: the cursor at
  // column 22 pans it to nLeftCol 15; the block from column 5 starts left of it.
  ScopedMemo m("abcdefghijklmnopqrstuvwxyzABCD", 0, 0, 0, 9);
  // Widened before the cursor moves, so that the 30 letters stay on one line and the window has to
  // pan instead of the text wrapping.
  ASSERT_EQ(qadrel::call("qdSetLineWidth", {m.handle, N(40)}), N(0));
  moveTo(*m, 5);
  ASSERT_EQ(pushAnchor(*m, kBlockPlain), 1);
  moveTo(*m, 22);
  // Column 22 needs a left column of at least 22 - 10 + 1 = 13, and panning goes in steps of 5,
  // which gives 15.
  EXPECT_EQ(m->nLeftCol, 15);
  WindowShot shot = shoot(*m);
  EXPECT_EQ(shot.chars[0], "pqrstuvwxy");
  // The window shows columns 15 to 24 and the block covers 5 to 21, so the first seven cells are
  // in the block. The start, ten columns left of the window, must be clamped to cell 0.
  EXPECT_EQ(shot.colours[0], "BBBBBBBTTT");
  EXPECT_EQ(shot.cursorCol, 7);
}

TEST_F(Render, WindowPansByItsStepAndScrollsToTheCursorsLine) {
  std::string line(60, 'x');
  // Two rows of 40 columns. The long line fills offsets 0 to 61 with its line end, and the short
  // lines a, b, c and d start at 62, 65, 68 and 71.
  ScopedMemo m(line + "\r\n" + "a\r\nb\r\nc\r\nd", 0, 0, 1, 39);
  ASSERT_EQ(qadrel::call("qdSetLineWidth", {m.handle, N(100)}), N(0));
  struct Step {
    uint16_t pos;
    int16_t leftCol;
    int16_t winCol;
    uint16_t topLine;
    int16_t winRow;
  };
  const Step steps[] = {
      {39, 0, 39, 0, 0}, {40, 5, 35, 0, 0}, {44, 5, 39, 0, 0}, {45, 10, 35, 0, 0},
      {4, 0, 4, 0, 0},   {66, 0, 1, 1, 1},  {71, 0, 0, 3, 1},  {62, 0, 0, 1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.pos);
    moveTo(*m, s.pos);
    EXPECT_EQ(m->nLeftCol, s.leftCol);
    EXPECT_EQ(m->nWinCol, s.winCol);
    EXPECT_EQ(m->nTopLine, s.topLine);
    EXPECT_EQ(m->nWinRow, s.winRow);
    // Screen and window positions can be compared directly here because the window starts at row
    // 0, column 0.
    EXPECT_EQ(qadrel::cursorRow(), s.winRow);
    EXPECT_EQ(qadrel::cursorCol(), s.winCol);
    EXPECT_EQ(memoCheck(*m), "");
  }
}

TEST_F(Render, ScrollingWhileDisplayIsSuspendedPaintsNothingButIsRemembered) {
  ScopedMemo m("a\r\nb\r\nc\r\nd\r\ne", 0, 0, 1, 9);
  // A count above zero suspends drawing. The redraw still works out the cursor's place, which is
  // why the text is locked and unlocked.
  m->nDispCount = 1;
  m->nCursorPos = 9;  // line 3
  std::string h = std::to_string(m->hText);
  EXPECT_EQ(traceRedraw(*m), (Trace{"vmLock " + h, "vmUnlock " + h}));
  EXPECT_EQ(m->nTopLine, 2);
  EXPECT_EQ(m->nWinRow, 1);
  // The scroll has moved every row, but none was painted. Without this flag the next redraw would
  // paint the cursor's row alone and leave the old "a" above it.
  EXPECT_EQ(m->lRedrawAll, 1);
  m->nDispCount = 0;
  memoRedraw(*m);
  EXPECT_EQ(shoot(*m).chars, (std::vector<std::string>{"c         ", "d         "}));
}

TEST_F(Render, KeepRowHoldsTheCursorsWindowRow) {
  ScopedMemo m("a\r\nb\r\nc\r\nd\r\ne\r\nf", 0, 0, 3, 9);
  moveTo(*m, 6);  // line 2, row 2
  m->lKeepRow = 1;
  moveTo(*m, 12);  // line 4: stays on row 2, the text moves
  EXPECT_EQ(m->nTopLine, 2);
  EXPECT_EQ(m->nWinRow, 2);
  // The flag holds for one redraw, so it has to be set again before the next move.
  EXPECT_EQ(m->lKeepRow, 0);
  m->lKeepRow = 1;
  moveTo(*m, 3);  // line 1 cannot stay on row 2: the window starts at line 0
  EXPECT_EQ(m->nTopLine, 0);
  EXPECT_EQ(m->nWinRow, 1);
}

TEST_F(Render, TabsUnderHorizontalScrollShowOnlyTheirVisibleCells) {
  // Tab width 4: "abc" then a tab from column 3 to 6, "de" at 7 and 8.
  ScopedMemo m("abc\tde" + std::string(40, 'z'), 0, 0, 0, 9);
  ASSERT_EQ(qadrel::call("qdSetLineWidth", {m.handle, N(100)}), N(0));
  m->nTabFill = '>';
  // A tab takes a fixed four cells and does not run to a tab stop, so text after it stands three
  // columns further right than its offset: 14 becomes 17.
  moveTo(*m, 14);  // column 17: pans to nLeftCol 10
  ASSERT_EQ(m->nLeftCol, 10);
  moveTo(*m, 4);  // the d at column 7: back to nLeftCol 5
  ASSERT_EQ(m->nLeftCol, 5);
  WindowShot shot = shoot(*m);
  // The window shows columns 5 to 14: the tab's last two cells as blanks, then d, e and six z.
  EXPECT_EQ(shot.chars[0], "  dezzzzzz") << "the tab's first column is left of the window: no mark";
  EXPECT_EQ(shot.cursorCol, 2);
  m->nPanCols = 3;
  moveTo(*m, 3);  // onto the tab at column 3
  ASSERT_EQ(m->nLeftCol, 3);
  // Now the tab's first cell is the window's first, so the fill character appears there, followed
  // by the tab's three blank cells.
  EXPECT_EQ(shoot(*m).chars[0], ">   dezzzz");
}

TEST_F(Render, TabWidthAndPanStepOfZeroCountAsOne) {
  ScopedMemo m("\ta\tb" + std::string(30, 'c'), 0, 0, 0, 9);
  ASSERT_EQ(qadrel::call("qdSetLineWidth", {m.handle, N(100)}), N(0));
  // Both fields are set directly to zero, where a plain division or remainder by them would fail.
  // With a tab of one cell, offset and column are the same.
  m->nTabWidth = 0;
  m->nPanCols = 0;
  m->nTabFill = '>';
  m->lRedrawAll = 1;
  moveTo(*m, 12);  // column 12 in a window of 10: nLeftCol 12 - 10 + 1
  EXPECT_EQ(m->nLeftCol, 3);
  EXPECT_EQ(m->nWinCol, 9);
  // Columns 3 to 12: the b and nine c.
  EXPECT_EQ(shoot(*m).chars[0], "bccccccccc");
  moveTo(*m, 0);
  EXPECT_EQ(shoot(*m).chars[0], ">a>bcccccc");
}

// A text of 130 lines of 300 columns, each line telling its number in every
// column group, so any cell shows where it comes from.
std::string numberedLines(int lines, int width) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    std::string line;
    while (static_cast<int>(line.size()) < width) {
      char group[16];
      std::snprintf(group, sizeof group, "%03d:%03zu ", i, line.size());
      line += group;
    }
    line.resize(static_cast<size_t>(width));
    text += line;
    if (i + 1 < lines) text += "\r\n";
  }
  return text;
}

TEST_F(Render, HugeWindowPaintsOnlyTheScreenWithWhatItsCellsShow) {
  const int kLines = 130;
  const int kWidth = 300;
  std::string text = numberedLines(kLines, kWidth);
  qadrel::runtime::traceStart();
  // The window spans about 30,000 rows and columns, so painting must be limited to the screen
  // before any buffer is sized or any row loop runs.
  Value h = qadrel::call(
      "qdCreate", {N(-100), N(-100), N(30000), N(30000), S(text), N(65000), N(1000), NIL(), S("W/N,N/W")});
  Trace trace = qadrel::runtime::traceStop();
  Memo* memo = memoOf(h);
  ASSERT_NE(memo, nullptr);
  int writes = 0;
  for (const std::string& e : trace) {
    int row = 0;
    int col = 0;
    int count = 0;
    // Three values are read from termWriteAt entries alone, so other calls drop out. The check
    // shows that writes are clipped before they reach the terminal.
    if (std::sscanf(e.c_str(), "termWriteAt %d %d %d", &row, &col, &count) == 3) {
      ++writes;
      EXPECT_TRUE(row >= 0 && row < 25 && col >= 0 && col + count <= 80) << e;
    }
  }
  EXPECT_EQ(writes, 25) << "one write per screen row";
  EXPECT_NE(std::find(trace.begin(), trace.end(), "hostAlloc 80"), trace.end())
      << "a row buffer of the screen's width";
  // Screen row r shows window row r + 100, that is line r + 100, from text column 100.
  for (int r = 0; r < 25; ++r) {
    std::string line = text.substr(static_cast<size_t>(r + 100) * (kWidth + 2), kWidth);
    EXPECT_EQ(qadrel::screenRow(r), line.substr(100, 80)) << "screen row " << r;
  }
  EXPECT_EQ(memo->nWinRow, 0);
  EXPECT_EQ(memo->nWinCol, 0);
  // The cursor's cell is off the screen and its position is passed on as it is: row -100 + 0,
  // column -100 + 0.
  EXPECT_EQ(qadrel::cursorRow(), -100);
  EXPECT_EQ(qadrel::cursorCol(), -100);
  EXPECT_EQ(memoCheck(*memo), "");
  // Created by a plain call and not through ScopedMemo, so it must be destroyed by hand.
  qadrel::call("qdDestroy", {h});
}

TEST_F(Render, HugeWindowBlanksTheScreenBelowAShortText) {
  for (int r = 0; r < 25; ++r) qadrel::writeAt(r, 0, "garbage", qadrel::standardColour());
  Value h = qadrel::call("qdCreate", {N(-2), N(-5), N(30000), N(30000), S("a\r\nb\r\ncdefgh"), N(100), N(10),
                                      NIL(), S("W/N,N/W")});
  ASSERT_NE(memoOf(h), nullptr);
  EXPECT_EQ(qadrel::screenRow(0), "h\x04" + std::string(78, ' '));
  for (int r = 1; r < 25; ++r) EXPECT_EQ(qadrel::screenRow(r), std::string(80, ' ')) << "screen row " << r;
  qadrel::call("qdDestroy", {h});
}

TEST_F(Render, WindowOffTheScreenWritesNothing) {
  qadrel::writeAt(24, 0, "keep", qadrel::standardColour());
  // Edges are top, left, bottom, right. The four windows lie just below, right of, above and left
  // of the screen, each missing it by a single row or column, where an off-by-one in the clipping
  // would show.
  for (auto edges : {std::vector<int>{25, 0, 30, 10}, std::vector<int>{0, 80, 5, 90},
                     std::vector<int>{-9, 0, -1, 10}, std::vector<int>{0, -30, 5, -1}}) {
    qadrel::runtime::traceStart();
    Value h = qadrel::call("qdCreate", {N(edges[0]), N(edges[1]), N(edges[2]), N(edges[3]), S("text"), N(100),
                                        N(10), NIL(), S("W/N,N/W")});
    Trace trace = qadrel::runtime::traceStop();
    ASSERT_NE(memoOf(h), nullptr);
    for (const std::string& e : trace) {
      // A match at position 0 means the entry is a write. Even an empty write is refused here, as
      // is a row buffer of no bytes.
      EXPECT_NE(e.rfind("termWriteAt", 0), 0u) << e;
      EXPECT_NE(e, "hostAlloc 0");
    }
    qadrel::call("qdDestroy", {h});
  }
  EXPECT_EQ(qadrel::screenRow(24).substr(0, 4), "keep");
}

TEST_F(Render, WindowHalfOffTheScreenShowsItsVisibleCells) {
  // The window's first five columns are on the screen.
  ScopedMemo right("abcdefgh", 3, 75, 3, 84);
  EXPECT_EQ(qadrel::screenRow(3).substr(75), "abcde");
  // The first three columns are off the screen, so the text starts at its fourth letter and the
  // mark follows at screen column 5.
  ScopedMemo left("abcdefgh", 5, -3, 5, 6);
  EXPECT_EQ(qadrel::screenRow(5).substr(0, 8), "defgh\x04  ");
  ScopedMemo top("a\r\nb\r\nc", -2, 10, 1, 14);
  EXPECT_EQ(qadrel::screenRow(0).substr(10, 5), "c\x04   ");
  EXPECT_EQ(qadrel::screenRow(1).substr(10, 5), "     ");
}

TEST_F(Render, FixCursorPutsTheCursorBackWithoutDrawing) {
  ScopedMemo m("ab\r\ncd", 4, 6, 8, 20);
  moveTo(*m, 5);
  // Creating a second memo draws it and takes the cursor away from the first.
  ScopedMemo other("elsewhere", 15, 0, 16, 20);
  ASSERT_EQ(qadrel::cursorRow(), 15);
  qadrel::runtime::traceStart();
  Value result = m.call("QDFIXCURSO");
  Trace trace = qadrel::runtime::traceStop();
  EXPECT_TRUE(result.isNil());
  // The text is not even locked, so the place comes from what the last redraw stored: window row 1
  // and column 1, added to the corner at 4, 6.
  EXPECT_EQ(trace, (Trace{"termSetCursorPos 5 7"}));
}

TEST_F(Render, EndOfTextMarkFromAStringIsItsFirstByteSignExtended) {
  ScopedMemo m("abc", 0, 0, 0, 9);
  // The call returns the mark that was in force before it, so each result shows the previous
  // setting.
  EXPECT_EQ(m.call("qdSetEOFMark", {S("\xFE")}), S("\x04"));
  // Byte 254 from a string is stored as -2, while the number 254 is stored as it stands. Both come
  // back as the same byte, because the answer keeps just the low eight bits.
  EXPECT_EQ(m->nEofMark, -2);
  EXPECT_EQ(m.call("qdSetEOFMark", {N(254)}), S("\xFE"));
  EXPECT_EQ(m->nEofMark, 254);
  EXPECT_EQ(m.call("qdSetEOFMark", {N(-1)}), S("\xFE"));
  EXPECT_EQ(m->nEofMark, -1);
  EXPECT_EQ(qadrel::screenRow(0).substr(0, 4), "abc\xFF");
  EXPECT_EQ(m.call("qdSetEOFMark", {S("")}), S("\xFF"));
  EXPECT_EQ(m->nEofMark, 0);
  EXPECT_EQ(memoCheck(*m), "");
}

// --- The mouse guard: its test for a driver runs once per program, so these
// run in a freshly started copy of the test program, where no memo has been
// drawn yet. Each body returns what went wrong, or "".

using FreshBody = std::string (*)();

void inFreshProgram(FreshBody body) {
  // The threadsafe style starts the program anew for the child. A plain fork would inherit the
  // result of a driver test made by an earlier test.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::string fault = body();
        std::fprintf(stderr, "%s\n", fault.empty() ? "fresh program passed" : fault.c_str());
        std::exit(fault.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "fresh program passed");
}

// With display false the memo is created suspended, so its first redraw paints nothing.
Value createSmall(bool display) {
  return qadrel::call("qdCreate",
                      {N(0), N(0), N(2), N(9), S("text"), N(100), N(10), L(display), S("W/N,N/W")});
}

// Where entry first stands in trace, or -1.
int indexOf(const Trace& trace, const std::string& entry) {
  auto it = std::find(trace.begin(), trace.end(), entry);
  return it == trace.end() ? -1 : static_cast<int>(it - trace.begin());
}

std::string mouseHiddenAroundPainting() {
  // Must come before the first memo is created, since that first redraw settles for good whether
  // there is a driver.
  qadrel::setMouseDriver(true);
  qadrel::runtime::traceStart();
  Value h = createSmall(true);
  Trace first = qadrel::runtime::traceStop();
  if (std::count(first.begin(), first.end(), "hostMouseVector") != 1)
    return "the first redraw tests for a driver once";
  // Call 2 hides the pointer and call 1 shows it again. Their neighbours in the trace are checked,
  // so nothing may come between them and the batch.
  int hide = indexOf(first, "hostMouseCall 2");
  int show = indexOf(first, "hostMouseCall 1");
  if (hide < 0 || first[hide + 1] != "termBatchBegin") return "the pointer is hidden right before the batch";
  if (show < 0 || first[show - 1] != "termBatchEnd") return "the pointer is shown right after the batch";
  qadrel::runtime::traceStart();
  memoRedraw(*memoOf(h));
  Trace second = qadrel::runtime::traceStop();
  if (indexOf(second, "hostMouseVector") >= 0) return "the second redraw tests for a driver again";
  if (indexOf(second, "hostMouseCall 2") < 0 || indexOf(second, "hostMouseCall 1") < 0)
    return "the pointer is not hidden";
  qadrel::call("qdDestroy", {h});
  return "";
}

std::string noDriverMeansNoDriverCallsForTheRestOfTheRun() {
  qadrel::setMouseDriver(false);
  Value h = createSmall(true);
  // Installed too late on purpose: the first redraw has already found no driver and that answer is
  // kept.
  qadrel::setMouseDriver(true);
  qadrel::runtime::traceStart();
  memoRedraw(*memoOf(h));
  Trace trace = qadrel::runtime::traceStop();
  if (indexOf(trace, "hostMouseVector") >= 0 || indexOf(trace, "hostMouseCall 2") >= 0) {
    return "a driver installed after the first redraw is not looked for";
  }
  // These counters cover the whole run, including the first redraw, which was not traced.
  if (qadrel::runtime::mouseCalls(1) + qadrel::runtime::mouseCalls(2) != 0) return "no driver was called";
  qadrel::call("qdDestroy", {h});
  return "";
}

std::string suspendedFirstRedrawStillTestsForTheDriver() {
  qadrel::setMouseDriver(true);
  qadrel::runtime::traceStart();
  Value h = createSmall(false);
  Trace trace = qadrel::runtime::traceStop();
  // Destroyed before the checks, so an early return leaves no memo behind.
  qadrel::call("qdDestroy", {h});
  if (indexOf(trace, "hostMouseVector") < 0)
    return "the driver test runs at the first redraw, painted or not";
  if (indexOf(trace, "hostMouseCall 2") >= 0) return "nothing painted, so the pointer stays";
  return "";
}

TEST(MouseGuard, HidesThePointerAroundPaintingAndTestsForTheDriverOnce) {
  inFreshProgram(mouseHiddenAroundPainting);
}

TEST(MouseGuard, WithoutADriverAtTheFirstRedrawNeverCallsOne) {
  inFreshProgram(noDriverMeansNoDriverCallsForTheRestOfTheRun);
}

TEST(MouseGuard, TestsForTheDriverAtAFirstRedrawThatPaintsNothing) {
  inFreshProgram(suspendedFirstRedrawStillTestsForTheDriver);
}

}  // namespace
