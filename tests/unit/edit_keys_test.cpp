// Typing: insertion and overwriting, Enter and Tab, the buffer and line
// limits, replacement of a marked block, insert mode, and how much of the
// window a keystroke repaints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/keys.h"
#include "edit_support.h"
#include "mark/anchor.h"
#include "memo/memo.h"

using namespace testing_support;
using namespace edit_support;
using qadrel::Value;

namespace {

// Feeds single keys to qdApplyKey and checks what they did to the text, the cursor, the marks, the
// changed flag and the screen. Plain keys and the two limits go through runKeyCase, which plays a
// KeyCase on a fresh memo; tests with anchors or several keys build their own. Insert mode, tab
// width and marks are set before the key is sent, since its effect depends on them. The fixture
// sets the screen size before each test.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override { qadrel::setScreenSize(25, 80); }
};

struct KeyCase {
  const char* name;
  std::string text;
  uint16_t cursor;
  bool insert;
  int key;
  std::string want;
  uint16_t cursorAfter;
  // Bytes inserted (2 for Enter), 1 for an overwritten byte or a cursor move of whatever length, 0
  // when nothing could be done, -1 when the edit was taken back at the line limit.
  int result;
  int buffSize = 1000;
  int maxLines = 100;
  int right = 19;  // window columns 0..right; the wrap width is right
};

// Creates the memo of a case with the cursor seated, the tab width 4 and the
// case's mode.
struct KeyMemo {
  ScopedMemo m;
  explicit KeyMemo(const KeyCase& c) : m(c.text, 0, 0, 4, c.right, c.buffSize, c.maxLines) {
    m->nTabWidth = 4;
    m->lInsert = c.insert ? 1 : 0;
    seat(m, c.cursor);
  }
};

// Runs the case through QDAPPLYKEY and checks text, cursor, result and the
// record, its line table a full layout also after overwrite typing.
void runKeyCase(const KeyCase& c) {
  KeyMemo k(c);
  Value result = k.m.call("qdApplyKey", {N(c.key)});
  EXPECT_EQ(result.number, c.result) << c.name;
  EXPECT_EQ(shown(textOf(*k.m)), shown(c.want)) << c.name;
  EXPECT_EQ(k.m->nCursorPos, c.cursorAfter) << c.name;
  expectSound(*k.m, c.name);
}

TEST_F(Keys, InsertOverwriteEnterAndTab) {
  // With tab width 4 the stops of an overwrite Tab are columns 3 and 7, counted from 0. It stops
  // earlier behind a TAB byte or on a CR. Overwrite Enter goes from 1 to 4, past the CR LF, and
  // reports 1 for the move; at the very end of the text it inserts a CR LF instead. Overwriting on
  // a CR inserts in front of it, so the line break survives.
  const KeyCase cases[] = {
      {"insert a byte", "ab", 1, true, 'X', "aXb", 2, 1},
      {"Enter inserts CR LF", "ab", 1, true, 13, "a\r\nb", 3, 2},
      {"Tab in insert mode inserts a TAB", "ab", 1, true, 9, "a\tb", 2, 1},
      {"key 0 is a byte like any other", "ab", 2, true, 0, std::string("ab\0", 3), 3, 1},
      {"overwrite replaces the byte", "ab", 0, false, 'X', "Xb", 1, 1},
      {"overwrite on a CR inserts before it", "ab\r\ncd", 2, false, 'X', "abX\r\ncd", 3, 1},
      {"overwrite at the end inserts", "ab", 2, false, 'X', "abX", 3, 1},
      {"overwrite Enter goes to the next line", "ab\r\ncd", 1, false, 13, "ab\r\ncd", 4, 1},
      {"overwrite Enter on a CR goes to the next line", "ab\r\ncd", 2, false, 13, "ab\r\ncd", 4, 1},
      {"overwrite Enter on the last line does nothing", "ab\r\ncd", 5, false, 13, "ab\r\ncd", 5, 0},
      {"overwrite Enter at the end inserts CR LF", "ab\r\ncd", 6, false, 13, "ab\r\ncd\r\n", 8, 2},
      {"overwrite Tab to the first stop", "abcdefgh", 0, false, 9, "abcdefgh", 3, 1},
      {"overwrite Tab from a stop to the next", "abcdefgh", 3, false, 9, "abcdefgh", 7, 1},
      {"overwrite Tab stops after a TAB", "a\tbc", 0, false, 9, "a\tbc", 2, 1},
      {"overwrite Tab stops on a CR", "ab\r\ncd", 0, false, 9, "ab\r\ncd", 2, 1},
      {"overwrite Tab at the end does nothing", "ab", 2, false, 9, "ab", 2, 0},
      {"overwrite Tab on a CR does nothing", "ab\r\ncd", 2, false, 9, "ab\r\ncd", 2, 0},
  };
  for (const KeyCase& c : cases) runKeyCase(c);
}

TEST_F(Keys, BufferAndLineLimitsRefuseOrTakeBack) {
  // Missing room gives 0: Enter needs two bytes, so 4 bytes in a buffer of 5 take an X but no
  // Enter. Too many lines give -1, because the key goes in and is then taken out again. At wrap
  // width 3 with one line, "abc" still fits and "abcd" does not.
  const KeyCase cases[] = {
      {"full buffer refuses a key", "abcd", 4, true, 'X', "abcd", 4, 0, 4},
      {"full buffer refuses overwriting at the end", "abcd", 4, false, 'X', "abcd", 4, 0, 4},
      {"one byte of room takes a key", "abcd", 2, true, 'X', "abXcd", 3, 1, 5},
      {"one byte of room refuses Enter", "abcd", 2, true, 13, "abcd", 2, 0, 5},
      {"overwriting in a full buffer needs no room", "abcd", 1, false, 'X', "aXcd", 2, 1, 4},
      {"Enter past the line limit is taken back", "a\r\nb", 4, true, 13, "a\r\nb", 4, -1, 1000, 2},
      {"a wrap past the line limit is taken back", "abc", 3, true, 'd', "abc", 3, -1, 1000, 1, 3},
      {"a key filling the last allowed line stays", "ab", 2, true, 'c', "abc", 3, 1, 1000, 1, 3},
  };
  for (const KeyCase& c : cases) runKeyCase(c);
}

std::vector<uint16_t> tableOf(const Memo& memo) {
  std::vector<uint16_t> table;
  // The line starts are followed by the text length and then kNoPos; the bound ends the loop after
  // nMaxLines + 2 entries if no kNoPos comes first.
  for (uint32_t i = 0; i < memo.nMaxLines + 2u && memo.pLineTable[i] != kNoPos; ++i)
    table.push_back(memo.pLineTable[i]);
  return table;
}

// Overwrite typing lays nothing out: the breaks stay until the next layout,
// which then lays the whole text out at once (and takes its own edit back
// when the text has come to need more lines than allowed).
TEST_F(Keys, OverwriteTypingKeepsTheBreaksUntilTheNextLayout) {
  {
    ScopedMemo m("aaa bbb", 0, 0, 4, 3, 1000, 5);  // wrap width 3: "aaa ", "bbb"
    m->lInsert = 0;
    seat(m, 3);
    EXPECT_EQ(m.call("qdApplyKey", {N('x')}).number, 1);
    EXPECT_EQ(textOf(*m), "aaaxbbb");
    EXPECT_EQ(tableOf(*m), (std::vector<uint16_t>{0, 4, 7})) << "the old breaks stay";
    EXPECT_EQ(qadrel::screenRow(0).substr(0, 4), "aaax");
    expectSound(*m, "overwritten blank");
    m->lInsert = 1;
    m.call("qdGoBottom");
    EXPECT_EQ(m.call("qdApplyKey", {N('c')}).number, 1);
    // The c makes "aaaxbbbc", one word of 8 bytes cut into pieces of 3: starts at 0, 3 and 6, and
    // the end at 8.
    EXPECT_EQ(tableOf(*m), (std::vector<uint16_t>{0, 3, 6, 8})) << "the next layout re-wraps everything";
    expectSound(*m, "typed after it");
  }
  {
    ScopedMemo m("aaa bbb", 0, 0, 4, 3, 1000, 2);
    m->lInsert = 0;
    seat(m, 3);
    EXPECT_EQ(m.call("qdApplyKey", {N('x')}).number, 1);
    m->lInsert = 1;
    m.call("qdGoBottom");
    EXPECT_EQ(m.call("qdApplyKey", {N('c')}).number, -1) << "three lines of three would be needed";
    // Only the c is taken out. The x typed earlier stays, although at wrap width 3 the seven bytes
    // left would need three lines themselves.
    EXPECT_EQ(textOf(*m), "aaaxbbb");
    expectSound(*m, "taken back over the limit");
  }
}

TEST_F(Keys, OverwriteMovingToTheNextLineRepaintsTheLineLeft) {
  ScopedMemo m("abcdef", 0, 0, 4, 3);  // wrap width 3: "abc", "def"
  m->lInsert = 0;
  seat(m, 2);
  // The X replaces the c at 2 and the cursor steps to 3, the start of the second line. Repainting
  // just the cursor's new row would leave the old c on row 0.
  Traced t = callTraced(m, "qdApplyKey", {N('X')});
  EXPECT_EQ(m->nCursorPos, 3);
  EXPECT_EQ(cursorLine(*m), 1);
  EXPECT_TRUE(t.rows.count(0)) << "the X is on the row the cursor left";
  EXPECT_EQ(qadrel::screenRow(0).substr(0, 3), "abX");
  expectSound(*m, "overwrite at a line's end");
}

TEST_F(Keys, ChangedFlagFollowsWhatTheKeyDid) {
  struct Case {
    KeyCase key;
    int16_t changed;
  };
  // The flag tells whether the key acted, not whether the text differs: cursor moves by Tab and
  // Enter set it, and so does an Enter that was put in and taken out. A key refused for room and a
  // Tab with nowhere to go leave it 0.
  const Case cases[] = {
      {{"inserted", "ab", 1, true, 'X', "", 0, 0}, 1},
      {{"overwritten", "ab", 1, false, 'X', "", 0, 0}, 1},
      {{"Tab move in overwrite mode", "abcd", 0, false, 9, "", 0, 0}, 1},
      {{"Enter move in overwrite mode", "ab\r\ncd", 0, false, 13, "", 0, 0}, 1},
      {{"taken back at the line limit", "a\r\nb", 4, true, 13, "", 0, 0, 1000, 2}, 1},
      {{"no room", "abcd", 4, true, 'X', "", 0, 0, 4}, 0},
      {{"Tab that cannot move", "ab", 2, false, 9, "", 0, 0}, 0},
  };
  for (const Case& c : cases) {
    KeyMemo k(c.key);
    k.m.call("qdApplyKey", {N(c.key.key)});
    EXPECT_EQ(k.m->lChanged, c.changed) << c.key.name;
    expectSound(*k.m, c.key.name);
  }
}

TEST_F(Keys, RefusedCodesChangeAndDrawNothing) {
  ScopedMemo m("ab", 0, 0, 4, 19);
  seat(m, 1);
  // 10 is the LF and 141 the soft return byte, 0x8d. The others lie outside a byte and have to be
  // refused before any narrowing: 256 would become 0 and 70000 would become 112, both ordinary
  // keys.
  for (int key : {10, 141, 256, -1, 70000}) {
    Traced t = callTraced(m, "qdApplyKey", {N(key)});
    EXPECT_EQ(t.result.number, -2) << key;
    EXPECT_FALSE(t.painted()) << key;
    EXPECT_EQ(textOf(*m), "ab") << key;
    EXPECT_EQ(m->nCursorPos, 1) << key;
    EXPECT_EQ(m->lChanged, 0) << key;
  }
  expectSound(*m, "refused keys");
}

TEST_F(Keys, ArgumentErrorsSetNoResult) {
  ErrorCapture errors;
  ScopedMemo m("ab", 0, 0, 4, 19);
  EXPECT_TRUE(m.call("qdApplyKey").isNil());
  EXPECT_TRUE(m.call("qdApplyKey", {S("x")}).isNil());
  EXPECT_TRUE(qadrel::call("qdApplyKey", {N(200), N(65)}).isNil());
  EXPECT_TRUE(m.call("qdSetInsert", {N(1)}).isNil());
  EXPECT_EQ(errors.codes(), (std::vector<int>{7202, 7202, 7233, 7202}));
  ASSERT_FALSE(errors.errors.empty());
  EXPECT_EQ(errors.errors[0].operation, "QDAPPLYKEY");
  EXPECT_EQ(errors.errors[3].operation, "QDSETINSER");
  EXPECT_EQ(textOf(*m), "ab");
}

TEST_F(Keys, InsertModeIsReadAndSetWithoutDrawing) {
  ScopedMemo m("ab", 0, 0, 4, 19);
  struct Step {
    std::vector<Value> args;
    bool before;
    int16_t after;
  };
  // The steps share one memo, which starts in insert mode. A call returns the mode from before it,
  // so L(false) still answers true and the next call answers false; no argument and NIL only read.
  const Step steps[] = {
      {{}, true, 1}, {{L(false)}, true, 0}, {{}, false, 0}, {{NIL()}, false, 0}, {{L(true)}, false, 1}};
  for (const Step& s : steps) {
    Traced t = callTraced(m, "qdSetInsert", s.args);
    EXPECT_EQ(t.result.type, qadrel::Type::Logical);
    EXPECT_EQ(t.result.logical, s.before);
    EXPECT_EQ(m->lInsert, s.after);
    EXPECT_FALSE(t.painted());
  }
}

// Block replacement: 'abcdef' with an anchor at 1 and the cursor at 4 unless
// the case says otherwise.
struct BlockCase {
  const char* name;
  std::string text;
  uint16_t anchor;
  uint16_t cursor;
  int16_t type;
  bool insert;
  int key;
  std::string want;
  uint16_t cursorAfter;
  int result;
  bool blockAfter;
  int buffSize = 1000;
  int maxLines = 100;
};

TEST_F(Keys, TypingReplacesBlocksOfTheReplacingKinds) {
  // The block runs from the lower to the higher of anchor and cursor. Type 2 on 1 and 4 removes
  // bcd and gives "aXef"; type 3 takes the e too and gives "aXf". The key then acts at the block's
  // start: an overwrite X on "aef" replaces the e, and an overwrite Tab goes from column 1 to 3,
  // the end.
  const BlockCase cases[] = {
      {"type 2 is replaced", "abcdef", 1, 4, kBlockReplace, true, 'X', "aXef", 2, 1, false},
      {"type 3 takes the far byte too", "abcdef", 1, 4, kBlockReplaceIncl, true, 'X', "aXf", 2, 1, false},
      {"anchor after the cursor", "abcdef", 4, 1, kBlockReplace, true, 'X', "aXef", 2, 1, false},
      {"type 0 stays and the key goes in", "abcdef", 1, 4, kBlockPlain, true, 'X', "abcdXef", 5, 1, true},
      {"type 1 stays and the key goes in", "abcdef", 1, 4, kBlockInclusive, true, 'X', "abcdXef", 5, 1, true},
      {"type 3 ending on a CR takes its LF", "ab\r\ncd", 0, 2, kBlockReplaceIncl, true, 'X', "Xcd", 1, 1,
       false},
      {"type 3 from a CR anchor takes its LF", "ab\r\ncd", 2, 1, kBlockReplaceIncl, true, 'X', "aXcd", 2, 1,
       false},
      {"empty type 2 block", "abcdef", 3, 3, kBlockReplace, true, 'X', "abcXdef", 4, 1, false},
      {"replaced before a key refused for room", "abcdef", 1, 2, kBlockReplace, true, 13, "acdef", 1, 0,
       false, 6},
      {"replaced before a key taken back", "abcdef", 1, 3, kBlockReplace, true, 13, "adef", 1, -1, false,
       1000, 1},
      {"replaced before an overwrite", "abcdef", 1, 4, kBlockReplace, false, 'X', "aXf", 2, 1, false},
      {"replaced before an overwrite Tab", "abcdef", 1, 4, kBlockReplace, false, 9, "aef", 3, 1, false},
  };
  for (const BlockCase& c : cases) {
    ScopedMemo m(c.text, 0, 0, 4, 19, c.buffSize, c.maxLines);
    m->nTabWidth = 4;
    m->lInsert = c.insert ? 1 : 0;
    anchorAt(m, c.anchor, c.type);
    seat(m, c.cursor);
    // A replaced block does not come back when the key itself fails. With 6 bytes in a buffer of
    // 6, removing b frees one byte, too little for Enter, so "acdef" stays with result 0. On a
    // one-line memo Enter is taken back with -1 and "adef" stays.
    EXPECT_EQ(m.call("qdApplyKey", {N(c.key)}).number, c.result) << c.name;
    EXPECT_EQ(shown(textOf(*m)), shown(c.want)) << c.name;
    EXPECT_EQ(m->nCursorPos, c.cursorAfter) << c.name;
    EXPECT_EQ(m->aAnchorPos[0] != kNoPos, c.blockAfter) << c.name;
    expectSound(*m, c.name);
  }
}

TEST_F(Keys, BlockWhoseRemovalWouldExceedTheLineLimitStays) {
  // Wrap width 4, two lines: " ab" CR LF "cde". Without the line break the
  // word "abcde" no longer fits beside the blank and takes two lines itself.
  ScopedMemo m(" ab\r\ncde", 0, 0, 4, 4, 1000, 2);
  anchorAt(m, 3, kBlockReplace);
  // Removing the CR LF at 3 and 4 would move these to 3 and 5, so finding the old values
  // afterwards shows that no removal stuck.
  setBookmarks(m, {4, 7});
  seat(m, 5);
  EXPECT_EQ(m.call("qdApplyKey", {N('X')}).number, -1);
  EXPECT_EQ(textOf(*m), " ab\r\ncde");
  EXPECT_EQ(m->nCursorPos, 5);
  EXPECT_EQ(m->aAnchorPos[0], 3);
  EXPECT_EQ(m->aAnchorType[0], kBlockReplace);
  EXPECT_EQ(bookmarksOf(*m, 2), (std::vector<uint16_t>{4, 7}));
  expectSound(*m, "block kept");
}

TEST_F(Keys, MarksFollowABlockReplacement) {
  ScopedMemo m("abcdefghij", 0, 0, 4, 19);
  anchorAt(m, 9, kBlockPlain);        // deeper anchor, on the j
  anchorAt(m, 2, kBlockReplaceIncl);  // the block c..f
  setBookmarks(m, {0, 2, 5, 8});
  seat(m, 5);
  EXPECT_EQ(m.call("qdApplyKey", {N('X')}).number, 1);
  EXPECT_EQ(textOf(*m), "abXghij");
  EXPECT_EQ(bookmarksOf(*m, 4), (std::vector<uint16_t>{0, 2, 2, 5})) << "inside the block: to its start";
  // The anchor on the j goes from 9 to 5 with the four bytes removed and to 6 with the X. An
  // insertion moves the top anchor alone, so the block's anchor has to be gone before the key goes
  // in.
  EXPECT_EQ(m->aAnchorPos[0], 6) << "the deeper anchor is the top now and still on the j";
  EXPECT_EQ(m->aAnchorType[0], kBlockPlain);
  EXPECT_EQ(m->aAnchorPos[1], kNoPos);
  expectSound(*m, "marks after replacement");
}

TEST_F(Keys, BookmarksMoveWithTheTypedKey) {
  ScopedMemo m("abcdef", 0, 0, 4, 19);
  setBookmarks(m, {3, 2});
  seat(m, 2);
  m.call("qdApplyKey", {N('X')});
  EXPECT_EQ(bookmarksOf(*m, 2), (std::vector<uint16_t>{4, 2}));
  m.call("qdApplyKey", {N(13)});
  EXPECT_EQ(bookmarksOf(*m, 2), (std::vector<uint16_t>{6, 2}));
  expectSound(*m, "bookmarks");
}

// Eight lines "L0" CR LF ... "L7"; line k starts at offset 4k.
const std::string kEightLines = "L0\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7";

TEST_F(Keys, AfterAReplacementTheCursorsLineIsCurrent) {
  // A block from the 1 of L1 to the 6 of L6 in a three-row window scrolled
  // down to L6: after the replacement the cursor is on the second line.
  ScopedMemo m(kEightLines, 0, 0, 2, 19);
  anchorAt(m, 5, kBlockReplace);
  seat(m, 25);
  ASSERT_GT(m->nTopLine, 1);
  EXPECT_EQ(m.call("qdApplyKey", {N('X')}).number, 1);
  EXPECT_EQ(textOf(*m), "L0\r\nLX6\r\nL7");
  EXPECT_EQ(m->nCursorPos, 6);
  expectSound(*m, "insert after a replacement");

  ScopedMemo over(kEightLines, 0, 0, 2, 19);
  over->lInsert = 0;
  anchorAt(over, 5, kBlockReplace);
  seat(over, 25);
  EXPECT_EQ(over.call("qdApplyKey", {N(13)}).number, 1) << "Enter moves from the block's line";
  EXPECT_EQ(textOf(*over), "L0\r\nL6\r\nL7");
  EXPECT_EQ(over->nCursorPos, 8);
  expectSound(*over, "overwrite Enter after a replacement");
}

TEST_F(Keys, OverwriteTabAfterAReplacementCountsFromTheBlocksColumn) {
  ScopedMemo m("abcdefgh\r\nabcdefgh", 0, 0, 4, 19);
  m->nTabWidth = 4;
  m->lInsert = 0;
  anchorAt(m, 1, kBlockReplace);
  seat(m, 12);  // column 2 of line 1
  // The block from 1 to 11 joins the lines and the cursor lands in column 1, two short of the stop
  // at 3. A step counted from the old column 2 would be one byte and end at 2.
  EXPECT_EQ(m.call("qdApplyKey", {N(9)}).number, 1);
  EXPECT_EQ(textOf(*m), "acdefgh");
  EXPECT_EQ(m->nCursorPos, 3) << "from column 1 the stop is at column 3";
  expectSound(*m, "Tab after a replacement");
}

TEST_F(Keys, ColumnTrackerTakesTheNewColumn) {
  ScopedMemo m("abc\r\ndef", 0, 0, 4, 19);
  seat(m, 1);
  m.call("qdApplyKey", {N('X')});
  EXPECT_EQ(m->nWinCol, 2);
  EXPECT_EQ(m->nWantCol, 2);
  m->nWantCol = kTrackerOff;
  m.call("qdApplyKey", {N('Y')});
  EXPECT_EQ(m->nWantCol, kTrackerOff);
  expectSound(*m, "tracker");
}

// Every layout asks for the whole window, so a keystroke that inserts
// repaints every row (rows the host wrote over come back too), while an
// overwrite that stays on its line repaints the cursor's row alone.
TEST_F(Keys, InsertingRepaintsTheWindowAndOverwritingTheRow) {
  ScopedMemo m(eightLetterWords(65000), 0, 0, 9, 19, 65500, 5000);
  seat(m, 18 * 2000 + 1);  // column 1 of line 2000, on the window's bottom row
  const int row = m->nWinRow;
  // Row 0 is not the cursor's row, so the text written here disappears only if more than that row
  // is painted.
  qadrel::writeAt(0, 0, "scribble", qadrel::standardColour());
  Traced t = callTraced(m, "qdApplyKey", {N('x')});
  EXPECT_EQ(t.result.number, 1);
  EXPECT_EQ(t.rows.size(), 10u);
  EXPECT_NE(qadrel::screenRow(0).substr(0, 8), "scribble");
  EXPECT_EQ(t.allocations, rowRedrawTraced(m).allocations) << "typing allocates nothing beyond the redraw";
  expectSound(*m, "one letter");

  m->lInsert = 0;
  Traced over = callTraced(m, "qdApplyKey", {N('y')});
  EXPECT_EQ(over.rows, (std::set<int>{row}));
  expectSound(*m, "overwritten");
  // Keeps what the row repaint left on the screen; the forced full redraw has to paint the same,
  // or some row was stale.
  std::vector<std::string> painted = screenRows(0, 9);
  m->lRedrawAll = 1;
  memoRedraw(*m);
  EXPECT_EQ(painted, screenRows(0, 9)) << "the row alone brought the screen up to date";
}

}  // namespace
