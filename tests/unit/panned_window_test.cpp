// Everything whose result or screen depends on the window's pan position,
// with the window panned by amounts that are not whole tab widths: a tab
// width of 4 and a pan step of 5 put nLeftCol on 5, 10, 15 or 25, so a text
// column and a window column never differ by whole tab stops. Each case
// starts from a fresh memo whose window is ten columns wide and four rows
// high, with lines that do not wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memo/memo.h"
#include "support.h"

using namespace testing_support;

namespace {

// Columns with tabs of 4 (offset:column):
//   line 0  a0:0 b1:1 TAB2:2-2 c3:3 ... j10:10 TAB11:11-14 k12:15 l13:16 m14:17 ... z27:30 CR28:31
//   line 1  a30:0 b31:1 c32:2 TAB33:3-6 d34:7 e35:8 f36:9 g37:10 ... o45:18 CR46:19
//   line 2  0 48:0 ... 6 54:6 CR55:7
//   line 3  empty, at the end of the text (57)
const std::string kText = "ab\tcdefghij\tklmnopqrstuvwxyz\r\nabc\tdefghijklmno\r\n0123456\r\n";
const uint16_t kLineStarts[] = {0, 30, 48, 57};
constexpr int kWidth = 10;

class PannedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    qadrel::setScreenSize(25, 80);
    qadrel::clearScreen(qadrel::standardColour());
  }
};

// A memo on kText (or text) in rows 0 to 3, columns 0 to 9, laid out wide
// enough that no line wraps.
struct Panned {
  ScopedMemo m;
  explicit Panned(const std::string& text = kText) : m(text, 0, 0, 3, kWidth - 1) {
    m.call("qdSetLineWidth", {N(80)});
  }
  // Puts the cursor on offset pos of kText through qdGoto, which pans the
  // window from where it stands.
  void go(uint16_t pos) const {
    int line = 3;
    while (kLineStarts[line] > pos) --line;
    m.call("qdGoto", {N(line + 1), N(pos - kLineStarts[line] + 1)});
  }
  int colPos() const { return static_cast<int>(m.call("qdColPos").number); }
};

// Where the cursor ends, and what the window shows of it.
struct Place {
  int pos;
  int leftCol;
  int winCol;
};

void expectPlace(const Panned& p, const Place& want, const std::string& what) {
  EXPECT_EQ(p.m->nCursorPos, want.pos) << what;
  EXPECT_EQ(p.m->nLeftCol, want.leftCol) << what;
  EXPECT_EQ(p.m->nWinCol, want.winCol) << what;
  EXPECT_EQ(p.colPos(), want.leftCol + want.winCol + 1) << what;
  EXPECT_EQ(qadrel::cursorCol(), want.winCol) << what << ": the hardware cursor";
  expectSound(*p.m, what);
}

TEST_F(PannedWindow, OverwriteTabStopsAreCountedFromTheTextColumn) {
  struct Case {
    const char* what;
    uint16_t at;   // reached through qdGoto
    int16_t back;  // then this many qdLeft, the window staying panned
    Place before;
    Place after;
  };
  const Case cases[] = {
      {"from j (column 10)", 10, 0, {10, 5, 5}, {11, 5, 6}},
      {"from m (column 17)", 14, 0, {14, 10, 7}, {16, 10, 9}},
      {"from g, on a stop (column 7)", 10, 3, {7, 5, 2}, {11, 5, 6}},
      {"from d after a tab (column 7)", 37, 3, {34, 5, 2}, {38, 5, 6}},
  };
  for (const Case& c : cases) {
    Panned p;
    p.go(c.at);
    if (c.back > 0) p.m.call("qdLeft", {N(c.back)});
    expectPlace(p, c.before, std::string(c.what) + ", before");
    p.m.call("qdSetInsert", {L(false)});
    EXPECT_EQ(p.m.call("qdApplyKey", {N(9)}), N(1)) << c.what;
    expectPlace(p, c.after, c.what);
    EXPECT_EQ(p.m.call("qdGetText").text, kText) << c.what << ": a move only";
  }
}

TEST_F(PannedWindow, TypingKeepsTheTabsOnTheirStops) {
  struct Case {
    const char* what;
    uint16_t at;
    int key;
    Place after;
    const char* row0;  // window row 0, tabs drawn as '>'
  };
  const Case cases[] = {
      {"a tab typed at j (column 10)", 10, 9, {11, 5, 6}, "efghi>j>  "},
      {"a letter typed before a tab", 10, 'X', {11, 5, 6}, "efghiXj>  "},
      {"a tab typed at m (column 17)", 14, 9, {15, 10, 9}, "j>   kl> m"},
  };
  for (const Case& c : cases) {
    Panned p;
    p.m->nTabFill = '>';
    p.go(c.at);
    EXPECT_EQ(p.m.call("qdApplyKey", {N(c.key)}), N(1)) << c.what;
    expectPlace(p, c.after, c.what);
    EXPECT_EQ(windowRow(*p.m, 0), c.row0) << c.what;
  }
}

TEST_F(PannedWindow, ColumnMotionPansByWholeStepsAcrossTabs) {
  struct Step {
    const char* op;
    std::vector<qadrel::Value> args;
    Place after;
  };
  const Step steps[] = {
      {"qdGoto", {N(1), N(11)}, {10, 5, 5}},
      {"qdRight", {}, {11, 5, 6}},      // onto the tab (column 11)
      {"qdRight", {}, {12, 10, 5}},     // past it to column 15: pans to 10
      {"qdLeft", {}, {11, 10, 1}},      // back onto the tab, still panned
      {"qdLeft", {N(2)}, {9, 5, 4}},    // column 9 is left of 10: back to 5
      {"qdEnd", {}, {28, 25, 6}},       // the CR at column 31
      {"qdWordLeft", {}, {12, 15, 0}},  // the word after the tab, at column 15
      {"qdHome", {}, {0, 0, 0}},
  };
  Panned p;
  for (const Step& s : steps) {
    p.m.call(s.op, s.args);
    expectPlace(p, s.after, s.op);
  }
}

TEST_F(PannedWindow, VerticalMotionAimsAtTheTextColumn) {
  struct Step {
    const char* op;
    Place after;
  };
  // From column 10 of line 0, reached by qdRight so that the tracker holds
  // the window column 5: it aims at text column 10 all the same.
  const Step steps[] = {
      {"qdDown", {37, 5, 5}},  // g, column 10 after the tab of line 1
      {"qdDown", {55, 5, 2}},  // line 2 ends at column 7: its CR
      {"qdUp", {37, 5, 5}},
      {"qdUp", {10, 5, 5}},
  };
  Panned p;
  p.go(9);
  p.m.call("qdRight");
  expectPlace(p, {10, 5, 5}, "start");
  for (const Step& s : steps) {
    p.m.call(s.op);
    expectPlace(p, s.after, s.op);
  }
}

TEST_F(PannedWindow, ClicksCountBytesFromThePannedColumn) {
  struct Case {
    int row, col;
    bool placed;
    Place after;
  };
  // Panned to 5 first (the cursor on j, column 10): a click on window
  // column k of a line lands k + 5 bytes from its start, tabs counting one.
  const Case cases[] = {
      {0, 2, true, {7, 5, 2}},     // g
      {1, 0, true, {35, 5, 3}},    // e, column 8 behind the tab
      {1, 9, true, {44, 10, 7}},   // n, column 17: pans on to 10
      {2, 4, true, {55, 5, 2}},    // past the line's end: its CR
      {0, 12, false, {10, 5, 5}},  // right of the window: nothing moves
  };
  for (const Case& c : cases) {
    Panned p;
    p.go(10);
    const std::string what = "click at " + std::to_string(c.row) + "," + std::to_string(c.col);
    EXPECT_EQ(p.m.call("qdScreenGoto", {N(c.row), N(c.col)}), L(c.placed)) << what;
    expectPlace(p, c.after, what);
  }
}

TEST_F(PannedWindow, LineExtractionExpandsTabsFromTheLinesOwnStart) {
  struct Case {
    uint16_t at;
    int leftCol;
  };
  const Case cases[] = {{32, 0}, {37, 5}, {43, 10}};
  for (const Case& c : cases) {
    Panned p;
    p.go(c.at);
    const std::string what = "panned to " + std::to_string(c.leftCol);
    EXPECT_EQ(p.m->nLeftCol, c.leftCol) << what;
    EXPECT_EQ(p.m.call("qdGetLine", {L(true)}).text, "abc    defghijklmno") << what;
    EXPECT_EQ(p.m.call("qdGetLine").text, "abc\tdefghijklmno") << what;
  }
}

TEST_F(PannedWindow, RedrawShowsTabsAndMarksAtTheirTextColumns) {
  struct Case {
    const char* what;
    std::string text;
    const char* op;
    std::vector<qadrel::Value> args;
    int leftCol;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // the tab of line 1 (columns 3 to 6) starts left of the window: no mark
      {"panned to 5",
       kText,
       "qdGoto",
       {N(1), N(11)},
       5,
       {"efghij>   ", "  defghijk", "56<       ", "          "}},
      {"panned to 10",
       kText,
       "qdGoto",
       {N(1), N(15)},
       10,
       {"j>   klmno", "ghijklmno<", "          ", "          "}},
      // the end-of-text mark of the empty last line lies left of the window
      {"panned to 25", kText, "qdEnd", {}, 25, {"uvwxyz<   ", "          ", "          ", "          "}},
      {"the end-of-text mark after a tab",
       "abcdefghijkl\tm",
       "qdGoBottom",
       {},
       10,
       {"kl>  m$   ", "          ", "          ", "          "}},
  };
  for (const Case& c : cases) {
    Panned p(c.text);
    p.m->nTabFill = '>';
    p.m->nCrMark = '<';
    p.m.call("qdSetEOFMark", {S("$")});
    p.m.call(c.op, c.args);
    EXPECT_EQ(p.m->nLeftCol, c.leftCol) << c.what;
    for (int r = 0; r < 4; ++r) EXPECT_EQ(windowRow(*p.m, r), c.rows[r]) << c.what << ", row " << r;
  }
}

TEST_F(PannedWindow, BlockCellsFollowThePan) {
  struct Case {
    const char* what;
    uint16_t anchor;  // the block starts here (qdGoto, then qdBlockOn)
    uint16_t cursor;  // and the cursor goes here
    int leftCol;
    const char* colours;  // of window row 0
  };
  const Case cases[] = {
      {"inside the window", 8, 10, 5, "TTTBBTTTTT"},
      {"from left of the window", 1, 10, 5, "BBBBBTTTTT"},
      {"from a tab to column 17", 11, 14, 10, "TBBBBBBTTT"},
  };
  for (const Case& c : cases) {
    Panned p;
    p.go(c.anchor);
    p.m.call("qdBlockOn");
    p.go(c.cursor);
    EXPECT_EQ(p.m->nLeftCol, c.leftCol) << c.what;
    EXPECT_EQ(windowRowColours(*p.m, 0), c.colours) << c.what;
  }
}

TEST_F(PannedWindow, SearchPansToTheMatch) {
  struct Step {
    const char* pattern;
    bool forward;
    Place after;
  };
  const Step steps[] = {
      {"p", true, {17, 15, 5}},  // column 20
      {"e", false, {5, 5, 0}},   // back to column 5: the pan follows in steps of 5
      {"n", true, {15, 10, 8}},  // column 18
      {"g", true, {37, 10, 0}},  // column 10 of line 1: no pan
  };
  Panned p;
  for (const Step& s : steps) {
    EXPECT_EQ(p.m.call("qdSearch", {S(s.pattern), L(s.forward)}), L(true)) << s.pattern;
    expectPlace(p, s.after, s.pattern);
  }
}

TEST_F(PannedWindow, RestoredPanPositionIsKeptAndUsed) {
  Panned p;
  p.go(14);
  const std::string state = p.m.call("qdSaveMemo").text;
  const std::vector<std::string> rows = {windowRow(*p.m, 0), windowRow(*p.m, 1)};
  p.m.call("qdHome");
  ASSERT_EQ(p.m->nLeftCol, 0);
  // into the memo it came from, and into a second one with the same text
  Panned other;
  for (const Panned* q : {&p, &other}) {
    EXPECT_EQ(q->m.call("qdRestMemo", {S(state)}), N(0));
    expectPlace(*q, {14, 10, 7}, "restored");
    EXPECT_EQ(windowRow(*q->m, 0), rows[0]);
    EXPECT_EQ(windowRow(*q->m, 1), rows[1]);
    q->m.call("qdSetInsert", {L(false)});
    q->m.call("qdApplyKey", {N(9)});
    expectPlace(*q, {16, 10, 9}, "an overwrite tab after the restore");
  }
}

}  // namespace
