// Searching the text forward and backward, with and without regard to case,
// inside the block, and what a search leaves behind whether it found or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "mark/anchor.h"
#include "memo/memo.h"
#include "nav/lines.h"
#include "runtime/runtime.h"
#include "state/search.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// Puts the cursor at pos as a jump does: a redraw of the whole window, then
// the column-tracker update.
void jumpTo(Memo& memo, uint16_t pos) {
  memo.lRedrawAll = 1;
  placeCursor(memo, pos);
  trackerUpdate(memo);
}

// A block from anchor to the cursor, as marking it by hand would leave it.
void markBlock(Memo& memo, uint16_t anchor, int16_t type, uint16_t cursor) {
  // pushAnchor is given no position, so the anchor comes from where the memo's cursor stands: the
  // cursor has to go to the anchor first and to its final place only afterwards.
  jumpTo(memo, anchor);
  pushAnchor(memo, type);
  jumpTo(memo, cursor);
}

// One search and its outcome. cursor is where the search starts and, in block runs, also the
// block's moving end; cursorAfter is where it must stand afterwards. For a miss, cursorAfter
// repeats cursor, since a failed search leaves it in place.
struct Case {
  const char* what;
  std::string text;
  uint16_t cursor;
  std::string pattern;
  bool forward;
  bool matchCase;
  bool found;
  uint16_t cursorAfter;
};

// Runs each case on a memo of its own, so no cursor or block carries over to the next. blockType
// decides whether a block is marked, from anchor to the case's cursor; without it anchor is
// ignored. inBlock is passed on separately, so a test can ask for a block search where no block
// exists.
void runCases(const std::vector<Case>& cases, bool inBlock, std::optional<int16_t> blockType = {},
              uint16_t anchor = 0) {
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 5, 39);
    if (blockType) {
      markBlock(*m, anchor, *blockType, c.cursor);
    } else {
      jumpTo(*m, c.cursor);
    }
    Value result = m.call("qdSearch", {S(c.pattern), L(c.forward), L(c.matchCase), L(inBlock)});
    // A rejected call returns nil, so checking the type keeps it from passing as an ordinary miss.
    EXPECT_EQ(result.type, qadrel::Type::Logical) << c.what;
    EXPECT_EQ(result.logical, c.found) << c.what;
    EXPECT_EQ(m->nCursorPos, c.cursorAfter) << c.what;
    expectSound(*m, c.what);
  }
}

// Forward, a match may start at the cursor itself, so repeating a search finds the same one.
// Backward, it must start before the cursor but may end after it: from 3, "bcd" is found at 1 and
// ends at 4. Backward also needs the cursor at least the pattern's length into the text: "xyz" at
// 0 is missed from 2 and found from 3.
TEST(Search, FindsForwardFromTheCursorAndBackwardBeforeIt) {
  runCases(
      {
          {"forward past a capital", "Hello hello", 0, "hello", true, true, true, 6},
          {"forward, any case, match at the cursor", "Hello hello", 0, "hello", true, false, true, 0},
          {"forward, match at the cursor found again", "Hello hello", 6, "hello", true, true, true, 6},
          {"backward from the end", "Hello hello", 11, "hello", false, true, true, 6},
          {"backward passes the match at the cursor", "Hello hello", 6, "hello", false, true, false, 6},
          {"backward, any case", "Hello hello", 6, "hello", false, false, true, 0},
          {"backward: a match may reach past the cursor", "abcdef", 3, "bcd", false, true, true, 1},
          {"forward from the start", "abcxyz", 0, "xyz", true, true, true, 3},
          {"forward from the match", "abcxyz", 3, "xyz", true, true, true, 3},
          {"forward with too little left", "abcxyz", 4, "xyz", true, true, false, 4},
          {"match ending at the text's end, backward", "abcxyz", 6, "xyz", false, true, true, 3},
          {"one byte short of the end", "abcxy", 0, "xyz", true, true, false, 0},
          {"backward with the cursor below the pattern's length", "xyzxyz", 2, "xyz", false, true, false, 2},
          {"backward with the cursor at the pattern's length", "xyzxyz", 3, "xyz", false, true, true, 0},
          {"empty pattern", "abc", 0, "", true, true, false, 0},
          {"one-byte text", "a", 0, "a", true, true, false, 0},
          {"empty text", "", 0, "a", false, true, false, 0},
          {"no wrap at the end", "abc abc", 5, "abc", true, true, false, 5},
          {"line break written as CR LF", "ab\r\ncd", 0, "b\r\nc", true, true, true, 1},
          {"a lone LF in the pattern never meets one in the text", "ab\r\ncd", 0, "b\nc", true, true, false,
           0},
      },
      false);
}

// The byte pairs 196 and 228, [ and {, @ and ` each differ only in bit 0x20, just as a capital
// differs from its small letter. Folding by that bit alone would match them, so these cases hold
// the rule to letters. "ZA" covers both ends of the range at once.
TEST(Search, CaseRulesFoldOnlyTheLettersAToZ) {
  runCases(
      {
          {"capitals in the pattern, any case", "xabc", 0, "ABC", true, false, true, 1},
          {"capitals in the pattern, case-sensitive", "xabc", 0, "ABC", true, true, false, 0},
          {"capitals in the text, any case", "xABC", 0, "abc", true, false, true, 1},
          {"byte 196 against 228, any case", "x\xE4y", 0, "\xC4", true, false, false, 0},
          {"byte 228 against 196, any case", "x\xC4y", 0, "\xE4", true, false, false, 0},
          {"byte 196 against itself", "x\xC4y", 0, "\xC4", true, false, true, 1},
          {"[ is not { in any case", "x{y", 0, "[", true, false, false, 0},
          {"@ is not ` in any case", "x`y", 0, "@", true, false, false, 0},
          {"Z folds, the edges of the range", "xzay", 0, "ZA", true, false, true, 1},
      },
      false);
}

// In this text "one" starts at 0 and 8, "two" at 4 and 12. A plain block stops before its far end,
// so with the anchor at 7 it still holds the "two" in bytes 4 to 6, and with the anchor at 6 it
// does not.
TEST(Search, InsideTheBlockStaysInItsBytes) {
  const std::string text = "one two one two";
  // Forward: the cursor at the block's start, the anchor after it.
  runCases(
      {
          {"forward, type 0 to 8", text, 0, "two", true, true, true, 4},
          {"forward, the cursor itself", text, 0, "one", true, true, true, 0},
      },
      true, kBlockPlain, 8);
  runCases({{"'one' at 8 lies outside the block", text, 1, "one", true, true, false, 1}}, true, kBlockPlain,
           8);
  runCases({{"a match ending at the block's end", text, 1, "two", true, true, true, 4}}, true, kBlockPlain,
           7);
  runCases({{"one byte past the block's end", text, 1, "two", true, true, false, 1}}, true, kBlockPlain, 6);
  runCases({{"type 1 takes the byte under the anchor", text, 1, "two", true, true, true, 4}}, true,
           kBlockInclusive, 6);
  // Forward with the anchor at or before the cursor never looks.
  runCases({{"anchor before the cursor", text, 8, "two", true, true, false, 8}}, true, kBlockPlain, 0);
  // An ordinary search from 4 would find "two" right there. The miss shows that an empty block
  // does not fall back to searching the whole text.
  runCases({{"anchor at the cursor", text, 4, "two", true, true, false, 4}}, true, kBlockPlain, 4);
  // Backward: from the block's end down, wherever the cursor is inside it.
  runCases(
      {
          {"backward, type 0 from 0 to 12", text, 12, "one", false, true, true, 8},
          {"backward, a match ending at the block's end", text, 11, "one", false, true, true, 8},
          {"backward, one byte past the block's end", text, 10, "one", false, true, true, 0},
          {"backward, the last 'two' is outside", text, 12, "two", false, true, true, 4},
      },
      true, kBlockPlain, 0);
  // The block is bytes 3 to 11. The match at 8 lies after the cursor, which an ordinary backward
  // search from 3 would not reach.
  runCases({{"backward, the cursor at the block's start", text, 3, "one", false, true, true, 8}}, true,
           kBlockPlain, 12);
  runCases({{"backward, block shorter than the pattern", text, 5, "two", false, true, false, 5}}, true,
           kBlockPlain, 3);
  // A block of lines reaches the last byte of its last line.
  const std::string lines = "ab\r\ncd\r\nef";
  // The anchor at 1 and the cursor at 5 widen to whole lines, bytes 0 to 7, so the line feed at 7
  // still belongs to the block.
  runCases({{"type 4 up to its line's CR LF", lines, 5, "cd\r\n", false, true, true, 4}}, true, kBlockLines,
           1);
  runCases({{"type 4 not into the next line", lines, 5, "\ne", false, true, false, 5}}, true, kBlockLines, 1);
  // The match at 4 is before the cursor at 5: in a block of lines the forward search begins at the
  // line's start.
  runCases({{"type 4 forward from its first line's start", lines, 5, "cd", true, true, true, 4}}, true,
           kBlockLines, 9);
  runCases({{"type 4 to the end of the text", lines, 9, "ef", false, true, true, 8}}, true, kBlockLines, 5);
}

TEST(Search, InBlockWithoutABlockIsAnOrdinarySearch) {
  runCases({{"no block", "one two one two", 5, "one", true, true, true, 8}}, true);
}

// The cursor does not rest between a CR and its LF. In "ab\r\ncd" the match starts at 3 and the
// cursor goes to 2; searching forward again meets the same match, so repeated calls do not advance
// past it.
TEST(Search, MatchOnTheLineFeedOfALineEndPutsTheCursorOnItsCR) {
  runCases(
      {
          {"forward", "ab\r\ncd", 0, "\ncd", true, true, true, 2},
          {"forward again from the CR finds the same", "ab\r\ncd", 2, "\ncd", true, true, true, 2},
          {"backward", "ab\r\ncd\r\n", 8, "\n", false, true, true, 6},
      },
      false);
}

TEST(Search, UpdatesTheColumnTrackerFoundOrNot) {
  for (bool hit : {true, false}) {
    ScopedMemo m("first line\r\n   second line", 0, 0, 5, 39);
    jumpTo(*m, 2);
    // 30 is neither column the search can end in, 6 or 2, so equality below proves that the search
    // wrote the tracker.
    m->nWantCol = 30;
    Value result = m.call("qdSearch", {S(hit ? "line" : "nothing")});
    EXPECT_EQ(result.logical, hit);
    EXPECT_EQ(m->nWinCol, hit ? 6 : 2);
    EXPECT_EQ(m->nWantCol, m->nWinCol) << (hit ? "found" : "not found");
    m->nWantCol = kTrackerOff;
    m.call("qdSearch", {S(hit ? "second" : "nothing")});
    EXPECT_EQ(m->nWantCol, kTrackerOff) << "the tracker stays off";
  }
}

TEST(Search, RedrawsOnlyWhenFound) {
  qadrel::setScreenSize(25, 80);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\r\n";
  ScopedMemo m(text, 0, 0, 4, 39);
  // Tracing starts once the memo exists, so anything written while creating it is not counted.
  qadrel::runtime::traceStart();
  EXPECT_FALSE(m.call("qdSearch", {S("absent")}).logical);
  std::vector<std::string> quiet = qadrel::runtime::traceStop();
  EXPECT_TRUE(std::none_of(quiet.begin(), quiet.end(),
                           [](const std::string& s) { return s.rfind("termWriteAt", 0) == 0; }));
  EXPECT_TRUE(m.call("qdSearch", {S("line 12")}).logical);
  EXPECT_EQ(qadrel::screenRow(4).substr(0, 7), "line 12");  // scrolled into view
  EXPECT_EQ(qadrel::cursorRow(), 4);
  EXPECT_EQ(qadrel::cursorCol(), 0);
  expectSound(*m, "scrolled");
}

TEST(Search, ArgumentsAndDefaults) {
  ScopedMemo m("Hello hello", 0, 0, 5, 39);
  ErrorCapture errors;
  // Nil arguments take the defaults. Landing on 6 shows they mean forward and case-sensitive:
  // ignoring case would stop at 0, and backward from 0 would find nothing.
  EXPECT_TRUE(m.call("qdSearch", {S("hello"), NIL(), NIL(), NIL()}).logical);
  EXPECT_EQ(m->nCursorPos, 6);
  EXPECT_TRUE(m.call("qdSearch", {S("HELLO"), L(false), L(false)}).logical);
  EXPECT_EQ(m->nCursorPos, 0);
  EXPECT_EQ(errors.codes(), std::vector<int>{});
  EXPECT_TRUE(m.call("qdSearch", {}).isNil());
  EXPECT_TRUE(m.call("qdSearch", {N(1)}).isNil());
  EXPECT_TRUE(m.call("qdSearch", {S("x"), N(1)}).isNil());
  EXPECT_TRUE(m.call("qdSearch", {S("x"), L(true), L(true), S("T")}).isNil());
  // This call bypasses m and passes its own memo number, 200, which gives the one kErrMemo at the
  // end of the list.
  EXPECT_TRUE(qadrel::call("qdSearch", {N(200), S("x")}).isNil());
  EXPECT_EQ(errors.codes(),
            (std::vector<int>{kErrArgument, kErrArgument, kErrArgument, kErrArgument, kErrMemo}));
  for (const qadrel::ErrorInfo& e : errors.errors) EXPECT_EQ(e.operation, "QDSEARCH");
}

TEST(Search, PatternLongerThanAnyTextNeverMatches) {
  // 65,537 bytes: read as a 16-bit length it would be the single byte 'H'.
  ScopedMemo m("xHello", 0, 0, 5, 39);
  EXPECT_FALSE(m.call("qdSearch", {S("H" + std::string(65536, 'e'))}).logical);
  // The 'H' is at 1, so a length cut to 16 bits would have moved the cursor there.
  EXPECT_EQ(m->nCursorPos, 0);
}

// The last argument asks for an exact comparison. Folding works on both sides, a zero byte does
// not end the comparison, and a length of 0 matches.
TEST(MatchBytes, ComparesExactlyOrFoldingCapitals) {
  const uint8_t text[] = {'A', 'b', 0xC4, 0};
  const uint8_t same[] = {'a', 'B', 0xC4, 0};
  EXPECT_EQ(matchBytes(text, same, 4, false), 1);
  EXPECT_EQ(matchBytes(text, same, 4, true), 0);
  EXPECT_EQ(matchBytes(text, same, 0, true), 1);
  const uint8_t other[] = {'a', 'b', 0xE4, 0};
  EXPECT_EQ(matchBytes(text, other, 4, false), 0);
  // Length 2 stops before the differing third byte, 0xC4 against 0xE4.
  EXPECT_EQ(matchBytes(text, other, 2, false), 1);
}

}  // namespace
