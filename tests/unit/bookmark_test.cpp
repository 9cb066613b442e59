// Bookmarks: setting the lowest free slot, jumping back, releasing, and how
// the slots follow the text through edits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

class Bookmarks : public ::testing::Test {
 protected:
  void SetUp() override { qadrel::setScreenSize(25, 80); }
};

// 40 lines of 9 bytes: "line 10" CR LF to "line 49" CR LF, then the empty last line.
std::string fortyLines() {
  std::string text;
  for (int i = 10; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

TEST_F(Bookmarks, SetTakesTheLowestFreeSlot) {
  ScopedMemo m("abc", 0, 0, 4, 19);
  for (int slot = 0; slot < kBookmarkCount; ++slot) {
    // The cursor goes round positions 0 to 3, and 3 is the end of the text, so a bookmark may be
    // set there too. Places repeat, yet each call must take a new slot.
    placeCursor(*m, static_cast<uint16_t>(slot % 4));
    EXPECT_EQ(m.call("qdSetBookmark").number, slot);
  }
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(m.memo), reinterpret_cast<uint8_t*>(m.memo + 1));
  // With every slot taken the answer is -1 and not an error, and the whole record must stay as it
  // was, byte for byte.
  EXPECT_EQ(m.call("qdSetBookmark").number, -1);
  EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<uint8_t*>(m.memo), reinterpret_cast<uint8_t*>(m.memo + 1)),
            before);
  // Slot 7 is freed before slot 0, so the two sets below tell the lowest free slot (0, then 7)
  // from the one freed first.
  EXPECT_TRUE(m.call("qdFreeBookmark", {N(7)}).logical);
  EXPECT_TRUE(m.call("qdFreeBookmark", {N(0)}).logical);
  EXPECT_FALSE(m.call("qdFreeBookmark", {N(0)}).logical);  // already free
  EXPECT_EQ(m.call("qdSetBookmark").number, 0);
  EXPECT_EQ(m.call("qdSetBookmark").number, 7);
  EXPECT_EQ(m.call("qdSetBookmark").number, -1);
  expectSound(*m, "all slots");
}

TEST_F(Bookmarks, SamePlaceTwiceUsesTwoSlots) {
  ScopedMemo m("abc", 0, 0, 4, 19);
  placeCursor(*m, 2);
  EXPECT_EQ(m.call("qdSetBookmark").number, 0);
  EXPECT_EQ(m.call("qdSetBookmark").number, 1);
  // Equal positions are not merged: each slot holds its own copy and can be freed alone.
  EXPECT_EQ(m->aBookmarks[0], 2);
  EXPECT_EQ(m->aBookmarks[1], 2);
}

TEST_F(Bookmarks, GotoRefusesBadSlotsAndLeavesTheCursor) {
  ScopedMemo m(fortyLines(), 0, 0, 4, 19);
  placeCursor(*m, 30);
  m.call("qdSetBookmark");  // slot 0 at 30
  // Slot 1 is set and then freed, so the cases can tell a slot that was used and released from
  // slot 5, which never held anything.
  m.call("qdSetBookmark");  // slot 1 at 30
  m.call("qdFreeBookmark", {N(1)});
  placeCursor(*m, 3);
  struct Case {
    double slot;
    const char* what;
  } cases[] = {{32, "beyond the last slot"},
               {-1, "negative"},
               {1, "free slot"},
               {5, "never set"},
               {70000, "far beyond"}};
  // A bad slot number gives a logical false and no error. The trace must be empty, so the refusal
  // comes before any traced work such as drawing. Freeing the same slots is refused in the same
  // way.
  for (const Case& c : cases) {
    qadrel::runtime::traceStart();
    Value moved = m.call("qdGotoBookmark", {N(c.slot)});
    std::vector<std::string> trace = qadrel::runtime::traceStop();
    EXPECT_EQ(moved.type, qadrel::Type::Logical) << c.what;
    EXPECT_FALSE(moved.logical) << c.what;
    EXPECT_EQ(m->nCursorPos, 3) << c.what;
    EXPECT_EQ(trace, std::vector<std::string>{}) << c.what;
    EXPECT_FALSE(m.call("qdFreeBookmark", {N(c.slot)}).logical) << c.what;
  }
  // The failed calls, freeing included, must not touch the one bookmark that is set.
  EXPECT_EQ(m->aBookmarks[0], 30);
  expectSound(*m, "refused jumps");
}

TEST_F(Bookmarks, GotoScrollsToTheMarkAndUpdatesTheTracker) {
  ScopedMemo m(fortyLines(), 0, 0, 4, 19);
  placeCursor(*m, 9 * 33 + 5);  // "line 43", on the 4
  EXPECT_EQ(m.call("qdSetBookmark").number, 0);
  placeCursor(*m, 1);
  m->nWantCol = 1;
  ASSERT_EQ(qadrel::screenRow(0).substr(0, 8), "line 10 ");
  EXPECT_TRUE(m.call("qdGotoBookmark", {N(0)}).logical);
  EXPECT_EQ(m->nCursorPos, 9 * 33 + 5);
  EXPECT_EQ(m.call("qdLinePos").number, 34);
  // The mark's line comes into view at the bottom of the five rows: 33 - 4 = 29 on top, so the
  // screen cursor is on row 4. qdLinePos counts from 1 and gives 34.
  EXPECT_EQ(m->nTopLine, 29);
  EXPECT_EQ(m->nWantCol, 5);
  EXPECT_EQ(qadrel::screenRow(4).substr(0, 8), "line 43 ");
  EXPECT_EQ(qadrel::cursorRow(), 4);
  EXPECT_EQ(qadrel::cursorCol(), 5);
  EXPECT_EQ(m->aBookmarks[0], 9 * 33 + 5);  // stays set
  m->nWantCol = kTrackerOff;
  placeCursor(*m, 0);
  EXPECT_TRUE(m.call("qdGotoBookmark", {N(0)}).logical);
  // The jump sets the wanted column only while the tracker is on. Switched off, it must stay so.
  EXPECT_EQ(m->nWantCol, kTrackerOff);
  expectSound(*m, "jumped");
}

TEST_F(Bookmarks, GotoIgnoresAMarkBeyondTheText) {
  // Only a restored state could hold such a slot; the record is set by hand.
  ScopedMemo m("abcdef", 0, 0, 4, 19);
  // The text has 6 bytes. 7 is past the end and must be refused, while 6 is the place after the
  // last byte, where the cursor may stand.
  m->aBookmarks[4] = 7;
  EXPECT_FALSE(m.call("qdGotoBookmark", {N(4)}).logical);
  EXPECT_EQ(m->nCursorPos, 0);
  m->aBookmarks[4] = 6;
  EXPECT_TRUE(m.call("qdGotoBookmark", {N(4)}).logical);
  EXPECT_EQ(m->nCursorPos, 6);
  expectSound(*m, "mark at the end");
}

// The slot keeps pointing at the same character while text is typed,
// inserted or deleted before it, stays before text inserted at its place,
// ends after a removed stretch that held it; a free slot never moves.
TEST_F(Bookmarks, FollowTheTextThroughEdits) {
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz";
  struct Case {
    const char* what;
    uint16_t mark;    // where the bookmark is set
    uint16_t cursor;  // where the edit happens
    const char* name;
    std::vector<Value> args;
    uint16_t after;  // where the bookmark is then
    char at;         // and the character it points at
  };
  // An insertion moves a mark that lies after it: 20 + 5 = 25. A mark at the very place stays at
  // 10 and then points at the new "V". Deleting 10 to 14 pulls a mark at 12 back to 10, where "f"
  // from 15 now stands. Deleting wholly before the mark gives 20 - 5 = 15.
  const Case cases[] = {
      {"five bytes inserted before it", 20, 10, "qdInsertText", {S("VWXYZ")}, 25, 'k'},
      {"text inserted at its place", 10, 10, "qdInsertText", {S("VWXYZ")}, 10, 'V'},
      {"text inserted after it", 10, 11, "qdInsertText", {S("VWXYZ")}, 10, 'a'},
      {"a key typed before it", 20, 0, "qdApplyKey", {N('!')}, 21, 'k'},
      {"a line break inserted before it", 20, 3, "qdInsertText", {S("\r\n")}, 22, 'k'},
      {"five bytes deleted around it", 12, 10, "qdDelete", {N(5)}, 10, 'f'},
      {"five bytes deleted before it", 20, 10, "qdDelete", {N(5)}, 15, 'k'},
      {"five bytes deleted from its place", 10, 10, "qdDelete", {N(5)}, 10, 'f'},
      {"a byte deleted after it", 10, 11, "qdDelete", {}, 10, 'a'},
  };
  for (const Case& c : cases) {
    ScopedMemo m(text, 0, 0, 4, 59);
    placeCursor(*m, c.mark);
    ASSERT_EQ(m.call("qdSetBookmark").number, 0) << c.what;
    // Slot 1 is set at the same place and freed at once. It must still be kNoPos after the edit,
    // so shifting may not treat the free value as a position.
    m.call("qdSetBookmark");
    m.call("qdFreeBookmark", {N(1)});
    placeCursor(*m, c.cursor);
    m.call(c.name, c.args);
    EXPECT_EQ(m->aBookmarks[0], c.after) << c.what;
    EXPECT_EQ(m->aBookmarks[1], kNoPos) << c.what;
    EXPECT_TRUE(m.call("qdGotoBookmark", {N(0)}).logical) << c.what;
    EXPECT_EQ(m->nCursorPos, c.after) << c.what;
    // The character is read from the text after the edit, which proves the mark's meaning and not
    // only its number.
    EXPECT_EQ(m.call("qdGetText").text.at(c.after), c.at) << c.what;
    expectSound(*m, c.what);
  }
}

TEST_F(Bookmarks, NewTextFreesEverySlot) {
  ScopedMemo m("abcdef", 0, 0, 4, 19);
  placeCursor(*m, 4);
  m.call("qdSetBookmark");
  m.call("qdSetBookmark");
  m.call("qdSetText", {S("xy")});
  // The old mark at 4 would lie beyond the two new bytes. That both slots went free shows in slot
  // 0 being given out again.
  EXPECT_FALSE(m.call("qdGotoBookmark", {N(0)}).logical);
  EXPECT_EQ(m.call("qdSetBookmark").number, 0);
  expectSound(*m, "new text");
}

TEST_F(Bookmarks, OperationsCheckTheirArguments) {
  ScopedMemo m("abc", 0, 0, 4, 19);
  struct Case {
    const char* name;
    std::vector<Value> args;
    int code;
  };
  // A slot of the wrong type, NIL included, is an error, unlike a number out of range, which only
  // gives false. In the last case the slot is acceptable but the handle is not, and kErrMemo is
  // reported.
  const Case cases[] = {
      {"qdSetBookmark", {}, kErrArgument},
      {"qdSetBookmark", {N(99)}, kErrMemo},
      {"qdGotoBookmark", {m.handle}, kErrArgument},
      {"qdGotoBookmark", {m.handle, S("0")}, kErrArgument},
      {"qdFreeBookmark", {m.handle, NIL()}, kErrArgument},
      {"qdFreeBookmark", {N(-3), N(0)}, kErrMemo},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    EXPECT_TRUE(qadrel::call(c.name, c.args).isNil()) << c.name;
    EXPECT_EQ(errors.codes(), std::vector<int>{c.code}) << c.name;
  }
  EXPECT_EQ(m.call("qdSetBookmark").number, 0);  // nothing was taken
}

}  // namespace
