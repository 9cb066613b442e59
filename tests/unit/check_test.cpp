// The invariant checker catches each kind of broken record.
#include "memo/check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "memo/layout.h"
#include "memo/memo.h"

namespace {

// A record built by hand around a host text segment, laid out, with the
// cursor placed on its line.
struct HandMemo {
  std::vector<uint16_t> table;
  Memo memo{};

  // text must fit in the 100 bytes of nBuffSize, since the copy below does not check its length.
  // The table has maxLines + 2 entries, so even a full layout leaves index nMaxLines + 1 at
  // kNoPos.
  HandMemo(const std::string& text, uint16_t cursor, int width = 10, int maxLines = 20)
      : table(maxLines + 2, kNoPos) {
    memo.nRight = 39;
    memo.nBottom = 9;
    memo.nLineWidth = static_cast<int16_t>(width);
    memo.nTabWidth = 4;
    memo.nBuffSize = 100;
    memo.nMaxLines = static_cast<uint16_t>(maxLines);
    memo.pLineTable = table.data();
    memo.hText = vmAlloc(memo.nBuffSize);
    // All bits set marks a bookmark or an anchor as free. Zeros would stand for offset 0, a real
    // place in the text.
    std::memset(memo.aBookmarks, 0xFF, sizeof memo.aBookmarks);
    std::memset(memo.aAnchorPos, 0xFF, sizeof memo.aAnchorPos);
    std::memset(memo.aAnchorType, 0xFF, sizeof memo.aAnchorType);
    uint8_t* buffer = static_cast<uint8_t*>(vmLock(memo.hText));
    std::memcpy(buffer, text.data(), text.size());
    memo.nTextLen = static_cast<uint16_t>(text.size());
    layout(memo, buffer, 0);
    vmUnlock(memo.hText);
    memo.nCursorPos = cursor;
    // Steps down until the line holds the cursor. For kText and cursor 20 the breaks are 0, 8, 15
    // and 24, so it goes from row 0 to row 2. The first test stops it on the last line, so a
    // cursor at the very end of the text also gets a row.
    while (table[memo.nWinRow + 2] != kNoPos &&
           !(table[memo.nWinRow] <= cursor && cursor < table[memo.nWinRow + 1]))
      ++memo.nWinRow;
  }
  ~HandMemo() { vmFree(memo.hText); }
  // A copy would point at the first record's table and free the same hText twice.
  HandMemo(const HandMemo&) = delete;
  HandMemo& operator=(const HandMemo&) = delete;
  // Changes the text only; the line table keeps its old breaks. The lock is given back because a
  // buffer left locked is itself a fault.
  void poke(uint16_t at, uint8_t byte) {
    static_cast<uint8_t*>(vmLock(memo.hText))[at] = byte;
    vmUnlock(memo.hText);
  }
};

const std::string kText = "one two three\r\nfour five";

TEST(MemoCheck, AWellFormedRecordPasses) {
  // The start, the middle of a line, the CR, the first byte after the LF, and the end of the
  // 24-byte text. Offset 14 is left out because a cursor may not rest on the LF.
  for (uint16_t cursor : {0, 5, 13, 15, 24}) {
    HandMemo m(kText, cursor);
    EXPECT_EQ(memoCheck(m.memo), "") << "cursor " << cursor;
  }
  HandMemo lone("ab\r", 3);  // a text cut at capacity right after a CR
  EXPECT_EQ(memoCheck(lone.memo), "");
}

TEST(MemoCheck, CatchesEachBrokenInvariant) {
  // Each breakIt spoils a fresh record, and reported must occur somewhere in the checker's answer.
  struct Case {
    const char* what;
    std::function<void(HandMemo&)> breakIt;
    const char* reported;  // a piece of the description
  };
  const Case cases[] = {
      {"text longer than the buffer", [](HandMemo& m) { m.memo.nBuffSize = 10; }, "nBuffSize"},
      {"cursor past the end", [](HandMemo& m) { m.memo.nCursorPos = 30; }, "nCursorPos"},
      {"bookmark past the end", [](HandMemo& m) { m.memo.aBookmarks[31] = 25; }, "bookmark 31"},
      {"anchor past the end",
       [](HandMemo& m) {
         // The text has 24 bytes, so 24 is the last valid position and 25 the first bad one.
         m.memo.aAnchorPos[0] = 25;
         m.memo.aAnchorType[0] = 0;
       },
       "anchor 0"},
      {"anchor after a free entry",
       [](HandMemo& m) {
         // Entry 0 stays free, which makes a used entry 1 a gap in the list.
         m.memo.aAnchorPos[1] = 3;
         m.memo.aAnchorType[1] = 0;
       },
       "after a free"},
      {"anchor of type 5",
       [](HandMemo& m) {
         m.memo.aAnchorPos[0] = 3;
         m.memo.aAnchorType[0] = 5;
       },
       "type 5"},
      {"free anchor with a type", [](HandMemo& m) { m.memo.aAnchorType[2] = 1; }, "free anchor 2"},
      {"window edges crossed", [](HandMemo& m) { m.memo.nLeft = 40; }, "nLeft"},
      {"buffer left locked", [](HandMemo& m) { vmLock(m.memo.hText); }, "locked"},
      {"LF without CR", [](HandMemo& m) { m.poke(3, kLF); }, "LF without CR at 3"},
      {"soft return", [](HandMemo& m) { m.poke(7, kSoftCR); }, "soft return at 7"},
      {"cursor on the LF", [](HandMemo& m) { m.memo.nCursorPos = 14; }, "on the LF"},
      {"last entry not -1", [](HandMemo& m) { m.table.back() = 24; }, "nMaxLines + 1"},
      {"stale break", [](HandMemo& m) { m.table[1] = 4; }, "full layout gives"},
      {"end entry wrong", [](HandMemo& m) { m.table[m.memo.nWinRow + 2] = 23; }, "not nTextLen"},
      {"cursor on another line", [](HandMemo& m) { m.memo.nWinRow = 0; }, "not on line"},
      {"cursor line past the text", [](HandMemo& m) { m.memo.nTopLine = 9; }, "outside"},
  };
  for (const Case& c : cases) {
    HandMemo m(kText, 20);
    // A record that was already faulty would make the case prove nothing.
    ASSERT_EQ(memoCheck(m.memo), "");
    c.breakIt(m);
    const std::string fault = memoCheck(m.memo);
    EXPECT_NE(fault.find(c.reported), std::string::npos) << c.what << ": \"" << fault << '"';
    while (vmLockCount(m.memo.hText) > 0) vmUnlock(m.memo.hText);
  }
}

TEST(MemoCheck, OldBreaksPassWhenTheLayoutCheckIsSkipped) {
  HandMemo m("aa bb cc", 0, 5);  // lines start at 0 and 6
  m.poke(5, 'x');                // overwrite typing joins two words without a new layout
  // The text is now "aa bbxcc". A new layout would start the second line at 3, but the table still
  // says 6.
  EXPECT_NE(memoCheck(m.memo), "");
  EXPECT_EQ(memoCheck(m.memo, kCheckSkipLayout), "");
}

}  // namespace
