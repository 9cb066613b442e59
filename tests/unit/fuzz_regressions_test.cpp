// What the fuzzers found, kept: each input they reported is replayed through
// the same driver and checks (fixtures in tests/fuzz/FUZZER/NAME), and each
// engine fault they led to is also pinned down by a plain case below.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/restore.h"
#include "../../fuzz/sequence.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "support.h"

using namespace testing_support;

namespace {

std::string fixture(const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "no fixture " << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

TEST(FuzzRegressions, SequenceFindingsReplayClean) {
  const char* const kFixtures[] = {
      // a deletion refused at the line limit after qdSetRight narrowed the
      // window left the line table without its end: a heap overflow followed
      "sequence/deletion-refused-after-narrowing",
      // a key refused for a full buffer after qdSetLeft widened the window
      // laid the lines out anew without a redraw: the cursor's line was stale
      "sequence/full-buffer-key-after-narrowing",
      // an empty block segment of a window left of the screen is written at a
      // negative column; it writes nothing, and the checks now say so
      "sequence/empty-block-segment-off-screen",
      // a wrap width refused after qdSetLeft narrowed the window laid the text
      // out again at the window's width without a redraw: the cursor's line
      // was stale
      "sequence/wrap-width-refused-after-narrowing",
      // a replacing block whose removal the line limit refused, after
      // qdSetRight narrowed the window, under an empty qdInsertText: the
      // lines were laid out anew with no redraw, the cursor's line was stale
      "sequence/block-replacement-refused-after-narrowing",
      // an anchor below the top, which insertions leave where it is, stood on
      // the LF of a pair once raised to the top: a block swap put the cursor
      // there
      "sequence/block-swap-onto-line-feed",
      // the undo checks recorded every cell of a window tens of thousands of
      // cells wide and high, most of them off the screen: gigabytes
      "sequence/undo-record-of-a-huge-window",
      // the undo checks compared the pan position of a window narrower than
      // its pan step, which changes with every redraw
      "sequence/undo-in-a-window-narrower-than-its-pan-step",
      // the undo checks took the screen for the memo's after a key refused for
      // a full buffer had laid the lines out anew and drawn nothing, and
      // after the screen was cleared: the undo's full redraw differed
      "sequence/undo-after-a-refused-key-drew-nothing",
      "sequence/undo-on-a-screen-cleared-since",
      // and when another memo, since destroyed, had left the hardware cursor
      "sequence/undo-with-the-cursor-left-by-another-memo",
  };
  for (const char* name : kFixtures) {
    const std::string input = fixture(name);
    fuzz::Sequence run(bytesOf(input), input.size());
    EXPECT_EQ(run.run(), "") << name << ", after the calls\n" << joined(run.log());
  }
}

TEST(FuzzRegressions, RestoreFindingsReplayClean) {
  const char* const kFixtures[] = {
      // a window one column wide with a pan step of 24929: every redraw pans
      // the other way, so a save and restore keeps all but the pan position
      "restore/pan-step-wider-than-window",
      // a tab width of 24158 put the cursor beyond column 32767, and nLeftCol
      // wrapped round to a negative number
      "restore/column-beyond-sixteen-bits",
      // a restored window 65,536 columns wide with two tabs of 32,767 columns:
      // the cursor's window column 65,533 came out as -3, left of the window
      "restore/window-wider-than-sixteen-bits",
  };
  for (const char* name : kFixtures) {
    const std::string input = fixture(name);
    EXPECT_EQ(fuzz::runRestore(bytesOf(input), input.size()), "") << name;
  }
}

TEST(FuzzRegressions, ColumnsBeyondSixteenBitsPanAsFarAsTheyCan) {
  // Blanks at a wrap point stay on their line however many: one line of
  // 40,002 columns, more than a 16-bit nLeftCol reaches.
  ScopedMemo m("a" + std::string(40000, ' ') + "b", 0, 0, 4, 79, 40002, 10);
  m.call("qdEnd");
  EXPECT_EQ(m->nLeftCol, 32765) << "the last whole pan step of 5";
  EXPECT_EQ(m->nWinCol, 79);
  m.call("qdHome");
  EXPECT_EQ(m->nLeftCol, 0);
  EXPECT_EQ(m->nWinCol, 0);
  EXPECT_EQ(qadrel::screenRow(0).substr(0, 2), "a ");
  EXPECT_EQ(memoCheck(*m), "");
}

TEST(FuzzRegressions, BlockSwapOntoAnAnchorLeftOnALineFeedRestsOnItsCR) {
  ScopedMemo m("a\r\nb", 0, 0, 4, 19);
  m.call("qdGoto", {N(2), N(1)});
  m.call("qdDropAnchor", {N(0)});  // at the b (3), below the top from now on
  m.call("qdGoTop");
  m.call("qdDropAnchor", {N(0)});
  m.call("qdApplyKey", {N('x')});  // "xa\r\nb": offset 3 is the LF now
  m.call("qdRaiseAnchor");
  ASSERT_EQ(m->aAnchorPos[0], 3);
  m.call("qdBlockSwap");
  EXPECT_EQ(m->nCursorPos, 2) << "on the CR of the pair";
  EXPECT_EQ(m->aAnchorPos[0], 1);
  EXPECT_EQ(memoCheck(*m), "");
}

// Windows wider than the 32,768 cells a 16-bit nWinCol names: the cursor
// stays on one of those cells, the window panning as one of that width would,
// and the hardware cursor lies on the cell that shows the cursor's column.
TEST(FuzzRegressions, CursorStaysInsideWindowsWiderThanSixteenBits) {
  struct Case {
    const char* what;
    int left, right;
    std::string text;
    const char* op;
    int leftCol;  // expected pan position
  };
  const Case cases[] = {
      {"32,778 columns, the line's last blank", -10, 32767, std::string(33000, ' ') + "x", "qdEnd", 235},
      {"60,001 columns, the end of a 40,001-byte line", -30000, 30000, std::string(40000, ' ') + "x",
       "qdGoBottom", 7235},
      {"65,536 columns, the end of a 65,000-byte line", -32768, 32767, std::string(65000, '.'), "qdGoBottom",
       32235},
      {"exactly 32,768 columns: no pan", -32768, -1, std::string(32767, '.'), "qdGoBottom", 0},
      {"65,536 columns, back home", -32768, 32767, std::string(65000, '.'), "qdGoTop", 0},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, c.left, 1, c.right, 65500, 10);
    m.call(c.op);
    const int width = c.right - c.left + 1;
    EXPECT_EQ(m->nLeftCol, c.leftCol) << c.what;
    EXPECT_GE(m->nWinCol, 0) << c.what;
    EXPECT_LT(m->nWinCol, std::min(width, 32768)) << c.what;
    const int column = m->nCursorPos - m->pLineTable[cursorLine(*m)];
    EXPECT_EQ(m->nLeftCol + m->nWinCol, column) << c.what << ": the cell shows the cursor's column";
    EXPECT_EQ(qadrel::cursorCol(), c.left + m->nWinCol) << c.what;
    EXPECT_EQ(memoCheck(*m), "") << c.what;
  }
}

// A memo whose text fits its line limit in a wide window but not once the
// window is narrowed: the window setters keep the old breaks, so only the next
// layout finds out.
struct NarrowedMemo {
  ScopedMemo m;
  std::string text;
  explicit NarrowedMemo(int maxLines, int buffSize = 100)
      : m("aaaa bbbb cccc dddd eeee ffff gggg", 0, 0, 4, 29, buffSize, maxLines), text(textOf()) {
    m.call("qdGoBottom");
    m.call("qdSetRight", {N(9)});
  }
  std::string textOf() const { return m.call("qdGetText").text; }
};

TEST(FuzzRegressions, EditsRefusedAfterTheWindowNarrowedKeepTheTextAndAWholeTable) {
  struct Case {
    const char* what;
    const char* op;
    std::vector<qadrel::Value> args;
  };
  const Case cases[] = {
      {"a line deleted", "qdDelLine", {}},
      {"a character deleted", "qdBackSpace", {}},
      {"a key typed", "qdApplyKey", {N('x')}},
      {"a line break typed", "qdApplyKey", {N(13)}},
      {"a string inserted", "qdInsertText", {S("x y")}},
  };
  for (const Case& c : cases) {
    NarrowedMemo n(2);
    n.m.call(c.op, c.args);
    EXPECT_EQ(n.textOf(), n.text) << c.what;
    EXPECT_EQ(memoCheck(*n.m), "") << c.what;
    n.m.call("qdGoTop");
    n.m.call("qdPageDown");
    EXPECT_EQ(memoCheck(*n.m), "") << c.what << ", then moving";
  }
}

// A key refused for lack of room still lays the lines out from the top: the
// old breaks give way to the narrower window's, and the cursor's line follows.
TEST(FuzzRegressions, KeyRefusedForAFullBufferAfterTheWindowNarrowedKeepsTheCursorsLine) {
  NarrowedMemo n(10, 34);
  EXPECT_EQ(cursorLine(*n.m), 1);
  EXPECT_EQ(n.m.call("qdApplyKey", {N('x')}).number, 0);
  EXPECT_EQ(n.textOf(), n.text);
  EXPECT_EQ(cursorLine(*n.m), 3) << "the last of four lines at the width of 9";
  EXPECT_EQ(n.m.call("qdLineCount").number, 4);
  EXPECT_EQ(memoCheck(*n.m), "");
}

TEST(FuzzRegressions, WrapWidthRefusedAfterTheWindowNarrowedGivesBackTheOldTable) {
  NarrowedMemo n(2);
  const std::vector<uint16_t> table(n.m->pLineTable, n.m->pLineTable + n.m->nMaxLines + 2);
  EXPECT_EQ(n.m.call("qdSetLineWidth", {N(1)}).number, -1);
  EXPECT_EQ(n.m->nLineWidth, 0);
  EXPECT_EQ(std::vector<uint16_t>(n.m->pLineTable, n.m->pLineTable + n.m->nMaxLines + 2), table);
  EXPECT_EQ(memoCheck(*n.m), "");
}

TEST(FuzzRegressions, BlockReplacementRefusedAfterTheWindowNarrowedLeavesTheCursorOnItsLine) {
  NarrowedMemo n(2);
  n.m.call("qdBlockOn", {N(2)});
  n.m.call("qdLeft", {N(3)});
  EXPECT_EQ(n.m.call("qdInsertText", {S("")}).number, 0);
  EXPECT_EQ(n.textOf(), n.text) << "the removal of the block was refused";
  EXPECT_EQ(memoCheck(*n.m), "");
}

TEST(FuzzRegressions, WrapWidthRefusedAfterTheWindowNarrowedLeavesTheCursorOnItsLine) {
  NarrowedMemo n(10);
  EXPECT_EQ(n.m.call("qdSetLineWidth", {N(1)}).number, -1);
  EXPECT_EQ(n.m->nLineWidth, 0);
  EXPECT_EQ(n.m.call("qdLineCount").number, 4) << "laid out at the window's width of 9";
  EXPECT_EQ(cursorLine(*n.m), 3);
  EXPECT_EQ(memoCheck(*n.m), "");
}

}  // namespace
