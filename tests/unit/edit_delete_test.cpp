// Deletion: characters with CR LF as one, counts, line ends, lines, words
// and the marked block, with the marks following and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/delete.h"
#include "edit_support.h"
#include "mark/anchor.h"
#include "memo/memo.h"

using namespace testing_support;
using namespace edit_support;
using qadrel::Value;

namespace {

class Delete : public ::testing::Test {
 protected:
  // The windows and wrap widths below count on a screen that holds them, so its size is set anew
  // for each test.
  void SetUp() override { qadrel::setScreenSize(25, 80); }
};

struct DelCase {
  const char* name;
  std::string text;
  uint16_t cursor;
  const char* op;
  std::vector<Value> args;
  std::string want;
  uint16_t cursorAfter;
  int right = 19;  // window columns 0..right; the wrap width is right
};

// Runs one operation on a fresh memo and checks its result, the text, the cursor and the soundness
// of the record. A refused deletion passes through here too: it also returns NIL, so only the
// unchanged text tells it from one that was carried out.
void runDelCase(const DelCase& c) {
  ScopedMemo m(c.text, 0, 0, 4, c.right);
  seat(m, c.cursor);
  Value result = m.call(c.op, c.args);
  EXPECT_TRUE(result.isNil()) << c.name;
  EXPECT_EQ(shown(textOf(*m)), shown(c.want)) << c.name;
  EXPECT_EQ(m->nCursorPos, c.cursorAfter) << c.name;
  expectSound(*m, c.name);
}

TEST_F(Delete, CharactersAndCountsTreatCrLfAsOne) {
  // In "ab", CR, LF, "cd" the CR is byte 2 and the LF byte 3. Counts are in bytes, and a stretch
  // is widened by one only if it would end between the two: from 2, a count of 1 and a count of 2
  // both remove the pair, while 3 takes the "c" as well. A count past the end isn't shortened: 2 +
  // 5 is beyond the length 6, so nothing goes.
  const DelCase cases[] = {
      {"backspace over a line break", "ab\r\ncd", 4, "qdBackSpace", {}, "abcd", 2},
      {"backspace a character", "abc", 2, "qdBackSpace", {}, "ac", 1},
      {"backspace at the start does nothing", "abc", 0, "qdBackSpace", {}, "abc", 0},
      {"delete on a CR takes the pair", "ab\r\ncd", 2, "qdDelete", {}, "abcd", 2},
      {"a count ending on a CR takes its LF", "ab\r\ncd", 2, "qdDelete", {N(1)}, "abcd", 2},
      {"a count of exactly the pair", "ab\r\ncd", 2, "qdDelete", {N(2)}, "abcd", 2},
      {"a count past the pair", "ab\r\ncd", 2, "qdDelete", {N(3)}, "abd", 2},
      {"a count from before the CR", "ab\r\ncd", 1, "qdDelete", {N(2)}, "acd", 1},
      {"a count inside the text", "abcdef", 2, "qdDelete", {N(3)}, "abf", 2},
      {"a count to the end", "abcdef", 2, "qdDelete", {N(4)}, "ab", 2},
      {"a count past the end is refused whole", "abcdef", 2, "qdDelete", {N(5)}, "abcdef", 2},
      {"a huge count is refused", "abcdef", 2, "qdDelete", {N(1e9)}, "abcdef", 2},
      {"delete at the end of the text", "ab", 2, "qdDelete", {}, "ab", 2},
      {"NIL count deletes a character", "abc", 1, "qdDelete", {NIL()}, "ac", 1},
  };
  for (const DelCase& c : cases) runDelCase(c);
}

TEST_F(Delete, LineEndsLinesAndWords) {
  // With wrap width 5 the first line of "aa bb cc" is "aa bb" and its blank, bytes 0 to 5, so
  // deleting from 1 leaves "a" and "cc". With false, a word deletion stops on the word's last or
  // first letter: from 4 in "one two three" it removes bytes 4 and 5 and keeps the "o" at 6.
  // Deleting the last line empties it but keeps the break before it.
  const DelCase cases[] = {
      {"to the end of the line, keeping the break", "ab\r\ncd", 0, "qdDelEOL", {}, "\r\ncd", 0},
      {"to the end of the last line", "ab\r\ncd", 4, "qdDelEOL", {}, "ab\r\n", 4},
      {"at the end of a line nothing", "ab\r\ncd", 2, "qdDelEOL", {}, "ab\r\ncd", 2},
      {"a wrapped line loses its blank too", "aa bb cc", 1, "qdDelEOL", {}, "acc", 1, 5},
      {"a middle line", "ab\r\ncd\r\nef", 5, "qdDelLine", {}, "ab\r\nef", 4},
      {"the last line keeps the break before it", "ab\r\ncd\r\nef", 8, "qdDelLine", {}, "ab\r\ncd\r\n", 8},
      {"the empty last line", "ab\r\n", 4, "qdDelLine", {}, "ab\r\n", 4},
      {"a word to the right", "one two three", 4, "qdDelWordRight", {}, "one three", 4},
      {"to the end of the word", "one two three", 4, "qdDelWordRight", {L(false)}, "one o three", 4},
      {"a word to the left", "one two three", 7, "qdDelWordLeft", {}, "one  three", 4},
      {"to the word's beginning", "one two three", 6, "qdDelWordLeft", {L(false)}, "one o three", 4},
      {"a word and a line break", "ab\r\ncd", 0, "qdDelWordRight", {}, "cd", 0},
      {"back over a line break", "ab\r\ncd", 4, "qdDelWordLeft", {}, "cd", 0},
  };
  for (const DelCase& c : cases) runDelCase(c);
}

TEST_F(Delete, EmptyDelimiterSetDeletesToTheEnds) {
  // The delimiter set isn't tied to a memo, as the call takes no handle. The old set is kept and
  // put back at the end, or later tests would find other word ends.
  Value old = qadrel::call("qdSetWordDelim", {S("")});
  ScopedMemo m("one two\r\nthree", 0, 0, 4, 19);
  seat(m, 4);
  // Without delimiters nothing ends a word, not even the line break, so this removes all from byte
  // 4 to the end of the text, and the deletion to the left then removes the rest.
  m.call("qdDelWordRight");
  EXPECT_EQ(textOf(*m), "one ");
  m.call("qdDelWordLeft");
  EXPECT_EQ(textOf(*m), "");
  expectSound(*m, "empty delimiter set");
  qadrel::call("qdSetWordDelim", {old});
}

struct BlockDel {
  const char* name;
  std::string text;
  uint16_t anchor;
  uint16_t cursor;
  int16_t type;
  std::vector<Value> args;
  std::string want;
  uint16_t cursorAfter;
  // Whether an anchor is still set afterwards. Deleting the block uses up its anchor, while a
  // deletion by count leaves it.
  bool blockAfter;
};

TEST_F(Delete, BlockDeletionByType) {
  // From 1 to 4 in "abcdef" type 0 removes bytes 1 to 3 and type 1 also byte 4. Anchor and cursor
  // may come in either order, and the cursor ends at the lower end of what was removed. At the end
  // of the text there is no far byte for type 1 to add. Type 4 widens both ends to whole lines, so
  // 1 to 5 removes the first two lines with their breaks.
  const BlockDel cases[] = {
      {"type 0", "abcdef", 1, 4, kBlockPlain, {}, "aef", 1, false},
      {"type 1 takes the far byte", "abcdef", 1, 4, kBlockInclusive, {}, "af", 1, false},
      {"type 2 deletes like type 0", "abcdef", 4, 1, kBlockReplace, {}, "aef", 1, false},
      {"type 1 to the end of the text", "abcdef", 3, 6, kBlockInclusive, {}, "abc", 3, false},
      {"type 1 ending on a CR takes its LF", "ab\r\ncd", 0, 2, kBlockInclusive, {}, "cd", 0, false},
      {"type 3 ending on a CR takes its LF",
       "x\r\nab\r\ncd",
       5,
       3,
       kBlockReplaceIncl,
       {},
       "x\r\ncd",
       3,
       false},
      {"type 4 whole lines", "ab\r\ncd\r\nef", 1, 5, kBlockLines, {}, "ef", 0, false},
      {"type 4 to the end", "ab\r\ncd\r\nef", 5, 9, kBlockLines, {}, "ab\r\n", 4, false},
      {"a count deletes at the cursor", "abcdef", 1, 4, kBlockPlain, {N(1)}, "abcdf", 4, true},
  };
  for (const BlockDel& c : cases) {
    ScopedMemo m(c.text, 0, 0, 4, 19);
    anchorAt(m, c.anchor, c.type);
    seat(m, c.cursor);
    m.call("qdDelete", c.args);
    EXPECT_EQ(shown(textOf(*m)), shown(c.want)) << c.name;
    EXPECT_EQ(m->nCursorPos, c.cursorAfter) << c.name;
    EXPECT_EQ(m->aAnchorPos[0] != kNoPos, c.blockAfter) << c.name;
    expectSound(*m, c.name);
  }
}

TEST_F(Delete, MarksFollowABlockDeletion) {
  // The newest anchor is in slot 0, so the block runs from 2 to the cursor at 6 and four bytes go.
  // Bookmark 1 lies before it and stays, 4 lies inside and falls to the start 2, 8 moves back to
  // 4. The older anchor moves from 7 to 3 and up into slot 0 with its own type.
  ScopedMemo m("0123456789", 0, 0, 4, 19);
  anchorAt(m, 7, kBlockInclusive);
  anchorAt(m, 2, kBlockPlain);
  setBookmarks(m, {1, 4, 8});
  seat(m, 6);
  m.call("qdDelete");
  EXPECT_EQ(textOf(*m), "016789");
  EXPECT_EQ(bookmarksOf(*m, 3), (std::vector<uint16_t>{1, 2, 4}));
  EXPECT_EQ(m->aAnchorPos[0], 3) << "the older anchor is the block's anchor now";
  EXPECT_EQ(m->aAnchorType[0], kBlockInclusive);
  EXPECT_EQ(m->aAnchorPos[1], kNoPos);
  expectSound(*m, "marks after block deletion");
}

TEST_F(Delete, DeletionThatWouldExceedTheLineLimitIsTakenBack) {
  // Wrap width 4, two lines: " ab" CR LF "cde". Without the line break the
  // word "abcde" no longer fits beside the blank and takes two lines itself.
  struct Case {
    const char* name;
    uint16_t cursor;
    const char* op;
    std::vector<Value> args;
    // Start of the block, or -1 for a case without one.
    int16_t anchor;
  };
  // All four remove the same two bytes, the CR at 3 and the LF at 4, each by another way in. The
  // joined text would take three lines, the blank, "abcd" and "e", where two are allowed.
  const Case cases[] = {
      {"the line break", 3, "qdDelete", {}, -1},
      {"backspace over it", 5, "qdBackSpace", {}, -1},
      {"a count", 3, "qdDelete", {N(2)}, -1},
      {"a block", 5, "qdDelete", {}, 3},
  };
  for (const Case& c : cases) {
    ScopedMemo m(" ab\r\ncde", 0, 0, 4, 4, 1000, 2);
    if (c.anchor >= 0) anchorAt(m, static_cast<uint16_t>(c.anchor), kBlockPlain);
    // One bookmark before the break, one on its LF and one after it. The one on the LF matters
    // most: a removal moves it to 3, and from there its old place can't be worked out by adding
    // the length back, so the marks must be restored as they were.
    setBookmarks(m, {4, 7, 1});
    seat(m, c.cursor);
    m.call(c.op, c.args);
    EXPECT_EQ(textOf(*m), " ab\r\ncde") << c.name;
    EXPECT_EQ(m->nCursorPos, c.cursor) << c.name;
    EXPECT_EQ(bookmarksOf(*m, 3), (std::vector<uint16_t>{4, 7, 1})) << c.name;
    EXPECT_EQ(m->aAnchorPos[0], c.anchor >= 0 ? c.anchor : kNoPos) << c.name;
    expectSound(*m, c.name);
  }
}

TEST_F(Delete, WithTheHistoryOffTheLineLimitTakesADeletionBackToo) {
  // The same text as above: the history keeps no copy of the removed bytes,
  // so the deletion puts back a copy of its own.
  for (int16_t anchor : {-1, 3}) {
    ScopedMemo m(" ab\r\ncde", 0, 0, 4, 4, 1000, 2);
    // Set before the deletion, so that the bytes to put back can't come from the history.
    m.call("qdSetUndo", {N(0)});
    if (anchor >= 0) anchorAt(m, static_cast<uint16_t>(anchor), kBlockPlain);
    seat(m, 5);
    // Both ways remove bytes 3 and 4: the block from its anchor at 3 up to the cursor, the
    // backspace by taking the pair before the cursor.
    m.call(anchor >= 0 ? "qdDelete" : "qdBackSpace");
    EXPECT_EQ(textOf(*m), " ab\r\ncde") << "anchor " << anchor;
    EXPECT_EQ(m->nCursorPos, 5) << "anchor " << anchor;
    expectSound(*m, "history off");
  }
}

TEST_F(Delete, AnchorAtTheEndStaysInsideTheText) {
  ScopedMemo m("abcdef", 0, 0, 4, 19);
  // An anchor may stand at the text length, one beyond the last byte. When the text shrinks from 6
  // to 5 bytes it has to come back with it, or it would point outside the text.
  anchorAt(m, 6, kBlockPlain);
  seat(m, 5);
  m.call("qdDelete", {N(1)});
  EXPECT_EQ(m->aAnchorPos[0], 5);
  expectSound(*m, "anchor at the end");
  // Anchor and cursor are both at 5 now, so the block is empty. Deleting it removes no byte but
  // still takes the anchor away.
  m.call("qdDelete");
  EXPECT_EQ(textOf(*m), "abcde");
  EXPECT_EQ(m->aAnchorPos[0], kNoPos);
  expectSound(*m, "empty block deleted");
}

TEST_F(Delete, ChangedFlagAndRedrawOfRefusalsAndEmptyStretches) {
  struct Case {
    const char* name;
    std::string text;
    uint16_t cursor;
    const char* op;
    std::vector<Value> args;
    int16_t changed;
    bool painted;
  };
  // The changed flag and the repaint don't follow from the text, which stays the same in every
  // case. A count of 0 and the empty last line go through the splice and set the flag, a count
  // past the end is refused but still repaints, and the others return with neither.
  const Case cases[] = {
      {"a count of 0 reaches the splice", "abc", 1, "qdDelete", {N(0)}, 1, true},
      {"a count past the end", "abc", 1, "qdDelete", {N(3)}, 0, true},
      {"backspace at the start", "abc", 0, "qdBackSpace", {}, 0, false},
      {"line end at the end of a line", "ab\r\ncd", 2, "qdDelEOL", {}, 0, false},
      {"word right at the end of the text", "ab", 2, "qdDelWordRight", {}, 0, false},
      {"word left at the start", "ab", 0, "qdDelWordLeft", {}, 0, false},
      {"the empty last line", "ab\r\n", 4, "qdDelLine", {}, 1, true},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 4, 19);
    seat(m, c.cursor);
    Traced t = callTraced(m, c.op, c.args);
    EXPECT_EQ(textOf(*m), c.text) << c.name;
    EXPECT_EQ(m->lChanged, c.changed) << c.name;
    EXPECT_EQ(t.painted(), c.painted) << c.name;
    expectSound(*m, c.name);
  }
}

TEST_F(Delete, ArgumentErrorsDeleteNothing) {
  // Collects the errors of all six calls, so the codes below are in the order of the calls.
  ErrorCapture errors;
  ScopedMemo m("abc", 0, 0, 4, 19);
  seat(m, 1);
  EXPECT_TRUE(m.call("qdDelete", {N(-1)}).isNil());
  EXPECT_TRUE(m.call("qdDelete", {S("x")}).isNil());
  EXPECT_TRUE(m.call("qdDelWordRight", {N(1)}).isNil());
  EXPECT_TRUE(m.call("qdDelWordLeft", {S("x")}).isNil());
  // 200 is a number but no memo has it, which gives 7233. A missing handle, as in the next call,
  // is an argument error, 7202, like the wrong types and the negative count above.
  EXPECT_TRUE(qadrel::call("qdBackSpace", {N(200)}).isNil());
  EXPECT_TRUE(qadrel::call("qdDelEOL", {}).isNil());
  EXPECT_EQ(errors.codes(), (std::vector<int>{7202, 7202, 7202, 7202, 7233, 7202}));
  // Stops the test if the count differs, because the lines below index into the list.
  ASSERT_EQ(errors.errors.size(), 6u);
  EXPECT_EQ(errors.errors[0].operation, "QDDELETE");
  // Operation names are cut to ten characters: qdDelWordRight is reported as QDDELWORDR and
  // qdBackSpace as QDBACKSPAC, while QDDELETE fits.
  EXPECT_EQ(errors.errors[2].operation, "QDDELWORDR");
  EXPECT_EQ(errors.errors[4].operation, "QDBACKSPAC");
  EXPECT_EQ(textOf(*m), "abc");
  EXPECT_EQ(m->lChanged, 0);
}

TEST_F(Delete, DeletionRepaintsTheWholeWindowEvenWhenNoBreakMoves) {
  ScopedMemo m(eightLetterWords(65000), 0, 0, 9, 19, 65500, 5000);
  seat(m, 18 * 2000 + 1);
  Traced t = callTraced(m, "qdDelete");
  EXPECT_EQ(t.rows.size(), 10u) << "the layout of a removal asks for the whole window";
  // Measured against a redraw of the same memo instead of a fixed number, because the painting
  // allocates too.
  EXPECT_EQ(t.allocations, rowRedrawTraced(m).allocations) << "deleting allocates nothing beyond the redraw";
  EXPECT_EQ(callTraced(m, "qdBackSpace").rows.size(), 10u);
  expectSound(*m, "two characters");

  seat(m, 18 * 2000 - 1);  // the blank that ends line 1999: removing it rewraps
  EXPECT_EQ(callTraced(m, "qdDelete").rows.size(), 10u);
  expectSound(*m, "rewrapped");
  EXPECT_EQ(callTraced(m, "qdDelete", {N(40)}).rows.size(), 10u);
  EXPECT_EQ(callTraced(m, "qdDelete", {N(0)}).rows.size(), 1u) << "nothing removed: the cursor's row alone";
}

TEST_F(Delete, BlockFarAboveTheWindowKeepsTheTableWhole) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += "line " + std::to_string(k) + "\r\n";
  ScopedMemo m(text, 0, 0, 4, 19);
  anchorAt(m, 3, kBlockPlain);
  seat(m, static_cast<uint16_t>(text.find("line 30")));
  // The test is only of use if the window has scrolled, so that the block starts well above its
  // top line.
  ASSERT_GT(m->nTopLine, 20);
  m.call("qdDelete");
  EXPECT_EQ(textOf(*m).substr(0, 10), "linline 30");
  EXPECT_EQ(m->nCursorPos, 3);
  // The top line was above 20, and the line it showed is now gone. The window has to come up to
  // the first line, where the cursor is.
  EXPECT_EQ(m->nTopLine, 0);
  expectSound(*m, "block above the window");
  // A second edit works on the line table that the large removal left, so an entry not brought up
  // to date would show here. It removes the "n" at byte 2.
  m.call("qdBackSpace");
  EXPECT_EQ(textOf(*m).substr(0, 10), "liline 30\r");
  expectSound(*m, "backspace after it");
}

}  // namespace
