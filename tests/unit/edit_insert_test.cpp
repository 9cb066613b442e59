// Strings into a memo: insertion at the cursor with its buffer cut and its
// halving fallback at the line limit, and replacement of the whole text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/insert.h"
#include "edit_support.h"
#include "mark/anchor.h"
#include "memo/memo.h"

using namespace testing_support;
using namespace edit_support;
using qadrel::Value;

namespace {

// Drives qdInsertText and qdSetText on small memos and compares the text, the cursor, the marks,
// the changed flag and the painting with worked results. A test builds a ScopedMemo, places
// anchors and bookmarks, seats the cursor and then makes the call, because the call takes the
// insertion point and the block from that state. The editing tests finish with expectSound on the
// record. The fixture sets the screen size before each test.
class Insert : public ::testing::Test {
 protected:
  void SetUp() override { qadrel::setScreenSize(25, 80); }
};

struct InsCase {
  const char* name;
  std::string text;
  uint16_t cursor;
  std::string insert;
  std::string want;
  uint16_t cursorAfter;
  // Bytes that went in, counted after normalisation: x LF y is three bytes but gives 4, as x CR LF
  // y.
  int result;
  int buffSize = 1000;
  int maxLines = 100;
  int right = 19;  // window columns 0..right; the wrap width is right
};

TEST_F(Insert, StringsGoInNormalisedAndCutToTheRoom) {
  // The string is normalised first and cut to the room second. In a buffer of 10 holding 8 bytes,
  // "12" of "12345" goes in. In a buffer of 4 holding "ab", x LF y has become x CR LF y, and the
  // two bytes of room take the x and the CR without the LF.
  const InsCase cases[] = {
      {"in the middle", "ab", 1, "XYZ", "aXYZb", 4, 3},
      {"a lone LF becomes CR LF", "", 0, "x\ny", "x\r\ny", 4, 4},
      {"a soft return becomes a blank", "", 0, "a\x8d\nb", "a b", 3, 3},
      {"NUL bytes are ordinary", "ab", 2, std::string("\0z", 2), std::string("ab\0z", 4), 4, 2},
      {"the room cuts the string", "abcdefgh", 8, "12345", "abcdefgh12", 10, 2, 10},
      {"a cut may end on a CR", "ab", 2, "x\ny", "abx\r", 4, 2, 4},
      {"an empty string", "ab", 1, "", "ab", 1, 0},
      {"a full buffer", "ab", 1, "XYZ", "ab", 1, 0, 2},
  };
  for (const InsCase& c : cases) {
    ScopedMemo m(c.text, 0, 0, 4, c.right, c.buffSize, c.maxLines);
    seat(m, c.cursor);
    Traced t = callTraced(m, "qdInsertText", {S(c.insert)});
    EXPECT_EQ(t.result.type, qadrel::Type::Numeric) << c.name;
    EXPECT_EQ(t.result.number, c.result) << c.name;
    EXPECT_EQ(shown(textOf(*m)), shown(c.want)) << c.name;
    EXPECT_EQ(m->nCursorPos, c.cursorAfter) << c.name;
    EXPECT_EQ(t.painted(), c.result > 0) << c.name << ": drawn only when something went in";
    EXPECT_EQ(m->lChanged, c.result > 0 ? 1 : 0) << c.name;
    expectSound(*m, c.name);
  }
}

TEST_F(Insert, LineLimitKeepsTheLongestLeadingPartFoundByHalving) {
  // With three lines allowed, "a" CR LF "b" CR LF "c" is 1+2+1+2+1 = 7 bytes, and another CR LF
  // would open a fourth line. At wrap width 3 with two lines, 6 of the 10 letters stay. A CR LF
  // refused by a one-line memo gives 0 and not 1, so no lone CR is left behind.
  const InsCase cases[] = {
      {"whole lines", "x", 1, "a\r\nb\r\nc\r\nd", "xa\r\nb\r\nc", 8, 7, 1000, 3},
      {"lines made by normalisation", "x", 1, "a\nb\rc\nd", "xa\r\nb\r\nc", 8, 7, 1000, 3},
      {"wrapped lines", "", 0, "abcdefghij", "abcdef", 6, 6, 1000, 2, 3},
      {"in front of text that stays", "xEND", 1, "a\r\nb\r\nc\r\nd", "xa\r\nb\r\ncEND", 8, 7, 1000, 3},
      {"a line break into a full memo", "abc", 3, "\r\n", "abc", 3, 0, 1000, 1},
      {"nothing fits", "abc", 1, "\r\n\r\n", "abc", 1, 0, 1000, 1},
  };
  for (const InsCase& c : cases) {
    ScopedMemo m(c.text, 0, 0, 4, c.right, c.buffSize, c.maxLines);
    seat(m, c.cursor);
    EXPECT_EQ(m.call("qdInsertText", {S(c.insert)}).number, c.result) << c.name;
    EXPECT_EQ(shown(textOf(*m)), shown(c.want)) << c.name;
    EXPECT_EQ(m->nCursorPos, c.cursorAfter) << c.name;
    // Unlike the full buffer above, a result of 0 comes with the flag set here, since text was
    // spliced in before the line limit turned it away.
    EXPECT_EQ(m->lChanged, 1) << c.name << ": the splices mark the memo changed";
    expectSound(*m, c.name);
  }
}

TEST_F(Insert, MarksMoveByWhatTheFallbackKept) {
  ScopedMemo m("xEND", 0, 0, 4, 19, 1000, 3);
  anchorAt(m, 0, kBlockPlain);  // deeper anchor
  anchorAt(m, 2, kBlockPlain);  // top anchor, on the N
  setBookmarks(m, {3, 1, 0});
  seat(m, 1);
  EXPECT_EQ(m.call("qdInsertText", {S("a\r\nb\r\nc\r\nd")}).number, 7);
  EXPECT_EQ(bookmarksOf(*m, 3), (std::vector<uint16_t>{10, 1, 0}));
  // The top anchor goes from 2 to 9, by the 7 bytes kept; following the whole string of 10 would
  // have put it at 12.
  EXPECT_EQ(m->aAnchorPos[0], 9);
  EXPECT_EQ(m->aAnchorPos[1], 0);
  expectSound(*m, "marks after the fallback");
}

TEST_F(Insert, InsertionReplacesBlocksOfTheReplacingKinds) {
  struct Case {
    const char* name;
    int16_t type;
    std::string insert;
    std::string want;
    uint16_t cursorAfter;
    int result;
    bool blockAfter;
    bool painted;
  };
  // The anchor is at 1 and the cursor at 3. Type 2 removes bc, type 3 also the d under the cursor,
  // and the string goes in at the block's start. The result counts inserted bytes alone, so the
  // empty string gives 0 though the block is gone.
  const Case cases[] = {
      {"type 3", kBlockReplaceIncl, "XY", "aXYef", 3, 2, false, true},
      {"type 3 with an empty string", kBlockReplaceIncl, "", "aef", 1, 0, false, false},
      {"type 2", kBlockReplace, "XY", "aXYdef", 3, 2, false, true},
      {"type 0 stays", kBlockPlain, "XY", "abcXYdef", 5, 2, true, true},
  };
  for (const Case& c : cases) {
    ScopedMemo m("abcdef", 0, 0, 4, 19);
    anchorAt(m, 1, c.type);
    seat(m, 3);
    Traced t = callTraced(m, "qdInsertText", {S(c.insert)});
    EXPECT_EQ(t.result.number, c.result) << c.name;
    EXPECT_EQ(textOf(*m), c.want) << c.name;
    EXPECT_EQ(m->nCursorPos, c.cursorAfter) << c.name;
    EXPECT_EQ(m->aAnchorPos[0] != kNoPos, c.blockAfter) << c.name;
    EXPECT_EQ(t.painted(), c.painted) << c.name;
    expectSound(*m, c.name);
  }
}

TEST_F(Insert, ReplacedBlockEndingOnACrTakesItsLf) {
  ScopedMemo m("ab\r\ncd", 0, 0, 4, 19);
  // The inclusive block covers a, b and the CR at 2. Removing just those would leave an LF without
  // its CR, so four bytes go and "cd" remains.
  anchorAt(m, 2, kBlockReplaceIncl);
  seat(m, 0);
  EXPECT_EQ(m.call("qdInsertText", {S("X")}).number, 1);
  EXPECT_EQ(textOf(*m), "Xcd");
  expectSound(*m, "block to a CR");
}

TEST_F(Insert, BlockWhoseRemovalWouldExceedTheLineLimitStays) {
  ScopedMemo m(" ab\r\ncde", 0, 0, 4, 4, 1000, 2);  // see the same case for typing
  anchorAt(m, 3, kBlockReplace);
  seat(m, 5);
  Traced t = callTraced(m, "qdInsertText", {S("X")});
  EXPECT_EQ(t.result.number, 0);
  EXPECT_FALSE(t.painted());
  EXPECT_EQ(textOf(*m), " ab\r\ncde");
  EXPECT_EQ(m->aAnchorPos[0], 3);
  EXPECT_EQ(m->nCursorPos, 5);
  expectSound(*m, "block kept");
}

TEST_F(Insert, BookmarkAfterTheCursorMovesByTheInsertion) {
  ScopedMemo m("abcdef", 0, 0, 4, 19);
  setBookmarks(m, {5, 2});
  seat(m, 2);
  m.call("qdInsertText", {S("123")});
  EXPECT_EQ(bookmarksOf(*m, 2), (std::vector<uint16_t>{8, 2}));
  expectSound(*m, "bookmarks");
}

TEST_F(Insert, SetTextResetsThePositionState) {
  std::string text;
  for (int k = 0; k < 30; ++k) text += "line " + std::to_string(k) + "\r\n";
  ScopedMemo m(text, 0, 0, 4, 19);
  m->lInsert = 0;
  m->nTabWidth = 8;
  m.call("qdInsertText", {S("x")});
  setBookmarks(m, {3, 40});
  anchorAt(m, 5, kBlockReplace);
  anchorAt(m, 2, kBlockPlain);
  seat(m, m->nTextLen);
  ASSERT_GT(m->nTopLine, 0);
  Value result = m.call("qdSetText", {S("hello")});
  EXPECT_EQ(result.type, qadrel::Type::Logical);
  EXPECT_TRUE(result.logical);
  EXPECT_EQ(textOf(*m), "hello");
  EXPECT_EQ(m->nCursorPos, 0);
  EXPECT_EQ(m->nTopLine, 0);
  EXPECT_EQ(m->nWinRow, 0);
  EXPECT_EQ(m->nWinCol, 0);
  EXPECT_EQ(m->lChanged, 0);
  for (int i = 0; i < kBookmarkCount; ++i) EXPECT_EQ(m->aBookmarks[i], kNoPos) << i;
  for (int i = 0; i < kAnchorCount; ++i) {
    EXPECT_EQ(m->aAnchorPos[i], kNoPos) << i;
    EXPECT_EQ(m->aAnchorType[i], -1) << i;
  }
  EXPECT_EQ(m->lInsert, 0) << "the insert mode is left alone";
  EXPECT_EQ(m->nTabWidth, 8);
  EXPECT_EQ(qadrel::screenRow(0).substr(0, 6), "hello\x04");
  expectSound(*m, "set text");
}

TEST_F(Insert, SetTextCutsToTheBufferAndTheLineLimit) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
    // The logical result, false when something was cut. Normalisation is no loss, so a soft return
    // turned into a blank still gives true.
    bool whole;
    int buffSize = 1000;
    int maxLines = 100;
  };
  const Case cases[] = {
      {"fits", "hello", "hello", true},
      {"empty", "", "", true},
      {"normalised", "a\nb\x8d\nc", "a\r\nb c", true},
      {"longer than the buffer", "hello", "hell", false, 4},
      {"more lines than allowed", "a\r\nb\r\nc", "a\r\nb", false, 1000, 2},
      {"exactly the buffer", "hell", "hell", true, 4},
  };
  for (const Case& c : cases) {
    ScopedMemo m("old text", 0, 0, 4, 19, c.buffSize, c.maxLines);
    Value result = m.call("qdSetText", {S(c.text)});
    EXPECT_EQ(result.logical, c.whole) << c.name;
    EXPECT_EQ(shown(textOf(*m)), shown(c.want)) << c.name;
    expectSound(*m, c.name);
  }
}

TEST_F(Insert, ArgumentErrorsSetNoResult) {
  ErrorCapture errors;
  ScopedMemo m("ab", 0, 0, 4, 19);
  EXPECT_TRUE(m.call("qdInsertText").isNil());
  EXPECT_TRUE(m.call("qdInsertText", {N(5)}).isNil());
  EXPECT_TRUE(m.call("qdSetText", {NIL()}).isNil());
  // Names the memo number directly. The string is a valid argument, so the unknown memo is what
  // gets reported, as 7233 instead of 7202.
  EXPECT_TRUE(qadrel::call("qdSetText", {N(200), S("x")}).isNil());
  EXPECT_EQ(errors.codes(), (std::vector<int>{7202, 7202, 7202, 7233}));
  ASSERT_EQ(errors.errors.size(), 4u);
  // Operation names are cut to ten characters, so qdInsertText appears as QDINSERTTE.
  EXPECT_EQ(errors.errors[0].operation, "QDINSERTTE");
  EXPECT_EQ(errors.errors[2].operation, "QDSETTEXT");
  EXPECT_EQ(textOf(*m), "ab");
}

}  // namespace
