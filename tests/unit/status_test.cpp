// Status queries, line extraction and the shift-key tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

std::string repeated(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(StatusCounts, LargeCountsArriveUnsigned) {
  // The text ends with a line end, which leaves an empty last line: 4,000 pieces give 4,001 lines.
  std::string text = repeated("abcdefghi\r\n", 4000);  // 44,000 bytes, 4,001 lines
  // The buffer size is above 32767 on purpose: read as a signed 16-bit number, 65500 would arrive
  // as -36 and the length 44000 as -21536.
  ScopedMemo m(text, 0, 0, 9, 39, 65500, 32765);
  ASSERT_NE(m.memo, nullptr);
  EXPECT_EQ(m.call("qdBuffSize").number, 65500);
  EXPECT_EQ(m.call("qdMaxLines").number, 32765);
  EXPECT_EQ(m.call("qdTextLen").number, 44000);
  EXPECT_EQ(m.call("qdLineCount").number, 4001);
  // The end of the text lies on the empty last line, whose number, counted from 1, equals the line
  // count.
  placeCursor(*m, 44000);
  EXPECT_EQ(m.call("qdLinePos").number, 4001);
  EXPECT_EQ(m.call("qdGetText").text, text);
  expectSound(*m, "44,000 bytes");
}

TEST(StatusCounts, LineCountStopsAtTheLineLimit) {
  ScopedMemo m("a\r\nb\r\nc\r\nd\r\ne", 0, 0, 9, 39, 1000, 3);
  ASSERT_NE(m.memo, nullptr);
  // The text has five lines, but the table has room for three, and the count reports those.
  EXPECT_EQ(m.call("qdLineCount").number, 3);
  EXPECT_EQ(m.call("qdMaxLines").number, 3);
  // An empty text still has one line, which exactly uses up a limit of 1.
  ScopedMemo one("", 0, 0, 9, 39, 10, 1);
  EXPECT_EQ(one.call("qdLineCount").number, 1);
  expectSound(*m, "three lines");
  expectSound(*one, "one line");
}

TEST(StatusLine, CursorPlaceAndLineText) {
  struct Case {
    const char* what;
    std::string text;
    int right;  // window columns 0..right
    // A byte offset from 0, whereas linePos and colPos count from 1.
    uint16_t cursor;
    int lineCount, linePos, colPos;
    bool bof, eof;
    // The line's text without its CR LF, first with tabs as stored and then with tabs turned into
    // blanks.
    std::string line, expanded;
  };
  // Tab stops fall on columns 3, 7 and 11, counted from 0. In the case with three tabs, the first
  // fills columns 0 to 2, x takes 3, the second tab fills 4 to 6, ab takes 7 and 8, and the last
  // tab fills 9 and 10. A soft break keeps its blank on the upper line, so "world" starts at
  // offset 6.
  const Case cases[] = {
      {"empty text", "", 39, 0, 1, 1, 1, true, true, "", ""},
      {"first line of abc CR LF", "abc\r\n", 39, 0, 2, 1, 1, true, false, "abc", "abc"},
      {"empty last line", "abc\r\n", 39, 5, 2, 2, 1, false, true, "", ""},
      {"cursor on the b after a tab", "a\tb\r\n", 39, 2, 2, 1, 4, false, false, "a\tb", "a  b"},
      {"line after one with tabs", "\tx\tab\t\r\nz", 39, 8, 2, 2, 1, false, false, "z", "z"},
      {"tabs kept and expanded", "\tx\tab\t\r\nz", 39, 1, 2, 1, 4, false, false, "\tx\tab\t", "   x   ab  "},
      {"soft-broken line keeps its blank", "hello world", 9, 0, 2, 1, 1, true, false, "hello ", "hello "},
      {"second part of a soft-broken line", "hello world", 9, 8, 2, 2, 3, false, false, "world", "world"},
      {"last line without a line end", "ab\r\ncd", 39, 6, 2, 2, 3, false, true, "cd", "cd"},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 4, c.right);
    ASSERT_NE(m.memo, nullptr) << c.what;
    placeCursor(*m, c.cursor);
    EXPECT_EQ(m.call("qdLineCount").number, c.lineCount) << c.what;
    EXPECT_EQ(m.call("qdLinePos").number, c.linePos) << c.what;
    EXPECT_EQ(m.call("qdColPos").number, c.colPos) << c.what;
    EXPECT_EQ(m.call("qdBOF").logical, c.bof) << c.what;
    EXPECT_EQ(m.call("qdEOF").logical, c.eof) << c.what;
    EXPECT_EQ(m.call("qdGetLine").text, c.line) << c.what;
    // A missing argument, NIL and false all give the stored text; true alone asks for expansion.
    EXPECT_EQ(m.call("qdGetLine", {NIL()}).text, c.line) << c.what << " (NIL)";
    EXPECT_EQ(m.call("qdGetLine", {L(false)}).text, c.line) << c.what << " (false)";
    EXPECT_EQ(m.call("qdGetLine", {L(true)}).text, c.expanded) << c.what << " (expanded)";
    // Read after the line queries, so it would show if one of them had altered the text.
    EXPECT_EQ(m.call("qdGetText").text, c.text) << c.what;
    expectSound(*m, c.what);
  }
}

TEST(StatusLine, ExpansionIgnoresHorizontalScrolling) {
  // A wrap width beyond the window lets the line run past its right edge.
  ScopedMemo m("\tabcdefghijklmnopqrstuvwxyz", 0, 0, 4, 9);
  ASSERT_NE(m.memo, nullptr);
  // With a width of 60 the 27-byte line stays whole, and the ten-column window has to pan to show
  // the cursor.
  ASSERT_EQ(m.call("qdSetLineWidth", {N(60)}).number, 0);
  // The tab takes columns 0 to 2 and the letters start at 3, so offset 20 is column 3 + 19 = 22.
  placeCursor(*m, 20);  // column 22
  // Without panning the checks below would pass for the wrong reason.
  ASSERT_GT(m->nLeftCol, 0);
  EXPECT_EQ(m.call("qdColPos").number, 23);
  // The window column counts from 0 and moves with panning; the line column above counts from 1
  // and does not.
  EXPECT_EQ(m.call("qdWinCol").number, 22 - m->nLeftCol);
  EXPECT_EQ(m.call("qdGetLine", {L(true)}).text, "   abcdefghijklmnopqrstuvwxyz");
  expectSound(*m, "panned");
}

TEST(StatusLine, WindowRowAndColumnFollowScrolling) {
  ScopedMemo m(repeated("line\r\n", 20), 0, 0, 4, 39);
  ASSERT_NE(m.memo, nullptr);
  // Each line is 6 bytes, so this is the thirteenth. The window scrolls just far enough to show it
  // on its bottom row, 4.
  placeCursor(*m, 6 * 12 + 2);  // line 12, column 2
  EXPECT_EQ(m.call("qdLinePos").number, 13);
  EXPECT_EQ(m.call("qdWinRow").number, 4);
  EXPECT_EQ(m.call("qdWinCol").number, 2);
  EXPECT_EQ(m.call("qdGetLine").text, "line");
  expectSound(*m, "scrolled");
}

TEST(StatusLine, LineComesBackWhenTheHostRefusesASegment) {
  ScopedMemo m("first\r\nsecond", 0, 0, 4, 39);
  ASSERT_NE(m.memo, nullptr);
  // Counted after the memo exists, so the comparison at the end concerns the two line queries
  // alone.
  size_t segments = qadrel::runtime::liveSegments();
  size_t blocks = qadrel::runtime::liveAllocations();
  qadrel::runtime::vmSetLimit(0);
  Value line = m.call("qdGetLine");
  // The limit is lifted before anything is checked, so the second query runs under normal
  // conditions.
  qadrel::runtime::vmSetLimit(qadrel::runtime::kNoVmLimit);
  EXPECT_EQ(line.text, "first");
  EXPECT_EQ(m.call("qdGetLine").text, "first");
  EXPECT_EQ(qadrel::runtime::liveSegments(), segments);
  EXPECT_EQ(qadrel::runtime::liveAllocations(), blocks);
  expectSound(*m, "refused segment");
}

TEST(StatusMore, TellsWhetherALineLiesBelowTheWindow) {
  struct Case {
    const char* what;
    std::string text;
    int bottom;  // window rows 0..bottom
    uint16_t cursor;
    bool more;
  };
  // Each line but the last takes 3 bytes, so offset 15 in the longer text is its sixth line, and
  // going there scrolls the five-row window by one.
  const std::string five = "1\r\n2\r\n3\r\n4\r\n5";
  const std::string six = five + "\r\n6";
  const Case cases[] = {
      {"five lines fill five rows", five, 4, 0, false},
      {"a sixth line lies below", six, 4, 0, true},
      {"scrolled by one, nothing below", six, 4, 15, false},
      {"empty last line below the window", five + "\r\n", 4, 0, true},
      {"one row, second line below", "a\r\nb", 0, 0, true},
      {"one row on the last line", "a\r\nb", 0, 3, false},
      {"empty text", "", 4, 0, false},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, c.bottom, 39);
    ASSERT_NE(m.memo, nullptr) << c.what;
    placeCursor(*m, c.cursor);
    EXPECT_EQ(m.call("qdIsMore").logical, c.more) << c.what;
    expectSound(*m, c.what);
  }
}

TEST(StatusQueries, NeitherChangeNorDraw) {
  ScopedMemo m("a\tb\r\ncd\r\nef", 0, 0, 1, 9);
  ASSERT_NE(m.memo, nullptr);
  placeCursor(*m, 5);
  const char* queries[] = {"qdBuffSize", "qdTextLen", "qdMaxLines", "qdLineCount", "qdLinePos",
                           "qdColPos",   "qdWinRow",  "qdWinCol",   "qdBOF",       "qdEOF",
                           "qdIsMore",   "qdGetText", "qdGetLine"};
  for (const char* name : queries) {
    // Copies the bytes of the Memo itself; what its pointers lead to is not compared here.
    unsigned char before[sizeof(Memo)];
    std::memcpy(before, m.memo, sizeof before);
    qadrel::runtime::traceStart();
    m.call(name);
    std::vector<std::string> trace = qadrel::runtime::traceStop();
    EXPECT_EQ(std::memcmp(before, m.memo, sizeof before), 0) << name;
    for (const std::string& entry : trace) {
      EXPECT_TRUE(entry.rfind("term", 0) != 0) << name << " called " << entry;
    }
  }
  expectSound(*m, "after the queries");
}

TEST(StatusQueries, RefuseBadArguments) {
  ScopedMemo m("abc", 0, 0, 4, 39);
  ASSERT_NE(m.memo, nullptr);
  struct Case {
    const char* name;
    std::vector<Value> args;
    int code;
    // The reported name is in capitals and cut to ten characters: qdLineCount arrives as
    // QDLINECOUN.
    const char* symbol;
  };
  const Case cases[] = {
      {"qdBuffSize", {}, kErrArgument, "QDBUFFSIZE"},
      {"qdLineCount", {S("0")}, kErrArgument, "QDLINECOUN"},
      {"qdGetLine", {m.handle, N(1)}, kErrArgument, "QDGETLINE"},
      {"qdGetLine", {N(200)}, kErrMemo, "QDGETLINE"},
      {"qdTextLen", {N(-1)}, kErrMemo, "QDTEXTLEN"},
      {"qdIsMore", {N(256)}, kErrMemo, "QDISMORE"},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    // Calls without the fixture's help, because m.call would put the valid handle in front and the
    // handle cases could not be made.
    Value result = qadrel::call(c.name, c.args);
    EXPECT_TRUE(result.isNil()) << c.name;
    // Must stop on a mismatch, since the next line reads the first error.
    ASSERT_EQ(errors.codes(), std::vector<int>{c.code}) << c.name;
    EXPECT_EQ(errors.errors[0].operation, c.symbol);
  }
  expectSound(*m, "after refusals");
}

TEST(ShiftKeys, ReportTheHeldKeysAndIgnoreArguments) {
  struct Case {
    uint8_t flags;
    bool ctrl, shift, alt;
  };
  // Bits 0x01 and 0x02 each mean shift, 0x04 ctrl and 0x08 alt. The upper four bits must have no
  // effect, as the 0xF0 case shows.
  const Case cases[] = {
      {0x00, false, false, false}, {0x01, false, true, false}, {0x02, false, true, false},
      {0x03, false, true, false},  {0x04, true, false, false}, {0x08, false, false, true},
      {0x0C, true, false, true},   {0x0F, true, true, true},   {0xF0, false, false, false},
  };
  ErrorCapture errors;
  for (const Case& c : cases) {
    qadrel::setShiftState(c.flags);
    EXPECT_EQ(qadrel::call("qdIsCtrl", {}).logical, c.ctrl) << int{c.flags};
    EXPECT_EQ(qadrel::call("qdIsShift", {}).logical, c.shift) << int{c.flags};
    EXPECT_EQ(qadrel::call("qdIsAlt", {}).logical, c.alt) << int{c.flags};
    EXPECT_EQ(qadrel::call("qdIsShift", {S("x"), N(3)}).logical, c.shift) << int{c.flags};
  }
  // The shift state belongs to the runtime and not to this test, so it is put back for the tests
  // that follow.
  qadrel::setShiftState(0);
  EXPECT_TRUE(errors.codes().empty());
}

}  // namespace
