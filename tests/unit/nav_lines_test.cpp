// Vertical motion: lines, pages, scrolling and the column tracker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memo/memo.h"
#include "nav/lines.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// n lines "L00" CR LF "L01" CR LF ... ; line k starts at offset 5k.
std::string numberedLines(int n) {
  // The last line gets no CR LF, so the text ends on a digit and there is no empty line after it:
  // ten lines make 9 * 5 + 3 = 48 bytes. Two digits keep the labels distinct up to 100 lines.
  std::string text;
  for (int k = 0; k < n; ++k) {
    text += 'L';
    text += static_cast<char>('0' + k / 10 % 10);
    text += static_cast<char>('0' + k % 10);
    if (k + 1 < n) text += "\r\n";
  }
  return text;
}

// This value and kNoCount are markers, so a case cannot use 12345 as a real column or count.
constexpr int16_t kTracked = 12345;  // seat(): the tracker as a cursor placement leaves it
constexpr int kNoCount = 12345;      // no count argument

// Puts the cursor at pos with top line top, as a redraw settles them, and
// sets the tracker to want.
void seat(const ScopedMemo& m, uint16_t pos, uint16_t top = 0, int16_t want = kTracked) {
  // The top line goes in first, because placing the cursor settles the window around it and may
  // still change it. The tracker comes last, since its default copies the nWinCol that this
  // placement produces.
  m->nTopLine = top;
  placeCursor(*m, pos);
  m->nWantCol = want == kTracked ? m->nWinCol : want;
}

// Calls an operation and tells whether it painted anything.
struct Traced {
  Value result;
  bool painted;
};
Traced callTraced(const ScopedMemo& m, const std::string& op, std::vector<Value> args = {}) {
  // Only the operation itself is traced, so the painting done while seating the cursor stays out
  // of the answer.
  qadrel::runtime::traceStart();
  Value result = m.call(op, std::move(args));
  bool painted = false;
  for (const std::string& entry : qadrel::runtime::traceStop()) {
    // The result is kept along with the flag because qdSetColTracker is checked for both.
    if (entry.rfind("termWriteAt", 0) == 0) painted = true;
  }
  return {result, painted};
}

std::vector<Value> countArgs(int count) {
  // An empty list leaves the count out altogether, which is a different call from passing 1 or
  // NIL.
  return count == kNoCount ? std::vector<Value>{} : std::vector<Value>{N(count)};
}

TEST(LineMotion, TrackerBringsTheColumnBackAfterAShortLine) {
  ScopedMemo m("abc\r\nabcdefgh\r\nab", 0, 0, 9, 39);
  seat(m, 10, 0, 5);  // column 5 of line 1
  struct Step {
    const char* op;
    uint16_t pos;
  };
  // Going up, "abc" has no column 5 and the cursor stops on the CR at byte 3. Going down again it
  // returns to 5 + 5 = 10. The last line starts at 15 and has only two letters, so the cursor goes
  // to 17, the end of the text.
  const Step steps[] = {{"qdUp", 3}, {"qdDown", 10}, {"qdDown", 17}};
  for (const Step& s : steps) {
    m.call(s.op);
    EXPECT_EQ(m->nCursorPos, s.pos) << s.op;
    EXPECT_EQ(m->nWantCol, 5) << s.op << ": vertical motion keeps the wanted column";
    expectSound(*m, s.op);
  }
}

TEST(LineMotion, LandsWhereTheWantedColumnFalls) {
  struct Case {
    const char* what;
    std::string text;
    int16_t right;  // window's right column (wrap width)
    uint16_t start;
    int16_t want;
    const char* op;
    int count;
    uint16_t pos;
  };
  const std::string ten = numberedLines(10);
  const Case cases[] = {
      {"a tab at column 0 is passed when it reaches the column", "abc\r\n\tx", 39, 2, kTracked, "qdDown",
       kNoCount, 6},
      {"a soft-wrapped line keeps the cursor on its blank", "ab\r\nhello world", 6, 0, 20, "qdDown", kNoCount,
       9},
      {"the last line lets the cursor reach the end", "ab\r\nhello world", 6, 9, 20, "qdDown", kNoCount, 15},
      {"a hard break stops the walk on its CR", "abcdefgh\r\nab\r\nx", 39, 6, kTracked, "qdDown", kNoCount,
       12},
      {"up onto a short line ends on its CR", "abc\r\nabcdefgh", 39, 10, kTracked, "qdUp", kNoCount, 3},
      {"up on line 0 re-seats at the wanted column", "abcdef", 39, 4, 2, "qdUp", kNoCount, 2},
      {"up never ends at the end of the text", "abc", 39, 3, kTracked, "qdUp", kNoCount, 2},
      {"a count past the text ends on the last line", ten, 39, 0, kTracked, "qdDown", 100, 45},
      {"a count of 0 moves nothing", ten, 39, 10, kTracked, "qdDown", 0, 10},
      {"a count past line 0 ends on line 0", ten, 39, 22, kTracked, "qdUp", 100, 2},
      {"a negative count down moves up", ten, 39, 21, kTracked, "qdDown", -2, 11},
      {"a negative count up moves down", ten, 39, 21, kTracked, "qdUp", -2, 31},
      {"down -32768 ends on line 0", ten, 39, 21, kTracked, "qdDown", -32768, 1},
      {"up -32768 ends on the last line", ten, 39, 21, kTracked, "qdUp", -32768, 46},
      {"an empty text re-seats at 0", "", 39, 0, kTracked, "qdUp", kNoCount, 0},
      {"an empty last line is reached and left", "ab\r\n", 39, 1, kTracked, "qdDown", kNoCount, 4},
      {"up from an empty last line", "ab\r\n", 39, 4, kTracked, "qdUp", kNoCount, 0},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 9, c.right);
    // The top line is 0 in every case; the texts have at most ten lines and the window ten rows,
    // so scrolling plays no part.
    seat(m, c.start, 0, c.want);
    m.call(c.op, countArgs(c.count));
    EXPECT_EQ(m->nCursorPos, c.pos) << c.what;
    expectSound(*m, c.what);
  }
}

TEST(LineMotion, TrackerOffAimsAtTheCurrentColumnEachTime) {
  ScopedMemo m("abcdefgh\r\nab\r\nabcdefgh", 0, 0, 9, 39);
  // With the tracker on, the second step would return to column 6, byte 14 + 6 = 20. Switched off,
  // the column lost on the short line stays lost.
  seat(m, 6, 0, kTrackerOff);
  m.call("qdDown");
  EXPECT_EQ(m->nCursorPos, 12);  // the CR of the short line, column 2
  m.call("qdDown");
  EXPECT_EQ(m->nCursorPos, 16);  // column 2, not 6
  EXPECT_EQ(m->nWantCol, kTrackerOff);
  expectSound(*m, "tracker off");
}

TEST(LineMotion, PannedTrackerColumnBecomesATextColumn) {
  // Window 10 columns wide: column 15 pans to nLeftCol 10, window column 5.
  const std::string twenty = "0123456789ABCDEFGHIJ";
  ScopedMemo m(twenty + "\r\nab\r\n" + twenty, 0, 0, 9, 9);
  // The lines have 20 characters and the window ten columns, so a wider line is needed to keep
  // each on one line and make the window pan.
  m.call("qdSetLineWidth", {N(80)});
  seat(m, 15);
  m.call("qdRight", {N(0)});  // the tracker update stores window column 5
  // Both values are preconditions: the test means something only while the window column differs
  // from the text column.
  ASSERT_EQ(m->nLeftCol, 10);
  ASSERT_EQ(m->nWantCol, 5);
  m.call("qdDown");  // onto "ab": the window pans back to 0
  EXPECT_EQ(m->nCursorPos, 24);
  // The stored window column 5 is turned into a text column by adding nLeftCol 10. That has to
  // happen before the short line pans the window back to 0, otherwise the 10 is lost and the next
  // step down aims at column 5.
  EXPECT_EQ(m->nWantCol, 15);
  m.call("qdDown");
  EXPECT_EQ(m->nCursorPos, 26 + 15) << "text column 15 again, not window column 5";
  expectSound(*m, "panned tracker");
}

TEST(LineMotion, DownThatCannotMoveChangesAndDrawsNothing) {
  struct Case {
    const char* what;
    uint16_t maxLines;
    int count;
  };
  // The cursor stands on the last of three lines. With a limit of three lines, a count of 32767
  // has no line left to go to and becomes 0, which must end the same way as a count of 0.
  const Case cases[] = {
      {"on the last line", 100, 1},
      {"a count that the line limit cuts to 0", 3, 32767},
      {"a count of 0", 100, 0},
      {"page down on the last line", 100, kNoCount},
  };
  for (const Case& c : cases) {
    ScopedMemo m("a\r\nb\r\ncd", 0, 0, 9, 39, 1000, c.maxLines);
    seat(m, 7, 0, 1);
    // A copy of the whole structure is taken after seating, so the comparison is with the settled
    // state and not with the arguments of seat().
    const Memo before = *m;
    // A missing count marks the page case, because qdPageDown is called here without one.
    const bool page = c.count == kNoCount;
    Traced t = callTraced(m, page ? "qdPageDown" : "qdDown", countArgs(c.count));
    EXPECT_FALSE(t.painted) << c.what;
    EXPECT_EQ(m->nCursorPos, before.nCursorPos) << c.what;
    EXPECT_EQ(m->nWantCol, before.nWantCol) << c.what;
    // lKeepRow has to be 0 after a page down that returns without drawing, just as after one that
    // moves.
    EXPECT_EQ(m->lKeepRow, 0) << c.what;
    expectSound(*m, c.what);
  }
}

TEST(LineMotion, UpOnLineZeroRedraws) {
  ScopedMemo m("abcdef", 0, 0, 9, 39);
  seat(m, 4);
  // This differs from qdDown on the last line, which draws nothing: qdUp places the cursor again
  // even when it has no line to go to.
  EXPECT_TRUE(callTraced(m, "qdUp").painted);
  EXPECT_EQ(m->nCursorPos, 4);
  expectSound(*m, "up on line 0");
}

TEST(LineMotion, LineLimitClampsALongCount) {
  // Three lines in a memo allowed three: down 32767 reads no entry past the table.
  ScopedMemo m("a\r\nb\r\nc", 0, 0, 9, 39, 1000, 3);
  seat(m, 0);
  m.call("qdDown", {N(32767)});
  EXPECT_EQ(m->nCursorPos, 6);
  expectSound(*m, "line limit");
}

TEST(Paging, KeepsTheCursorsWindowRow) {
  struct Case {
    const char* op;
    uint16_t top, line;        // before
    uint16_t newTop, newLine;  // after
    int16_t row;
  };
  const Case cases[] = {
      {"qdPageDown", 0, 2, 5, 7, 2}, {"qdPageDown", 15, 17, 17, 19, 2}, {"qdPageDown", 10, 14, 15, 19, 4},
      {"qdPageUp", 1, 4, 0, 0, 0},   {"qdPageUp", 10, 12, 5, 7, 2},     {"qdPageUp", 0, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ScopedMemo m(numberedLines(20), 10, 0, 14, 39);
    // The extra 1 puts the cursor in column 1, which each move must carry over to the new line.
    seat(m, static_cast<uint16_t>(5 * c.line + 1), c.top);
    const std::string what =
        std::string(c.op) + " from top " + std::to_string(c.top) + " line " + std::to_string(c.line);
    m.call(c.op, {N(99)});  // the count is ignored
    EXPECT_EQ(m->nTopLine, c.newTop) << what;
    EXPECT_EQ(m->nCursorPos, 5 * c.newLine + 1) << what;
    // nWinRow counts from the top of the window, so the window's place at screen row 10 does not
    // enter into it.
    EXPECT_EQ(m->nWinRow, c.row) << what;
    EXPECT_EQ(m->lKeepRow, 0) << what;
    expectSound(*m, what);
  }
}

TEST(Paging, PageUpOnLineZeroRepaintsTheWindow) {
  ScopedMemo m(numberedLines(20), 10, 0, 14, 39);
  seat(m, 2, 0, 0);
  qadrel::runtime::traceStart();
  m.call("qdPageUp");
  int rows = 0;
  for (const std::string& e : qadrel::runtime::traceStop()) rows += e.rfind("termWriteAt", 0) == 0;
  // One write is expected for each of the window's five rows, so a repaint of the cursor's row
  // alone would fail.
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(m->nCursorPos, 0);  // re-seated at the wanted column 0
  expectSound(*m, "page up on line 0");
}

TEST(Scroll, MovesTheTextAndKeepsOrMovesTheCursor) {
  struct Case {
    const char* what;
    int lines;
    uint16_t maxLines;
    uint16_t top, line;  // before
    int count;
    uint16_t newTop, newLine;
    int16_t row;
    bool painted;
    int16_t want = 0;  // the cursor stands in column 0; the tracker holds want
    uint16_t newCol = 0;
  };
  const Case cases[] = {
      {"forward with the cursor on row 0 takes it to the new top", 30, 100, 0, 0, 1, 1, 1, 0, true},
      {"forward with the cursor on row 3 keeps its offset", 30, 100, 0, 3, 1, 1, 3, 2, true},
      {"back with the cursor on the bottom row moves it up", 30, 100, 5, 9, -1, 4, 8, 4, true},
      {"back with the cursor one above the bottom re-seats it", 30, 100, 5, 8, -1, 4, 8, 4, true, 2, 2},
      {"back with the cursor higher up leaves it alone", 30, 100, 5, 7, -1, 4, 7, 3, true, 2, 0},
      {"forward from row 0 lands at the wanted column", 30, 100, 0, 0, 2, 2, 2, 0, true, 2, 2},
      {"back at top line 0 does nothing", 30, 100, 0, 2, -1, 0, 2, 2, false},
      {"a count of 0 does nothing", 30, 100, 3, 4, 0, 3, 4, 1, false},
      {"back past line 0 wraps and settles on the cursor's line", 30, 100, 10, 10, -10, 4, 4, 0, true},
      {"back by two windows from top 20", 30, 100, 20, 20, -10, 10, 14, 4, true},
      {"forward past the text leaves the last line alone at the top", 10, 100, 0, 0, 100, 9, 9, 0, true},
      {"forward against the line limit", 10, 10, 0, 0, 32767, 9, 9, 0, true},
      {"forward on the last line at the top does nothing", 10, 100, 9, 9, 1, 9, 9, 0, false},
      {"back -32768 stops at line 0", 30, 100, 3, 5, -32768, 0, 4, 4, true},
  };
  for (const Case& c : cases) {
    ScopedMemo m(numberedLines(c.lines), 10, 0, 14, 39, 1000, c.maxLines);
    // The cursor is seated in column 0 while the tracker may hold 2, so the final column tells
    // whether the cursor was placed again or left alone.
    seat(m, static_cast<uint16_t>(5 * c.line), c.top, c.want);
    // Seating may settle on a different top line, and the case would then test another scroll than
    // the one it names.
    ASSERT_EQ(m->nTopLine, c.top) << c.what;
    Traced t = callTraced(m, "qdScroll", countArgs(c.count));
    EXPECT_EQ(m->nTopLine, c.newTop) << c.what;
    EXPECT_EQ(m->nCursorPos, 5 * c.newLine + c.newCol) << c.what;
    EXPECT_EQ(m->nWinRow, c.row) << c.what;
    EXPECT_EQ(t.painted, c.painted) << c.what;
    expectSound(*m, c.what);
  }
}

TEST(ColumnTracker, SwitchReportsAndSetsTheTracker) {
  ScopedMemo m("abcdef", 0, 0, 9, 39);
  seat(m, 3, 0, 0);  // window column 3, tracker on holding 0
  struct Step {
    std::vector<Value> args;
    bool result;
    int16_t want;
  };
  // The result is the state before the call. Each step builds on the one before, so their order
  // matters: switching off overwrites the stored 0, and switching on again must take the column
  // from the window, which is 3.
  const Step steps[] = {
      {{}, true, 0},  // a query changes nothing
      {{NIL()}, true, 0},
      {{L(true)}, true, 0},  // already on: the column it holds stays
      {{L(false)}, true, kTrackerOff},
      {{L(false)}, false, kTrackerOff},
      {{L(true)}, false, 3},  // on again from the window column
  };
  int i = 0;
  for (const Step& s : steps) {
    Traced t = callTraced(m, "qdSetColTracker", s.args);
    EXPECT_EQ(t.result, L(s.result)) << "step " << i;
    EXPECT_EQ(m->nWantCol, s.want) << "step " << i;
    // The switch changes only where later vertical motions aim, so the screen stays as it is.
    EXPECT_FALSE(t.painted) << "step " << i;
    ++i;
  }
  expectSound(*m, "tracker switch");
}

TEST(ColumnTracker, OffSurvivesEveryOtherPlacement) {
  ScopedMemo m("abc def\r\nghi", 0, 0, 9, 39);
  m.call("qdSetColTracker", {L(false)});
  // A placement normally stores its column in the tracker, which would switch it on again. These
  // motions cover line ends, text ends and words.
  const char* ops[] = {"qdRight", "qdEnd", "qdHome", "qdGoBottom", "qdWordLeft", "qdGoTop"};
  for (const char* op : ops) {
    m.call(op);
    EXPECT_EQ(m->nWantCol, kTrackerOff) << op;
  }
  // qdGoto stands apart because it needs arguments and stores a clamped column of its own.
  m.call("qdGoto", {N(2), N(2)});
  EXPECT_EQ(m->nWantCol, kTrackerOff);
  expectSound(*m, "tracker off");
}

TEST(LineOperations, TemplatesRefuseWrongArguments) {
  ScopedMemo m("ab\r\ncd", 0, 0, 9, 39);
  struct Case {
    const char* op;
    std::vector<Value> args;
  };
  // The tracker switch takes a logical value only, so the number 1 does not pass for true.
  const Case cases[] = {
      {"qdDown", {S("1")}},
      {"qdUp", {L(true)}},
      {"qdScroll", {S("x")}},
      {"qdSetColTracker", {N(1)}},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    m.call(c.op, c.args);
    EXPECT_EQ(errors.codes(), std::vector<int>{kErrArgument}) << c.op;
    EXPECT_EQ(m->nCursorPos, 0) << c.op;
  }
  ErrorCapture errors;
  // This goes past the memo helper to supply its own handle. 255 is a number and passes the
  // argument check, so the refusal comes from the handle lookup and has another code.
  qadrel::call("qdDown", {N(255)});
  EXPECT_EQ(errors.codes(), std::vector<int>{kErrMemo});
}

}  // namespace
