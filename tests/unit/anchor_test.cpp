// The anchor stack and the extent of the block for each block type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mark/anchor.h"
#include "memo/check.h"
#include "memo/layout.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;

namespace {

// A memo record laid out over a text of its own, without the host: window 80
// columns wide, so only hard line ends break lines. The cursor line is set
// by hand as a redraw would (window row = line).
struct PlainMemo {
  std::string text;
  // The table has two entries more than maxLines, and memo.pLineTable points straight into it. A
  // copied PlainMemo would still point at the first one's table, so keep the record where it was
  // built.
  std::vector<uint16_t> table;
  Memo memo{};

  explicit PlainMemo(std::string t, uint16_t maxLines = 20)
      : text(std::move(t)), table(maxLines + 2, kNoPos) {
    memo.nRight = 79;
    memo.nBuffSize = static_cast<uint16_t>(text.size());
    memo.nTextLen = static_cast<uint16_t>(text.size());
    memo.nMaxLines = maxLines;
    memo.pLineTable = table.data();
    memo.nTabWidth = 4;
    // An empty entry is kNoPos with type -1. Zeros would not do, as position 0 is a real place in
    // the text and type 0 is the plain block.
    std::fill(memo.aAnchorPos, memo.aAnchorPos + kAnchorCount, kNoPos);
    std::fill(memo.aAnchorType, memo.aAnchorType + kAnchorCount, int16_t{-1});
    // The layout comes last because it works from the sizes, the table and the window edges set
    // above.
    layout(memo, bytes(), 0);
  }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(text.data()); }
  // Puts the cursor at pos on line (the window row of an unscrolled window).
  void cursorAt(uint16_t pos, uint16_t line) {
    memo.nCursorPos = pos;
    memo.nTopLine = 0;
    memo.nWinRow = static_cast<int16_t>(line);
  }
};

// Lines: 0 = [0,12) "abcdefghij" CR LF, 1 = [12,24) "klmnopqrst" CR LF, 2 = [24,30) "uvwxyz".
const std::string kThreeLines = "abcdefghij\r\nklmnopqrst\r\nuvwxyz";

TEST(BlockRange, FollowsTheBlockTypeBetweenAnchorAndCursor) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t anchor;
    uint16_t cursor;
    uint16_t cursorLine;
    // 0 is plain, 1 inclusive, 2 and 3 the replacing forms of these two, 4 whole lines. 7 stands
    // for a type the code does not know.
    int16_t type;
    uint16_t start;
    uint16_t end;
    uint16_t length;
  };
  const std::string kEndsInCrLf = "ab\r\n";  // lines [0,4) and the empty last line [4,4)
  // Lengths are cut at the text's end, the ends are not. Inclusive from 26 to the cursor at 30
  // gives end 31, yet the length is 30 - 26 = 4. A lines block counts its end byte too: 23 + 1 -
  // 12 = 12, while end 30 is cut to 30 - 12 = 18. On the empty last line the end falls before the
  // start, 4 and 3, and the length is 0.
  const Case cases[] = {
      {"plain, anchor at the cursor", kThreeLines, 15, 15, 1, 0, 15, 15, 0},
      {"inclusive, anchor at the cursor", kThreeLines, 15, 15, 1, 1, 15, 16, 1},
      {"plain forwards", kThreeLines, 10, 15, 1, 0, 10, 15, 5},
      {"inclusive forwards", kThreeLines, 10, 15, 1, 1, 10, 16, 6},
      {"replacing, anchor after the cursor", kThreeLines, 15, 10, 0, 2, 10, 15, 5},
      {"replacing inclusive, anchor after the cursor", kThreeLines, 15, 10, 0, 3, 10, 16, 6},
      {"plain to the cursor at the text's end", kThreeLines, 26, 30, 2, 0, 26, 30, 4},
      {"inclusive to the cursor at the text's end", kThreeLines, 26, 30, 2, 1, 26, 31, 4},
      {"replacing inclusive from an anchor at the text's end", kThreeLines, 30, 26, 2, 3, 26, 31, 4},
      {"lines, both on one line", kThreeLines, 14, 18, 1, 4, 12, 23, 12},
      {"lines, anchor at the cursor", kThreeLines, 14, 14, 1, 4, 12, 23, 12},
      {"lines, over two lines", kThreeLines, 3, 14, 1, 4, 0, 23, 24},
      {"lines, later end at a line's first byte", kThreeLines, 0, 12, 1, 4, 0, 23, 24},
      {"lines, middle to the text's end", kThreeLines, 14, 30, 2, 4, 12, 30, 18},
      {"lines, from the text's end back to the middle", kThreeLines, 30, 14, 1, 4, 12, 30, 18},
      {"lines, last line anchor at the cursor", kThreeLines, 27, 27, 2, 4, 24, 29, 6},
      {"lines, on the empty last line", kEndsInCrLf, 4, 4, 1, 4, 4, 3, 0},
      {"lines, first line to the empty last line", kEndsInCrLf, 1, 4, 1, 4, 0, 4, 4},
      {"unknown type keeps the order only", kThreeLines, 15, 10, 0, 7, 10, 15, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlainMemo m(c.text);
    m.cursorAt(c.anchor, 0);
    ASSERT_EQ(pushAnchor(m.memo, c.type), 1);
    m.cursorAt(c.cursor, c.cursorLine);
    BlockRange range{0, 0};
    blockRange(m.memo, range, m.bytes());
    EXPECT_EQ(range.start, c.start);
    EXPECT_EQ(range.end, c.end);
    EXPECT_EQ(rangeLength(m.memo, range), c.length);
  }
}

TEST(BlockRange, WithoutABlockLeavesTheRangeAsTheCallerSetIt) {
  PlainMemo m(kThreeLines);
  m.cursorAt(15, 1);
  // Two unequal values other than zero, so that a range cleared or collapsed by the call would
  // show.
  BlockRange range{7, 9};
  blockRange(m.memo, range, m.bytes());
  EXPECT_EQ(range.start, 7);
  EXPECT_EQ(range.end, 9);
}

TEST(AnchorStack, HoldsEightAnchorsNewestOnTop) {
  PlainMemo m(kThreeLines);
  for (uint16_t i = 0; i < kAnchorCount; ++i) {
    m.cursorAt(i, 0);
    EXPECT_EQ(pushAnchor(m.memo, static_cast<int16_t>(i % 5)), 1) << "push " << i;
  }
  // No stored anchor lies at 20, so a refused push that still shifted or overwrote an entry would
  // be seen below.
  m.cursorAt(20, 1);
  EXPECT_EQ(pushAnchor(m.memo, 0), 0) << "a ninth push";
  for (int i = 0; i < kAnchorCount; ++i) {
    // Each push moves the older anchors down one entry: the last, at 7 with type 7 % 5 = 2, is
    // entry 0, and the first is entry 7.
    EXPECT_EQ(m.memo.aAnchorPos[i], kAnchorCount - 1 - i) << "entry " << i << " after the refused push";
    EXPECT_EQ(m.memo.aAnchorType[i], (kAnchorCount - 1 - i) % 5) << "entry " << i;
  }
  for (int i = 0; i < kAnchorCount; ++i) {
    EXPECT_EQ(m.memo.aAnchorPos[0], kAnchorCount - 1 - i) << "top before pop " << i;
    EXPECT_EQ(popAnchor(m.memo), 1) << "pop " << i;
    // The remaining anchors move up, and the entry freed at the bottom must become empty again.
    // Otherwise the oldest anchor would appear twice.
    EXPECT_EQ(m.memo.aAnchorPos[kAnchorCount - 1], kNoPos);
    EXPECT_EQ(m.memo.aAnchorType[kAnchorCount - 1], -1);
  }
  EXPECT_EQ(popAnchor(m.memo), 0) << "a ninth pop";
  for (int i = 0; i < kAnchorCount; ++i) {
    EXPECT_EQ(m.memo.aAnchorPos[i], kNoPos);
    EXPECT_EQ(m.memo.aAnchorType[i], -1);
  }
}

TEST(AnchorStack, PoppingTheTopAnchorBringsBackTheBlockOfTheOneBelow) {
  PlainMemo m(kThreeLines);
  m.cursorAt(5, 0);
  ASSERT_EQ(pushAnchor(m.memo, kBlockPlain), 1);
  m.cursorAt(20, 1);
  ASSERT_EQ(pushAnchor(m.memo, kBlockLines), 1);
  m.cursorAt(26, 2);
  ASSERT_EQ(popAnchor(m.memo), 1);
  BlockRange range{0, 0};
  blockRange(m.memo, range, m.bytes());
  // The pop leaves the cursor at 26, so the plain anchor at 5 now spans 5 to 26, which is 21
  // bytes.
  EXPECT_EQ(range.start, 5);
  EXPECT_EQ(range.end, 26);
  EXPECT_EQ(rangeLength(m.memo, range), 21);
}

// blockLength and copyMarkedText lock the text themselves, so they run on a
// memo made by the host call.
TEST(MarkedText, IsMeasuredAndCopiedFromTheBlocksStartWithTheLockReleased) {
  ScopedMemo m(kThreeLines, 0, 0, 4, 39);
  ASSERT_NE(m.memo, nullptr);
  char dest[32];
  // The filler shows whether the call without a block writes anything, although it is asked for 4
  // bytes.
  std::memset(dest, '#', sizeof dest);
  EXPECT_EQ(blockLength(*m), 0) << "no block";
  copyMarkedText(*m, reinterpret_cast<uint8_t*>(dest), 4);
  EXPECT_EQ(std::string(dest, 4), "####") << "no block copies nothing";

  m->nCursorPos = 26;
  ASSERT_EQ(pushAnchor(*m, kBlockInclusive), 1);
  m->nCursorPos = 8;
  uint16_t length = blockLength(*m);
  // The anchor at 26 lies after the cursor at 8. Inclusive takes byte 26 as well, so the length is
  // 27 - 8 = 19, line ends counted.
  EXPECT_EQ(length, 19);
  copyMarkedText(*m, reinterpret_cast<uint8_t*>(dest), length);
  EXPECT_EQ(std::string(dest, length), "ij\r\nklmnopqrst\r\nuvw");
  // Checked after both the calls without a block and those with one, so a lock kept on either path
  // would show here.
  EXPECT_EQ(qadrel::runtime::totalLocks(), 0);
  EXPECT_EQ(memoCheck(*m), "");
}

}  // namespace
