// The splice primitive and the rules by which bookmarks and anchors follow
// an insertion, a removal and the undo of an insertion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/splice.h"
#include "edit_support.h"
#include "memo/layout.h"
#include "memo/memo.h"

using namespace testing_support;
using namespace edit_support;

namespace {

// Runs one splice on the locked text and lays the lines out again, so that
// the record is whole for the check that follows.
uint16_t splice(const ScopedMemo& m, uint16_t del, uint16_t ins, const char* source, uint16_t pos) {
  // The text is reached through the lock, so the splice and the layout both run before vmUnlock.
  uint8_t* text = static_cast<uint8_t*>(vmLock(m->hText));
  uint16_t result = spliceText(*m, del, ins, text, reinterpret_cast<const uint8_t*>(source), pos);
  layout(*m, text, 0);
  vmUnlock(m->hText);
  return result;
}

TEST(Splice, RemovesOpensAndCutsToTheRoom) {
  struct Case {
    uint16_t capacity;
    uint16_t del;
    uint16_t ins;
    const char* source;
    uint16_t pos;
    const char* want;
    // The size of the net change in length, without its sign: 2 bytes out and 3 in give 1, and so
    // do 3 out and 2 in.
    uint16_t result;
  };
  // The room is the capacity less the text that remains after the removal. A full buffer of 6 that
  // loses one byte takes just the X of "XYZ", a net change of 0.
  const Case cases[] = {
      {100, 2, 0, nullptr, 1, "adef", 2},
      {8, 0, 3, "xyz", 6, "abcdefxy", 2},  // the room cuts the insertion
      {100, 2, 3, "XYZ", 0, "XYZcdef", 1},
      {100, 3, 2, "XY", 0, "XYdef", 1},
      {100, 0, 0, nullptr, 3, "abcdef", 0},
      {100, 9, 0, nullptr, 0, "", 6},    // a count beyond the text is cut to its length
      {6, 0, 2, "xy", 3, "abcdef", 0},   // full buffer: nothing goes in
      {6, 1, 3, "XYZ", 0, "Xbcdef", 0},  // the room is what the removal freed
  };
  for (const Case& c : cases) {
    ScopedMemo m("abcdef", 0, 0, 4, 19, c.capacity);
    std::string context = "del " + std::to_string(c.del) + " ins " + std::to_string(c.ins) + " at " +
                          std::to_string(c.pos) + " cap " + std::to_string(c.capacity);
    EXPECT_EQ(splice(m, c.del, c.ins, c.source, c.pos), c.result) << context;
    EXPECT_EQ(textOf(*m), c.want) << context;
    EXPECT_EQ(m->lChanged, 1) << context << ": every splice marks the memo changed";
    expectSound(*m, context);
  }
}

TEST(Splice, OpensRoomWithoutSourceForTheCallerToFill) {
  ScopedMemo m("abcdef", 0, 0, 4, 19);
  uint8_t* text = static_cast<uint8_t*>(vmLock(m->hText));
  EXPECT_EQ(spliceText(*m, 0, 2, text, nullptr, 2), 2);
  EXPECT_EQ(m->nTextLen, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text) + 4, 4), "cdef");
  // Without a source the splice only moves the tail, here from 2 to 4. The two bytes opened are
  // filled before the layout, which reads the text.
  text[2] = 'X';
  text[3] = 'Y';
  layout(*m, text, 0);
  vmUnlock(m->hText);
  EXPECT_EQ(textOf(*m), "abXYcdef");
  expectSound(*m, "room opened");
}

TEST(SpliceDeath, StretchOutsideTheTextEndsTheProgram) {
  ScopedMemo m("abcdef", 0, 0, 4, 19);
  // A count of 9 is cut to the text length 6, as in the table above, but from position 1 even 6
  // bytes reach past the end. The second call inserts at 7, behind the end at 6. Each runs in a
  // child process, so this memo survives.
  EXPECT_EXIT(splice(m, 9, 0, nullptr, 1), ::testing::ExitedWithCode(3), "16156");
  EXPECT_EXIT(splice(m, 0, 1, "x", 7), ::testing::ExitedWithCode(3), "16157");
}

// A memo of 40 bytes of text with the cursor at pos and the given marks.
struct Marked {
  ScopedMemo m{std::string(40, 'x'), 0, 0, 4, 19, 65000};
  Marked(uint16_t pos, const std::vector<uint16_t>& bookmarks, const std::vector<uint16_t>& anchors) {
    setBookmarks(m, bookmarks);
    // Dropped from last to first, so that anchors[0] becomes the top anchor and the list reads in
    // the order of aAnchorPos.
    for (size_t i = anchors.size(); i-- > 0;) anchorAt(m, anchors[i], kBlockPlain);
    m->nCursorPos = pos;
  }
  std::vector<uint16_t> anchors() const {
    std::vector<uint16_t> out;
    for (uint16_t a : m->aAnchorPos) out.push_back(a);
    return out;
  }
};

constexpr uint16_t F = kNoPos;

TEST(PositionRules, RemovalPullsMarksBackButNotBeforeTheStart) {
  Marked k(4, {5, 10, 20, 4, F}, {12, 3});
  // Bytes 4 to 11 go. Bookmark 20 moves to 12, while 5 and 10 would fall before the cursor and
  // stop at 4; an unused slot stays unused.
  followRemoval(*k.m, 8);
  EXPECT_EQ(bookmarksOf(*k.m, 5), (std::vector<uint16_t>{4, 4, 12, 4, F}));
  EXPECT_EQ(k.anchors(), (std::vector<uint16_t>{4, 3, F, F, F, F, F, F}));

  Marked a(2, {}, {12, 3});
  followRemoval(*a.m, 5);
  EXPECT_EQ(a.anchors(), (std::vector<uint16_t>{7, 2, F, F, F, F, F, F})) << "every anchor in use moves";
}

TEST(PositionRules, InsertionMovesWhatLiesAfterThePoint) {
  Marked k(7, {7, 8, 3}, {9, 20});
  followInsertion(*k.m, 3);
  EXPECT_EQ(bookmarksOf(*k.m, 3), (std::vector<uint16_t>{7, 11, 3})) << "a bookmark at the point stays";
  EXPECT_EQ(k.anchors()[0], 12);
  EXPECT_EQ(k.anchors()[1], 20) << "deeper anchors stay on insertion";

  Marked atPoint(7, {}, {7});
  followInsertion(*atPoint.m, 3);
  EXPECT_EQ(atPoint.anchors()[0], 7) << "text typed at the anchor goes after it";
}

TEST(PositionRules, UndoOfAnInsertionPutsEveryMarkBack) {
  Marked k(8, {8, 9, 15, 2}, {9, 20});
  followInsertion(*k.m, 2);
  EXPECT_EQ(k.anchors()[0], 11);
  // The cursor is still at the insertion point, 8. Only the top anchor goes back, 11 to 9;
  // followRemoval would also have pulled the deeper one from 20 to 18.
  followUndo(*k.m, 2);
  EXPECT_EQ(bookmarksOf(*k.m, 4), (std::vector<uint16_t>{8, 9, 15, 2}));
  EXPECT_EQ(k.anchors()[0], 9);
  EXPECT_EQ(k.anchors()[1], 20);

  Marked before(8, {}, {5});
  followInsertion(*before.m, 2);
  followUndo(*before.m, 2);
  EXPECT_EQ(before.anchors()[0], 5) << "an anchor the insertion left alone stays";
}

TEST(PositionRules, BookmarksFollowShiftsBeyondSixteenBits) {
  Marked k(10, {11, 40}, {});
  // 40000 does not fit a signed 16-bit number, so the shift must be carried in a wider type.
  shiftBookmarks(*k.m, 40000);
  EXPECT_EQ(bookmarksOf(*k.m, 2), (std::vector<uint16_t>{40011, 40040}));
  shiftBookmarks(*k.m, -40000);
  EXPECT_EQ(bookmarksOf(*k.m, 2), (std::vector<uint16_t>{11, 40}));
}

TEST(WholePairs, StretchEndingOnACrTakesItsLf) {
  ScopedMemo m("ab\r\ncd\r\n", 0, 0, 4, 19);
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(m->hText));
  struct Case {
    uint32_t pos;
    uint32_t count;
    uint32_t want;
  };
  // From 0 a count of 3 ends on the CR at 2 and grows to 4, while 2 ends on the b and stays. A
  // start at the end of the text, 8, returns its count unchanged.
  const Case cases[] = {{0, 3, 4}, {2, 1, 2}, {0, 2, 2}, {2, 2, 2}, {6, 1, 2}, {0, 8, 8}, {8, 9, 9}};
  for (const Case& c : cases) {
    EXPECT_EQ(wholePairs(*m, text, c.pos, c.count), c.want) << c.pos << " + " << c.count;
  }
  vmUnlock(m->hText);
}

TEST(CursorLine, SeatingNamesTheLineHoldingTheCursorWithoutScrolling) {
  ScopedMemo m("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng", 0, 0, 1, 19);
  seat(m, 18);  // line 6, window of two rows: top line 5
  ASSERT_EQ(m->nTopLine, 5);
  m->nCursorPos = 3;  // line 1, no redraw
  seatCursorLine(*m);
  EXPECT_EQ(m->nTopLine, 5);
  EXPECT_EQ(cursorLine(*m), 1);
  m->nCursorPos = 19;
  seatCursorLine(*m);
  EXPECT_EQ(cursorLine(*m), 6) << "the end of the text is on the last line";
  expectSound(*m, "seated");
}

}  // namespace
