// The host's block and anchor operations: starting, retyping and ending the
// block, the anchor stack of eight, swapping ends, and the block's size and
// bytes, large blocks included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mark/anchor.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// Which cells of a screen row show the block colour ('#') or not ('.').
std::string highlight(int row, int width) {
  // A cell counts only if its whole colour equals N/W. Columns are screen columns, which match
  // window columns here because these memos start at column 0.
  const qadrel::Colour block = qadrel::parseColour("N/W");
  std::string marks;
  for (int col = 0; col < width; ++col) marks += qadrel::screenCell(row, col).colour == block ? '#' : '.';
  return marks;
}

// Number of trace entries that start with prefix.
int countOf(const std::vector<std::string>& trace, const std::string& prefix) {
  int n = 0;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // a later occurrence does not count.
  for (const std::string& entry : trace) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

// Runs the call with tracing on and returns the trace.
std::vector<std::string> traced(const ScopedMemo& m, const char* name, std::vector<Value> args = {}) {
  // Only this one call is traced, and its result is dropped. A test that needs the result as well
  // has to make the call again.
  qadrel::runtime::traceStart();
  m.call(name, std::move(args));
  return qadrel::runtime::traceStop();
}

class Block : public ::testing::Test {
 protected:
  void SetUp() override { qadrel::setScreenSize(25, 80); }
  // The limit belongs to the runtime, not to a memo, so it is lifted here even when a test returns
  // early with it still set.
  void TearDown() override { qadrel::runtime::vmSetLimit(qadrel::runtime::kNoVmLimit); }
};

// Lines: 0 = "abcdefghij" CR LF [0,12), 1 = "klmnopqrst" CR LF [12,24), 2 = "uvwxyz" [24,30).
const std::string kThreeLines = "abcdefghij\r\nklmnopqrst\r\nuvwxyz";

TEST_F(Block, OnAtTheCursorMarksNothingOrOneCharacter) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  placeCursor(*m, 14);
  m.call("qdBlockOn");
  EXPECT_TRUE(m.call("qdIsBlock").logical);
  EXPECT_EQ(m.call("qdBlockSize").number, 0);
  EXPECT_EQ(m.call("qdGetMarkedText").text, "");
  m.call("qdBlockOn", {N(1)});
  EXPECT_EQ(m.call("qdBlockSize").number, 1);
  EXPECT_EQ(m.call("qdGetMarkedText").text, "m");
  expectSound(*m, "block at the cursor");
}

TEST_F(Block, RetypingKeepsTheAnchorAndRepaints) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  placeCursor(*m, 3);
  m.call("qdBlockOn");
  placeCursor(*m, 15);
  EXPECT_EQ(highlight(0, 20), "...#################");
  EXPECT_EQ(highlight(1, 20), "###.................");
  std::vector<std::string> trace = traced(m, "qdBlockOn", {N(2)});
  EXPECT_EQ(m->aAnchorPos[0], 3);
  EXPECT_EQ(m->aAnchorType[0], 2);
  // The second entry is still empty, which shows that retyping did not push another anchor.
  EXPECT_EQ(m->aAnchorPos[1], kNoPos);
  EXPECT_GE(countOf(trace, "termWriteAt"), 3);  // every line of the text
  m.call("qdBlockOn", {N(4)});
  EXPECT_EQ(m.call("qdBlockSize").number, 24);
  EXPECT_EQ(highlight(0, 20), "####################");
  EXPECT_EQ(highlight(1, 20), "####################");
  EXPECT_EQ(highlight(2, 20), "....................");
  EXPECT_EQ(m.call("qdGetMarkedText").text, kThreeLines.substr(0, 24));
  expectSound(*m, "retyped");
}

TEST_F(Block, TypeOutsideZeroToFourIsRefusedWithoutChangeOrDrawing) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  placeCursor(*m, 5);
  // An anchor of type 1 is set first, so that a refused call has something it could wrongly retype
  // or push down.
  m.call("qdDropAnchor", {N(1)});
  const struct {
    const char* name;
    // 65536 becomes 0 when cut to 16 bits, so the range has to be checked on the number as passed,
    // or it would count as type 0.
    double type;
  } cases[] = {
      {"qdBlockOn", 5}, {"qdBlockOn", -1}, {"qdBlockOn", 65536}, {"qdDropAnchor", 5}, {"qdDropAnchor", -1}};
  for (const auto& c : cases) {
    ErrorCapture errors;
    // The bytes of the whole memo record are kept, up to m.memo + 1, so a change to any field is
    // noticed and not just one to the anchors.
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(m.memo), reinterpret_cast<uint8_t*>(m.memo + 1));
    qadrel::runtime::traceStart();
    Value result = m.call(c.name, {N(c.type)});
    std::vector<std::string> trace = qadrel::runtime::traceStop();
    EXPECT_TRUE(result.isNil()) << c.name << " " << c.type;
    EXPECT_EQ(errors.codes(), std::vector<int>{kErrArgument}) << c.name << " " << c.type;
    EXPECT_EQ(
        std::vector<uint8_t>(reinterpret_cast<uint8_t*>(m.memo), reinterpret_cast<uint8_t*>(m.memo + 1)),
        before)
        << c.name << " " << c.type;
    // The short prefix takes in every terminal entry, whichever drawing call made it.
    EXPECT_EQ(countOf(trace, "term"), 0) << c.name << " " << c.type;
  }
  expectSound(*m, "after refusals");
}

TEST_F(Block, StackHoldsEightAnchorsAndRaisingRestoresThePreviousBlock) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  for (uint16_t i = 0; i < kAnchorCount; ++i) {
    placeCursor(*m, static_cast<uint16_t>(2 * i));
    EXPECT_TRUE(m.call("qdDropAnchor", {N(i % 5)}).logical) << i;
  }
  placeCursor(*m, 20);
  std::vector<std::string> trace = traced(m, "qdDropAnchor");
  // Both this drop and the traced one before it are refused, as eight anchors are already held.
  // The top stays at 2 * 7 = 14 and the bottom at 0.
  EXPECT_FALSE(m.call("qdDropAnchor").logical);
  EXPECT_GT(countOf(trace, "termWriteAt"), 0);  // redrawn all the same
  EXPECT_EQ(m->aAnchorPos[0], 14);
  EXPECT_EQ(m->aAnchorPos[kAnchorCount - 1], 0);
  for (int i = kAnchorCount - 1; i >= 0; --i) {
    // The top anchor dropped at 2 * i of type i % 5 is the block's anchor now.
    EXPECT_EQ(m->aAnchorPos[0], 2 * i);
    EXPECT_EQ(m->aAnchorType[0], i % 5);
    m.call("qdRaiseAnchor");
    expectSound(*m, "raised " + std::to_string(i));
  }
  EXPECT_FALSE(m.call("qdIsBlock").logical);
  trace = traced(m, "qdRaiseAnchor");
  // Raising with no anchor left is silent, unlike qdBlockOff, which redraws in the same state.
  EXPECT_EQ(trace, std::vector<std::string>{});  // nothing at all happens
  EXPECT_EQ(m.call("qdBlockSize").number, 0);
  EXPECT_EQ(m.call("qdGetMarkedText").text, "");
}

TEST_F(Block, RaisingTheTopAnchorBringsBackTheBlockBelow) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  placeCursor(*m, 5);
  m.call("qdDropAnchor");
  placeCursor(*m, 20);
  m.call("qdDropAnchor");
  placeCursor(*m, 26);
  EXPECT_EQ(m.call("qdBlockSize").number, 6);
  m.call("qdRaiseAnchor");
  // The cursor stays at 26 when the upper anchor goes, so the size grows from 26 - 20 = 6 to 26 -
  // 5 = 21. On row 2 that leaves 26 - 24 = 2 coloured cells.
  EXPECT_EQ(m.call("qdBlockSize").number, 21);
  EXPECT_EQ(m.call("qdGetMarkedText").text, kThreeLines.substr(5, 21));
  EXPECT_EQ(highlight(0, 20), ".....###############");
  EXPECT_EQ(highlight(1, 20), "####################");
  EXPECT_EQ(highlight(2, 20), "##..................");
  expectSound(*m, "raised");
}

TEST_F(Block, OffEndsTheBlockAndClearsItsHighlight) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  placeCursor(*m, 2);
  m.call("qdDropAnchor", {N(4)});
  placeCursor(*m, 8);
  m.call("qdBlockOn");  // retypes to 0: the block runs from 2 to 8
  EXPECT_EQ(highlight(0, 20), "..######............");
  placeCursor(*m, 14);
  // Unlike qdBlockOn, this stacks a second anchor on the one at 2. The next qdBlockOff therefore
  // takes off only that one, and the block becomes 2 to 14, 12 bytes.
  m.call("qdDropAnchor");
  m.call("qdBlockOff");
  EXPECT_EQ(m->aAnchorPos[0], 2);  // the first anchor is the block's again
  EXPECT_EQ(m.call("qdGetMarkedText").text, kThreeLines.substr(2, 12));
  m.call("qdBlockOff");
  EXPECT_FALSE(m.call("qdIsBlock").logical);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(highlight(row, 20), std::string(20, '.')) << row;
  std::vector<std::string> trace = traced(m, "qdBlockOff");
  EXPECT_GT(countOf(trace, "termWriteAt"), 0);  // redraws even with nothing to pop
  expectSound(*m, "block off");
}

TEST_F(Block, SwapPutsTheCursorOnTheOtherEnd) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  struct Case {
    int16_t type;
    std::string marked;
  };
  const Case cases[] = {{0, "klm"}, {1, "klmn"}, {4, kThreeLines.substr(12, 12)}};
  for (const Case& c : cases) {
    placeCursor(*m, 12);
    m.call("qdBlockOn", {N(c.type)});
    placeCursor(*m, 15);
    // Column 9 belongs to neither end, so the tracker must really be set: to 0 for position 12,
    // then to 15 - 12 = 3 after the second swap.
    m->nWantCol = 9;
    m.call("qdBlockSwap");
    EXPECT_EQ(m->nCursorPos, 12) << c.type;
    EXPECT_EQ(m->aAnchorPos[0], 15) << c.type;
    EXPECT_EQ(m->aAnchorType[0], c.type);
    EXPECT_EQ(m->nWantCol, 0) << c.type;  // the column tracker follows
    EXPECT_EQ(m.call("qdGetMarkedText").text, c.marked) << c.type;
    m.call("qdBlockSwap");
    EXPECT_EQ(m->nCursorPos, 15) << c.type;
    EXPECT_EQ(m->nWantCol, 3) << c.type;
    EXPECT_EQ(m.call("qdGetMarkedText").text, c.marked) << c.type;
    // Ends the block so that the next round starts a new one instead of retyping this one.
    m.call("qdBlockOff");
    expectSound(*m, "swap type " + std::to_string(c.type));
  }
  // A tracker that is switched off must stay off, even though the swap moves the cursor to another
  // column.
  m->nWantCol = kTrackerOff;
  m.call("qdBlockOn");
  placeCursor(*m, 3);
  m.call("qdBlockSwap");
  EXPECT_EQ(m->nWantCol, kTrackerOff);
  m.call("qdBlockOff");
  std::vector<std::string> trace = traced(m, "qdBlockSwap");
  EXPECT_EQ(trace, std::vector<std::string>{});  // no block: nothing happens
}

TEST_F(Block, SwapScrollsTheWindowToTheNewCursor) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i + 10) + "\r\n";  // 9 bytes a line
  ScopedMemo m(text, 0, 0, 4, 19);
  m.call("qdBlockOn");
  placeCursor(*m, 9 * 25);
  EXPECT_EQ(m->nTopLine, 21);
  m.call("qdBlockSwap");
  EXPECT_EQ(m->nTopLine, 0);
  EXPECT_EQ(m.call("qdLinePos").number, 1);
  EXPECT_EQ(qadrel::screenRow(0).substr(0, 8), "line 10 ");
  EXPECT_EQ(m.call("qdBlockSize").number, 9 * 25);
  expectSound(*m, "scrolled swap");
}

// A block of 32,768 bytes or more keeps its size and its bytes.
TEST_F(Block, LargeBlocksKeepTheirSizeAndBytes) {
  std::string text;
  for (int i = 0; text.size() < 65500; ++i) text += "row " + std::to_string(100000 + i) + " of the text\r\n";
  // Each row has 24 bytes and 2729 of them make 65,496, so the cut leaves a last line of 4 bytes
  // with no line end.
  text.resize(65500);
  ScopedMemo m(text, 0, 0, 9, 79, 65500, 32765);
  ASSERT_NE(m.memo, nullptr);
  ASSERT_EQ(m->nTextLen, 65500);
  // 32767 is the largest signed 16-bit number and 32768 the first beyond it. A size or offset held
  // as signed would go wrong from the second length on.
  const uint16_t lengths[] = {32767, 32768, 40000, 65499, 65500};
  for (uint16_t length : lengths) {
    placeCursor(*m, 0);
    m.call("qdBlockOn");
    placeCursor(*m, length);
    EXPECT_EQ(m.call("qdBlockSize").number, length);
    EXPECT_EQ(m.call("qdGetMarkedText").text, text.substr(0, length)) << length;
    // With the ends exchanged the anchor lies after the cursor, by more than 32767 for the longer
    // blocks, and the ends must still be put in the right order.
    m.call("qdBlockSwap");
    EXPECT_EQ(m.call("qdGetMarkedText").text, text.substr(0, length)) << length << " swapped";
    m.call("qdBlockOff");
    expectSound(*m, "block of " + std::to_string(length));
  }
  placeCursor(*m, 0);
  m.call("qdBlockOn", {N(4)});
  placeCursor(*m, 65500);
  // The cursor is at the text's end, where there is no further byte for a lines block to count.
  // The size must stop at 65500, not 65501.
  EXPECT_EQ(m.call("qdBlockSize").number, 65500);
  EXPECT_EQ(m.call("qdGetMarkedText").text.size(), 65500u);
}

TEST_F(Block, MarkedTextComesBackWhenTheHostRefusesASegment) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  placeCursor(*m, 4);
  m.call("qdBlockOn", {N(3)});
  placeCursor(*m, 13);
  // These counts cover the whole runtime, so they are compared with their values before the call
  // and not with zero.
  size_t segments = qadrel::runtime::liveSegments();
  size_t blocks = qadrel::runtime::liveAllocations();
  qadrel::runtime::vmSetLimit(0);
  std::string marked = m.call("qdGetMarkedText").text;
  qadrel::runtime::vmSetLimit(qadrel::runtime::kNoVmLimit);
  // Type 3 is inclusive: bytes 4 to 13 are 10 bytes, the CR LF at 10 and 11 among them.
  EXPECT_EQ(marked, "efghij\r\nkl");
  EXPECT_EQ(qadrel::runtime::liveSegments(), segments);
  EXPECT_EQ(qadrel::runtime::liveAllocations(), blocks);
  expectSound(*m, "refused segment");
}

TEST_F(Block, OperationsCheckTheirArguments) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 19);
  struct Case {
    const char* name;
    std::vector<Value> args;
    int code;
  };
  // A missing argument or one of the wrong type gives kErrArgument. A number with no memo behind
  // it gives kErrMemo. The arguments are passed whole, handle included, so that the handle itself
  // can be wrong or absent.
  const Case cases[] = {
      {"qdBlockOn", {m.handle, S("1")}, kErrArgument},
      {"qdDropAnchor", {m.handle, L(true)}, kErrArgument},
      {"qdBlockOff", {}, kErrArgument},
      {"qdRaiseAnchor", {N(255)}, kErrMemo},
      {"qdIsBlock", {S("h")}, kErrArgument},
      {"qdBlockSize", {N(-1)}, kErrMemo},
      {"qdBlockSwap", {N(300)}, kErrMemo},
      {"qdGetMarkedText", {}, kErrArgument},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    EXPECT_TRUE(qadrel::call(c.name, c.args).isNil()) << c.name;
    EXPECT_EQ(errors.codes(), std::vector<int>{c.code}) << c.name;
  }
  // The first two cases named this memo by its real handle, so this shows that a refused type
  // argument leaves no anchor behind.
  EXPECT_FALSE(m.call("qdIsBlock").logical);
  EXPECT_TRUE(m.call("qdDropAnchor", {NIL()}).logical);  // NIL takes the default type
  EXPECT_EQ(m->aAnchorType[0], 0);
  expectSound(*m, "after refusals");
}

}  // namespace
