// Creating memos from host arguments, the ways creation is refused, handles,
// and destruction giving everything back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/host.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// What the host's memory bookkeeping holds, to show that nothing was kept.
struct Holdings {
  // Both counts are read when the object is made, so a Holdings is a snapshot: one made before the
  // calls is compared with a fresh Holdings{} made after them.
  size_t allocations = qadrel::runtime::liveAllocations();
  size_t segments = qadrel::runtime::liveSegments();
  bool operator==(const Holdings&) const = default;
};

// Builds the nine arguments in the order of the host call. The text is a Value and not a string,
// so that a case can pass one of the wrong type, and the display flag is left NIL.
std::vector<Value> createArgs(double top, double left, double bottom, double right, Value text,
                              double buffSize, double maxLines) {
  return {N(top),      N(left),     N(bottom), N(right),    std::move(text),
          N(buffSize), N(maxLines), NIL(),     S("W/N,N/W")};
}

// The text of a memo, read the way the engine reads it.
std::string textOf(const Memo& memo) {
  // The text sits behind a handle and has an address only while it is locked. The copy goes by
  // nTextLen, so a zero byte in the text doesn't end it, and the unlock has to follow because
  // destroying a memo with its text locked ends the program.
  const char* bytes = static_cast<const char*>(vmLock(memo.hText));
  std::string text(bytes, memo.nTextLen);
  vmUnlock(memo.hText);
  return text;
}

// Copies the eight raw bytes into the type that EXPECT_EQ can compare as a whole.
qadrel::Colour colourOf(const ColourPair& pair) {
  qadrel::Colour colour;
  std::copy(pair.bytes, pair.bytes + 8, colour.begin());
  return colour;
}

// The bytes of a record, to show it unchanged.
std::vector<uint8_t> bytesOf(const Memo& memo) {
  // The image covers the whole record, pointers and handles included, so two equal images show
  // that no field changed, even one that no test names.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&memo);
  return std::vector<uint8_t>(p, p + sizeof memo);
}

class Create : public ::testing::Test {
 protected:
  void SetUp() override { qadrel::setScreenSize(25, 80); }
  // Lifts the limit of 0 that one test sets. Doing it here instead of in that test means that a
  // failed assertion can't leave the following tests without memory.
  void TearDown() override { qadrel::runtime::vmSetLimit(qadrel::runtime::kNoVmLimit); }
};

// Each refusal must raise exactly one error under the operation's name, give the expected result
// and leave the allocation and segment counts as they were.
TEST_F(Create, RefusesBadArgumentsAndKeepsNothing) {
  struct Case {
    const char* what;
    std::vector<Value> args;
    int error;      // 0: none
    bool minusOne;  // result -1, else NIL
  };
  // Some numbers are chosen because they would pass if cut to 16 bits before the range test: 70000
  // - 65536 is 4464, a valid buffer size, and 98301 - 65536 is 32765, the highest line limit
  // allowed. 65501 and 32766 are one above their limits. The case with rows 5 to 4 and buffer size
  // 0 breaks two rules at once, and its error shows which is tested first.
  const Case cases[] = {
      {"no text", {N(0), N(0), N(4), N(19)}, kErrArgument, false},
      {"numeric text", createArgs(0, 0, 4, 19, N(5), 100, 10), kErrArgument, false},
      {"display flag of the wrong type",
       {N(0), N(0), N(4), N(19), S("x"), N(100), N(10), S("yes"), S("W/N")},
       kErrArgument,
       false},
      {"colours not a string",
       {N(0), N(0), N(4), N(19), S("x"), N(100), N(10), NIL(), N(7)},
       kErrArgument,
       false},
      {"top below bottom", createArgs(5, 0, 4, 19, S("x"), 100, 10), kErrCoordinates, false},
      {"left beyond right", createArgs(0, 20, 4, 19, S("x"), 100, 10), kErrCoordinates, false},
      {"negative rows out of order", createArgs(-1, 0, -2, 19, S("x"), 100, 10), kErrCoordinates, false},
      {"order is tested before the buffer size", createArgs(5, 0, 4, 19, S("x"), 0, 10), kErrCoordinates,
       false},
      {"buffer size 0", createArgs(0, 0, 4, 19, S("x"), 0, 10), kErrArgument, true},
      {"buffer size 65501", createArgs(0, 0, 4, 19, S("x"), 65501, 10), kErrArgument, true},
      {"buffer size 70000", createArgs(0, 0, 4, 19, S("x"), 70000, 10), kErrArgument, true},
      {"buffer size -5", createArgs(0, 0, 4, 19, S("x"), -5, 10), kErrArgument, true},
      {"line limit 0", createArgs(0, 0, 4, 19, S("x"), 100, 0), kErrArgument, true},
      {"line limit 32766", createArgs(0, 0, 4, 19, S("x"), 100, 32766), kErrArgument, true},
      {"line limit 98301", createArgs(0, 0, 4, 19, S("x"), 100, 98301), kErrArgument, true},
      {"negative line limit", createArgs(0, 0, 4, 19, S("x"), 100, -1), kErrArgument, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Holdings before;
    ErrorCapture capture;
    Value result = qadrel::call("qdCreate", c.args);
    EXPECT_EQ(capture.codes(), std::vector<int>{c.error});
    for (const qadrel::ErrorInfo& e : capture.errors) EXPECT_EQ(e.operation, "QDCREATE");
    // The error code alone doesn't tell the refusals apart: a wrong type and a size out of range
    // both raise kErrArgument, but the first returns NIL and the second -1.
    if (c.minusOne) {
      EXPECT_EQ(result, N(-1));
    } else {
      EXPECT_TRUE(result.isNil());
    }
    // A new snapshot is taken here, so anything create acquired before it refused must have been
    // released by now.
    EXPECT_EQ(Holdings{}, before);
  }
}

TEST_F(Create, AcceptsTheLimitsAndASingleCellWindow) {
  ErrorCapture capture;
  // Corners are inclusive, so rows 3 to 3 and columns 7 to 7 make a window of one cell. It is
  // combined with the highest buffer size and line limit that are accepted.
  ScopedMemo largest("abc", 3, 7, 3, 7, 65500, 32765);
  ASSERT_NE(largest.memo, nullptr);
  EXPECT_EQ(largest->nBuffSize, 65500);
  EXPECT_EQ(largest->nMaxLines, 32765);
  // The other end of both ranges: a buffer of one byte and one line, which leaves only the "a" of
  // "abc".
  ScopedMemo smallest("abc", 0, 0, 4, 19, 1, 1);
  ASSERT_NE(smallest.memo, nullptr);
  EXPECT_EQ(textOf(*smallest), "a");
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(memoCheck(*largest), "");
  EXPECT_EQ(memoCheck(*smallest), "");
}

TEST_F(Create, WithoutATextBufferReturnsMinusOneWithoutAnError) {
  Holdings before;
  ErrorCapture capture;
  // With no memory to be had, the text buffer can't be allocated although every argument is valid.
  // The caller sees only the -1, whereas a size out of range gives -1 together with an error.
  qadrel::runtime::vmSetLimit(0);
  Value result = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("text"), 1000, 100));
  EXPECT_EQ(result, N(-1));
  EXPECT_TRUE(capture.errors.empty());
  EXPECT_EQ(Holdings{}, before);
}

TEST_F(Create, FillsTheRecordWithItsStartingValues) {
  // The text has a bare line feed, and the buffer size, line limit and corners all differ, so that
  // values stored in each other's fields would show.
  ScopedMemo m("one\ntwo", 2, 3, 6, 22, 500, 50, "W+/B,N/W");
  ASSERT_NE(m.memo, nullptr);
  const Memo& memo = *m;
  EXPECT_EQ(memo.nTop, 2);
  EXPECT_EQ(memo.nLeft, 3);
  EXPECT_EQ(memo.nBottom, 6);
  EXPECT_EQ(memo.nRight, 22);
  EXPECT_EQ(memo.nLineWidth, 0);
  EXPECT_EQ(memo.nCursorPos, 0);
  EXPECT_EQ(memo.nWantCol, 0);
  EXPECT_EQ(memo.nEofMark, 4);
  EXPECT_EQ(memo.nCrMark, 32);
  EXPECT_EQ(memo.nTabFill, 32);
  EXPECT_EQ(memo.nBuffSize, 500);
  EXPECT_EQ(memo.nMaxLines, 50);
  // The seven bytes passed in become eight, because the bare LF is stored as CR LF.
  EXPECT_EQ(memo.nTextLen, 8);
  EXPECT_EQ(textOf(memo), "one\r\ntwo");
  EXPECT_EQ(memo.lChanged, 0);
  EXPECT_EQ(memo.lInsert, 1);
  EXPECT_EQ(memo.nTabWidth, 4);
  EXPECT_EQ(memo.nPanCols, 5);
  EXPECT_EQ(memo.nLeftCol, 0);
  EXPECT_EQ(memo.nTopLine, 0);
  EXPECT_EQ(memo.lRedrawAll, 0) << "the first redraw painted";
  EXPECT_EQ(memo.nDispCount, 0);
  for (uint16_t bookmark : memo.aBookmarks) EXPECT_EQ(bookmark, kNoPos);
  for (int i = 0; i < kAnchorCount; ++i) {
    EXPECT_EQ(memo.aAnchorPos[i], kNoPos);
    EXPECT_EQ(memo.aAnchorType[i], -1);
  }
  // The table has two entries more than the line limit, here 50 + 2 = 52. Entry 1 is 5 because
  // "one" and its CR LF take bytes 0 to 4, entry 2 is the text length 8 that closes the last line,
  // and the entries after it hold kNoPos.
  std::vector<uint16_t> table(memo.pLineTable, memo.pLineTable + memo.nMaxLines + 2);
  std::vector<uint16_t> expected(52, kNoPos);
  expected[0] = 0;
  expected[1] = 5;
  expected[2] = 8;
  EXPECT_EQ(table, expected);
  EXPECT_EQ(memoCheck(memo), "");
}

TEST_F(Create, CutsTheTextAtTheBufferAndThenAtTheLineLimit) {
  ScopedMemo longer("abcdefghij", 0, 0, 4, 19, 6, 10);
  EXPECT_EQ(textOf(*longer), "abcdef");
  // Two lines are allowed, so the break that would open a third goes along with the "c". In the
  // table the lines start at 0 and 3, the end of the text follows at 4, and the next entry is
  // unused.
  ScopedMemo lines("a\r\nb\r\nc", 0, 0, 4, 19, 100, 2);
  EXPECT_EQ(textOf(*lines), "a\r\nb");
  EXPECT_EQ(lines->pLineTable[0], 0);
  EXPECT_EQ(lines->pLineTable[1], 3);
  EXPECT_EQ(lines->pLineTable[2], 4);
  EXPECT_EQ(lines->pLineTable[3], kNoPos);
  // The cut counts stored bytes: with its LF widened the text is "ab", CR, LF, "cd", and three
  // bytes of that end between CR and LF.
  ScopedMemo cutPair("ab\ncd", 0, 0, 4, 19, 3, 10);
  EXPECT_EQ(textOf(*cutPair), "ab\r") << "a line end cut in half keeps its CR";
  // The length is passed because a string built from the literal alone would stop at the zero
  // byte.
  ScopedMemo nul(std::string("a\0b", 3), 0, 0, 4, 19, 100, 10);
  EXPECT_EQ(textOf(*nul), std::string("a\0b", 3));
  for (const ScopedMemo* m : {&longer, &lines, &cutPair, &nul}) EXPECT_EQ(memoCheck(**m), "");
}

TEST_F(Create, ReadsTheFirstTwoColourPartsOfAtMostFifteenCharacters) {
  using qadrel::Colour;
  // Bytes 0 to 2 are the foreground's red, green and blue, byte 3 holds its flags, here 0x20 for
  // the "+", and bytes 4 to 6 are the background.
  const Colour kBrightOnBlue{255, 255, 255, 0x20, 0, 0, 255, 0};
  const Colour kBlackOnWhite{0, 0, 0, 0, 255, 255, 255, 0};
  const Colour kBlackOnBlue{0, 0, 0, 0, 0, 0, 255, 0};
  const Colour kZero{};
  struct Case {
    const char* colours;
    Colour text;
    Colour block;
  };
  // A missing or empty part gives a record of zeros, and parts after the second are ignored. In
  // the padded cases a "+" read beyond the limit would show as 0x20 in byte 3, and a "/W" as 255
  // in the background bytes.
  const Case cases[] = {
      {"W+/B,N/W", kBrightOnBlue, kBlackOnWhite},
      {"W+/B", kBrightOnBlue, kZero},
      {"", kZero, kZero},
      {"W+/B,N/W,,,R+/B", kBrightOnBlue, kBlackOnWhite},
      {",N/W", kZero, kBlackOnWhite},
      // Only the first 15 characters of a part are read: the "+" of the
      // first part below is its 16th, the "/W" in the next one starts at the 16th.
      {"             /W+,N/B", kBlackOnWhite, kBlackOnBlue},
      {"               /W,N/W", kZero, kBlackOnWhite},
      {"N/B,N/W            +", kBlackOnBlue, kBlackOnWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    ScopedMemo m("x", 0, 0, 4, 19, 100, 10, c.colours);
    ASSERT_NE(m.memo, nullptr);
    EXPECT_EQ(colourOf(m->aColor1), c.text);
    EXPECT_EQ(colourOf(m->aColor2), c.block);
  }
}

TEST_F(Create, WithDisplayOffPlacesTheCursorButPaintsNothing) {
  qadrel::clearScreen(qadrel::standardColour());
  // Row 1 is the window's top row, so if create painted, the memo's text would replace this one.
  qadrel::writeAt(1, 0, "untouched", qadrel::standardColour());
  Value h =
      qadrel::call("qdCreate", {N(1), N(0), N(3), N(19), S("text"), N(100), N(10), L(false), S("W/N,N/W")});
  Memo* memo = memoOf(h);
  ASSERT_NE(memo, nullptr);
  // The count is 1 with the display off from the start, against 0 for a memo created with it on.
  EXPECT_EQ(memo->nDispCount, 1);
  EXPECT_EQ(memo->lRedrawAll, 1) << "still owed a full redraw";
  EXPECT_EQ(qadrel::screenRow(1).substr(0, 20), "untouched           ");
  qadrel::call("qdDestroy", {h});
}

TEST_F(Create, ReusesTheLowestFreeHandle) {
  Value a = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("a"), 100, 10));
  Value b = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("b"), 100, 10));
  Value c = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("c"), 100, 10));
  // Consecutive numbers are expected only because no lower slot is freed between these three
  // calls. A test that left holes in the handle table would upset this one.
  EXPECT_EQ(b.number, a.number + 1);
  EXPECT_EQ(c.number, b.number + 1);
  qadrel::call("qdDestroy", {b});
  EXPECT_EQ(memoOf(b), nullptr);
  // The free slot lies below the live memo c, so getting b's number again shows that the search
  // starts from the low end and doesn't go on after the last handle given out.
  Value d = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("d"), 100, 10));
  EXPECT_EQ(d, b);
  EXPECT_EQ(textOf(*memoOf(d)), "d");
  qadrel::call("qdDestroy", {d});
  Value e = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("e"), 100, 10));
  EXPECT_EQ(e, b) << "create, destroy, create gives the same handle";
  for (const Value& h : {a, c, e}) qadrel::call("qdDestroy", {h});
}

TEST_F(Create, RefusesThe257thMemoAndLeavesTheOthersAsTheyWere) {
  Holdings start;
  int freeSlots = 0;
  // The free slots are counted instead of assuming that all are free, so the table is filled
  // exactly even if some memo is already alive.
  for (int i = 0; i < kHandleSlots; ++i) freeSlots += handleLookup(i) == nullptr;
  std::vector<Value> handles;
  for (int i = 0; i < freeSlots; ++i) {
    // With i % 20 the top row is at most 19 and the bottom row 21, inside the 25 rows of the
    // screen. Each text is the memo's own number, so a mix-up between memos would show.
    handles.push_back(
        qadrel::call("qdCreate", createArgs(i % 20, 0, i % 20 + 2, 30, S(std::to_string(i)), 50, 5)));
    // This has to stop the test, since the loops below dereference the memo behind each handle.
    ASSERT_NE(handles.back(), N(-1)) << "memo " << i;
  }
  std::vector<std::vector<uint8_t>> records;
  // The images are taken once all memos exist, so a difference found later can only come from the
  // refused call.
  for (const Value& h : handles) records.push_back(bytesOf(*memoOf(h)));
  // Compared after the refusal with the table still full. The count from before the first memo
  // serves for the end, when all are destroyed.
  Holdings full;
  ErrorCapture capture;
  // These arguments are valid and memory isn't limited, which leaves the full table as the one
  // reason to refuse.
  Value refused = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("one too many"), 100, 10));
  EXPECT_EQ(refused, N(-1));
  EXPECT_EQ(capture.codes(), std::vector<int>{kErrTooMany});
  EXPECT_EQ(Holdings{}, full) << "the refused memo keeps nothing";
  for (size_t i = 0; i < handles.size(); ++i) {
    const Memo* memo = memoOf(handles[i]);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(bytesOf(*memo), records[i]) << "memo " << i;
    EXPECT_EQ(textOf(*memo), std::to_string(i));
  }
  for (const Value& h : handles) qadrel::call("qdDestroy", {h});
  EXPECT_EQ(Holdings{}, start);
}

TEST_F(Create, DestroyGivesBackEverythingAndLeavesTheScreen) {
  Holdings start;
  Value h = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("some text"), 4000, 200));
  ASSERT_NE(memoOf(h), nullptr);
  // Read while the memo is still alive; the same row after destruction shows that destroying
  // doesn't clear or repaint the window.
  std::string row = qadrel::screenRow(0);
  EXPECT_EQ(qadrel::call("qdDestroy", {h}), NIL());
  EXPECT_EQ(memoOf(h), nullptr);
  EXPECT_EQ(Holdings{}, start);
  EXPECT_EQ(qadrel::screenRow(0), row);
  // The capture starts after the first destroy, so the single error belongs to the second one,
  // whose handle no longer has a memo.
  ErrorCapture capture;
  EXPECT_TRUE(qadrel::call("qdDestroy", {h}).isNil());
  EXPECT_EQ(capture.codes(), std::vector<int>{kErrMemo});
}

// The text a death test leaves locked: the program ends with the memo alive,
// and this keeps its buffer reachable for the leak checker of sanitizer builds.
void* gLockedText = nullptr;

TEST_F(Create, DestroyingAMemoWithItsTextLockedEndsTheProgram) {
  Value h = qadrel::call("qdCreate", createArgs(0, 0, 4, 19, S("text"), 100, 10));
  Memo* memo = memoOf(h);
  ASSERT_NE(memo, nullptr);
  // The statement runs in a child process, which is the one that exits with code 3. The lock is
  // never taken in this process, so the memo here is still alive and unlocked and the destroy
  // after it works normally.
  EXPECT_EXIT(
      {
        gLockedText = vmLock(memo->hText);
        qadrel::call("qdDestroy", {h});
      },
      ::testing::ExitedWithCode(3), "Unrecoverable error 14654");
  qadrel::call("qdDestroy", {h});
}

}  // namespace
