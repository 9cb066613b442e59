// Saving a memo's state as a 166-byte image and putting a memo back into it:
// the image's layout, round trips, restores into other memos, the refusals,
// and hand-made or damaged images that must never harm the memo or its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mark/anchor.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "nav/lines.h"
#include "runtime/runtime.h"
#include "state/saved.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// Offsets in the image that the tests poke.
enum : size_t {
  // Each constant is the byte offset of a 16-bit field stored low byte first, apart from the two
  // colour blocks at the end.
  kAtLeft = 0,
  kAtTop = 2,
  kAtRight = 4,
  kAtBottom = 6,
  kAtLineWidth = 8,
  kAtCursorPos = 10,
  kAtWinRow = 12,
  kAtWinCol = 14,
  kAtKeepRow = 16,
  kAtWantCol = 18,
  kAtInsert = 40,
  kAtTabWidth = 42,
  // Thirty-two bookmarks of two bytes fill offsets 44 to 107, so bookmark i sits at 44 + 2 * i and
  // the last one at 106.
  kAtBookmarks = 44,
  // The eight anchor positions form one array and their eight types a second one after it: anchor
  // 7 has its position at 108 + 14 = 122 and its type at 124 + 14 = 138.
  kAtAnchorPos = 108,
  kAtAnchorType = 124,
  kAtTopLine = 140,
  kAtPanCols = 142,
  kAtLeftCol = 144,
  // Each colour block is eight raw bytes, so the tests compare it with substr and not with peek.
  kAtColor1 = 146,
  kAtColor2 = 154,
};

// The casts to uint8_t keep a byte of 0x80 or more from being sign-extended before the OR: FE FF
// reads as 0xFFFE. There is no bounds check, so at + 1 must lie inside the image.
uint16_t peek(const std::string& image, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(image[at]) | (static_cast<uint8_t>(image[at + 1]) << 8));
}

// Keeps the low 16 bits of value, so a negative number goes in as two's complement: -3 is stored
// as FD FF, and -1 and 0xFFFF give the same bytes.
void poke(std::string& image, size_t at, int value) {
  image[at] = static_cast<char>(value & 0xFF);
  image[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Puts the cursor at pos as a jump does: a redraw of the whole window, then
// the column-tracker update.
void jumpTo(Memo& memo, uint16_t pos) {
  memo.lRedrawAll = 1;
  placeCursor(memo, pos);
  trackerUpdate(memo);
}

// Every cell's character and colour, and the hardware cursor.
std::string screenImage() {
  std::string out;
  for (int r = 0; r < qadrel::screenRows(); ++r) {
    for (int c = 0; c < qadrel::screenCols(); ++c) {
      qadrel::Cell cell = qadrel::screenCell(r, c);
      out += static_cast<char>(cell.ch);
      out.append(cell.colour.begin(), cell.colour.end());
    }
  }
  // The cursor is part of the string so that two screens with equal cells but different cursor
  // places compare unequal.
  return out + "@" + std::to_string(qadrel::cursorRow()) + "," + std::to_string(qadrel::cursorCol());
}

// Copies nMaxLines + 2 entries however many lines are in use, so a comparison also notices a
// change in entries after the last line.
std::vector<uint16_t> lineTable(const Memo& memo) {
  return {memo.pLineTable, memo.pLineTable + memo.nMaxLines + 2};
}

std::string saved(const ScopedMemo& m) { return m.call("qdSaveMemo").text; }

// Everything a refused restore must leave as it was.
struct Snapshot {
  // The image has zeros where the line table's address would be, so the breaks need a copy of
  // their own; the text and the screen are not in the image either.
  std::string image;
  std::vector<uint16_t> table;
  std::string text;
  std::string screen;
  explicit Snapshot(const ScopedMemo& m)
      : image(saved(m)), table(lineTable(*m)), text(m.call("qdGetText").text), screen(screenImage()) {}
  // Uses EXPECT so that one difference does not hide the others. The save and the text query made
  // here must not draw, or the screen comparison that comes last would see their output.
  void expectSame(const ScopedMemo& m, const std::string& what) const {
    EXPECT_EQ(saved(m), image) << what;
    EXPECT_EQ(lineTable(*m), table) << what;
    EXPECT_EQ(m.call("qdGetText").text, text) << what;
    EXPECT_EQ(screenImage(), screen) << what;
  }
};

// Gives the layout lines longer than the windows, a leading tab, an empty line and a last line
// with no line end. It is 128 bytes long, so the jumps to 50, 60, 80 and 100 land inside it.
const std::string kPoem =
    "The quick brown fox jumps over the lazy dog\r\n"
    "\tand runs away into the woods, far from the farm\r\n"
    "where nobody follows.\r\n"
    "\r\n"
    "The end.";

TEST(SaveMemo, WritesEveryFieldLittleEndianAtItsOffset) {
  qadrel::setScreenSize(25, 80);
  // The window is given as top 2, left 3, bottom 10, right 40, while the image starts with left,
  // top, right, bottom. Four different numbers make a swapped pair show up.
  ScopedMemo m("abc\r\ndef", 2, 3, 10, 40, 900, 60, "W+/B,N/GR");
  Memo& memo = *m;
  // Negative values check the two's complement form: -2 becomes 0xFFFE and -999 becomes 65536 -
  // 999 = 0xFC19.
  memo.nLineWidth = -2;
  memo.nWantCol = -999;
  memo.nEofMark = 0x1234;
  memo.nTabFill = -3;
  memo.lChanged = 1;
  memo.nTabWidth = 8;
  // The first and last entries are set to pin both ends of the array; the entries between stay
  // free and read as 0xFFFF.
  memo.aBookmarks[0] = 0x0102;
  memo.aBookmarks[31] = 7;
  memo.aAnchorPos[0] = 5;
  memo.aAnchorType[0] = 4;
  memo.aAnchorPos[7] = 0x0A0B;
  memo.aAnchorType[7] = -0x0102;
  memo.nDispCount = 3;
  std::string image = saved(m);
  // Must stop the test on a wrong size, because the reads below go up to offset 165 without
  // checking.
  ASSERT_EQ(image.size(), kStateSize);
  struct Field {
    size_t at;
    uint16_t value;
  };
  const Field fields[] = {
      {0, 3},       {2, 2},       {4, 40},   {6, 10},  {8, 0xFFFE},   {10, 0},  {18, 0xFC19},  {20, 0x1234},
      {22, 32},     {24, 0xFFFD}, {26, 900}, {32, 60}, {36, 8},       {38, 1},  {40, 1},       {42, 8},
      {44, 0x0102}, {46, 0xFFFF}, {106, 7},  {108, 5}, {122, 0x0A0B}, {124, 4}, {138, 0xFEFE}, {126, 0xFFFF},
      {140, 0},     {142, 5},     {144, 0},  {162, 0}, {164, 3},
  };
  for (const Field& f : fields) EXPECT_EQ(peek(image, f.at), f.value) << "offset " << f.at;
  // The line table's address and the buffer's handle mean nothing outside this run.
  EXPECT_EQ(image.substr(28, 4), std::string(4, '\0'));
  EXPECT_EQ(image.substr(34, 2), std::string(2, '\0'));
  // W+/B and N/GR, byte for byte.
  EXPECT_EQ(image.substr(kAtColor1, 8), std::string("\xFF\xFF\xFF\x20\0\0\xFF\0", 8));
  // The explicit length is needed because the literal contains zero bytes; without it this one
  // would end at its first byte and give an empty string.
  EXPECT_EQ(image.substr(kAtColor2, 8), std::string("\0\0\0\0\xFF\xFF\0\0", 8));
}

TEST(SaveMemo, ChangesAndDrawsNothing) {
  ScopedMemo m(kPoem, 0, 0, 5, 19);
  jumpTo(*m, 50);
  std::string before = saved(m);
  // The trace covers the second save alone, so the drawing done by the jump above is not counted.
  qadrel::runtime::traceStart();
  std::string again = saved(m);
  std::vector<std::string> trace = qadrel::runtime::traceStop();
  EXPECT_EQ(again, before);
  EXPECT_TRUE(std::none_of(trace.begin(), trace.end(), [](const std::string& s) {
    // Searching backwards from position 0 can match at the start only, which makes this a prefix
    // test.
    return s.rfind("term", 0) == 0;
  })) << "terminal touched";
}

TEST(RestoreMemo, RoundTripLeavesMemoAndScreenAsTheyWere) {
  qadrel::setScreenSize(25, 80);
  ScopedMemo m(kPoem, 1, 2, 4, 21);
  jumpTo(*m, 80);
  // Records the cursor position as the top anchor, so after the next jump the block runs from 80
  // to 100.
  pushAnchor(*m, kBlockInclusive);
  jumpTo(*m, 100);
  m->aBookmarks[3] = 12;
  // Position 0 is a real bookmark and must survive as such; the mark of a free one is 0xFFFF.
  m->aBookmarks[30] = 0;
  Snapshot before(m);
  EXPECT_EQ(m.call("qdRestMemo", {S(before.image)}).number, 0);
  before.expectSame(m, "round trip");
  expectSound(*m, "round trip");
}

TEST(RestoreMemo, IntoAnotherMemoTakesViewNotTextOrSize) {
  qadrel::setScreenSize(25, 80);
  ScopedMemo from(kPoem, 0, 0, 6, 29, 1000, 100, "W/N,N/W");
  from->nTabWidth = 2;
  from->nEofMark = '#';
  from->lInsert = 0;
  jumpTo(*from, 60);
  pushAnchor(*from, kBlockLines);
  jumpTo(*from, 64);
  std::string image = saved(from);
  std::string screenFrom = screenImage();

  // 70 + 2 + 40 = 112 bytes, long enough for the saved cursor at 64 and anchor at 60 to be valid
  // here. In the restored 30-column window it wraps to five lines, within this memo's limit of 12.
  const std::string otherText = std::string(70, 'x') + "\r\n" + std::string(40, 'y');
  ScopedMemo into(otherText, 10, 40, 20, 79, 300, 12, "GR+/B,W/R");
  // Set by hand to give the check on the changed flag below a value that the restore has to keep.
  into->lChanged = 1;
  EXPECT_EQ(into.call("qdRestMemo", {S(image)}).number, 0);
  const Memo& r = *into;
  // The outer parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ((std::vector<int>{r.nTop, r.nLeft, r.nBottom, r.nRight}), (std::vector<int>{0, 0, 6, 29}));
  EXPECT_EQ(r.nCursorPos, 64);
  EXPECT_EQ(r.nTabWidth, 2);
  EXPECT_EQ(r.nEofMark, '#');
  EXPECT_EQ(r.lInsert, 0);
  EXPECT_EQ(r.aAnchorPos[0], 60);
  EXPECT_EQ(r.aAnchorType[0], kBlockLines);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.aColor1.bytes), 8),
            std::string(reinterpret_cast<const char*>(from->aColor1.bytes), 8));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.aColor2.bytes), 8),
            std::string(reinterpret_cast<const char*>(from->aColor2.bytes), 8));
  // Never taken from the state: the text, its buffer and limit, the changed flag.
  EXPECT_EQ(into.call("qdGetText").text, otherText);
  // The saved memo had 1000 and 100 here, so 300 and 12 can only be this memo's own values.
  EXPECT_EQ(r.nBuffSize, 300);
  EXPECT_EQ(r.nMaxLines, 12);
  EXPECT_EQ(r.lChanged, 1);
  EXPECT_NE(screenImage(), screenFrom);  // the other text is drawn in the same window
  expectSound(r, "restored into another memo");
}

// A case of a state image that restore refuses, made from the memo's own image.
struct Refusal {
  const char* what;
  std::function<void(std::string&)> damage;
  // Empty for the quiet refusals that return -1; those without a result raise exactly one error.
  std::vector<int> errors;
  bool nil;  // no result; otherwise the result is -1
};

TEST(RestoreMemo, RefusalsLeaveEverythingAsItWas) {
  // 35 bytes in 3 lines at width 19; a line limit of 4 leaves little room.
  const std::string text = "alpha beta gamma\r\ndelta epsilon\r\nzz";
  // A cursor equal to the text's length stands at its end and is valid, so the first bad position
  // is 35 + 1 = 36.
  const int pastText = static_cast<int>(text.size()) + 1;
  // A wrap width of 2 is refused for lack of lines: the 16 characters of the first line alone
  // would take at least 8, and the limit is 4.
  const Refusal cases[] = {
      {"165 bytes", [](std::string& s) { s.pop_back(); }, {kErrArgument}, true},
      {"167 bytes", [](std::string& s) { s.push_back('\0'); }, {kErrArgument}, true},
      {"empty string", [](std::string& s) { s.clear(); }, {kErrArgument}, true},
      {"cursor one past the text", [=](std::string& s) { poke(s, kAtCursorPos, pastText); }, {}, false},
      {"cursor at -1", [](std::string& s) { poke(s, kAtCursorPos, 0xFFFF); }, {}, false},
      {"wrap width needing more lines", [](std::string& s) { poke(s, kAtLineWidth, 2); }, {}, false},
      {"one-column window", [](std::string& s) { poke(s, kAtRight, peek(s, kAtLeft)); }, {}, false},
      {"top below bottom",
       [](std::string& s) {
         // Both edges are set, so the reversal does not depend on the memo's own window. Reversed
         // edges raise a coordinate error, whereas the one-column window above is in order and
         // just gives -1.
         poke(s, kAtTop, 9);
         poke(s, kAtBottom, 8);
       },
       {kErrCoordinates},
       true},
      {"left beyond right",
       [](std::string& s) {
         poke(s, kAtLeft, 41);
         poke(s, kAtRight, 40);
       },
       {kErrCoordinates},
       true},
      {"tab width 0", [](std::string& s) { poke(s, kAtTabWidth, 0); }, {kErrArgument}, true},
      {"tab width -4", [](std::string& s) { poke(s, kAtTabWidth, -4); }, {kErrArgument}, true},
      {"pan step 0", [](std::string& s) { poke(s, kAtPanCols, 0); }, {kErrArgument}, true},
  };
  qadrel::setScreenSize(25, 80);
  for (const Refusal& c : cases) {
    // A new memo for each case keeps the outcome of one from influencing the next.
    ScopedMemo m(text, 2, 5, 8, 24, 200, 4);
    jumpTo(*m, 20);
    Snapshot before(m);
    // The damage goes into a copy, because the snapshot's own image is still needed for the
    // comparison after the call.
    std::string image = before.image;
    c.damage(image);
    ErrorCapture errors;
    Value result = m.call("qdRestMemo", {S(image)});
    EXPECT_EQ(errors.codes(), c.errors) << c.what;
    if (c.nil) {
      EXPECT_TRUE(result.isNil()) << c.what;
    } else {
      EXPECT_EQ(result.number, -1) << c.what;
    }
    // The operation is reported in capitals. For the quiet refusals the list is empty and this
    // loop does nothing.
    for (const qadrel::ErrorInfo& e : errors.errors) EXPECT_EQ(e.operation, "QDRESTMEMO") << c.what;
    before.expectSame(m, c.what);
    expectSound(*m, c.what);
  }
}

TEST(RestoreMemo, RefusedAtTheLineLimitKeepsTheOldLineTableItself) {
  // After the window narrows, the table keeps its old breaks until the next
  // layout; a refused restore must give back that table, not a fresh layout.
  ScopedMemo m("aaaa bbbb cccc dddd eeee", 0, 0, 4, 29, 100, 3);
  // The 24 bytes fit on one line in the first window. Narrowing it leaves that single long line in
  // the table, which a new layout would break up.
  m.call("qdSetRight", {N(12)});
  std::vector<uint16_t> table = lineTable(*m);
  std::string image = saved(m);
  // At width 4 the five words need at least five lines, more than the limit of 3, so the restore
  // has to give up during the layout.
  poke(image, kAtLineWidth, 4);
  EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, -1);
  EXPECT_EQ(lineTable(*m), table);
  EXPECT_EQ(m->nRight, 12);
  expectSound(*m, "old breaks kept");
}

TEST(RestoreMemo, BookmarksFreeOrBeyondTheTextLeaveTheMemosOwn) {
  ScopedMemo m("0123456789", 0, 0, 4, 29);
  // Gives the memo bookmarks of its own from 0 to 4, all valid in the ten-byte text, so that a
  // kept one can be told from a replaced one.
  for (int i = 0; i < kBookmarkCount; ++i) m->aBookmarks[i] = static_cast<uint16_t>(i % 5);
  std::string image = saved(m);
  poke(image, kAtBookmarks + 2 * 0, 0xFFFF);  // free in the state
  poke(image, kAtBookmarks + 2 * 1, 11);      // one past the text
  poke(image, kAtBookmarks + 2 * 2, 10);      // the end of the text
  poke(image, kAtBookmarks + 2 * 3, 0);
  // Far beyond the text as an unsigned number and negative as a signed one; in both readings it
  // has to be passed over, leaving 31 % 5 = 1.
  poke(image, kAtBookmarks + 2 * 31, 0x8000);
  EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, 0);
  std::vector<uint16_t> expected;
  // Bookmarks 0, 1 and 31 keep these values because their saved positions are refused; the
  // untouched ones are the same in image and memo.
  for (int i = 0; i < kBookmarkCount; ++i) expected.push_back(static_cast<uint16_t>(i % 5));
  expected[2] = 10;
  expected[3] = 0;
  EXPECT_EQ(std::vector<uint16_t>(m->aBookmarks, m->aBookmarks + kBookmarkCount), expected);
  expectSound(*m, "bookmarks");
}

TEST(RestoreMemo, TakesTheTopAnchorOnlyWhenItIsWithinTheTextAndTyped) {
  struct Case {
    const char* what;
    int savedPos;
    int savedType;
    uint16_t pos;  // the memo's top anchor afterwards
    int16_t type;
  };
  // A saved anchor counts when its position is at most 10, the text's length, and its type is from
  // 0 to 4. Otherwise the memo keeps its own anchor, 2 with kBlockPlain.
  const Case cases[] = {
      {"state without a block", 0xFFFF, -1, 2, kBlockPlain},
      {"anchor one past the text", 11, 1, 2, kBlockPlain},
      {"anchor at the end of the text", 10, 3, 10, kBlockReplaceIncl},
      {"anchor type 5", 4, 5, 2, kBlockPlain},
      {"anchor type -1 with a position", 4, -1, 2, kBlockPlain},
      {"anchor of type 4", 0, 4, 0, kBlockLines},
  };
  for (const Case& c : cases) {
    ScopedMemo m("0123456789", 0, 0, 4, 29);
    jumpTo(*m, 7);
    // The newest anchor is at index 0, so the next push moves this one to index 1. It must still
    // be there after the restore, which replaces the top entry without pushing or popping.
    pushAnchor(*m, kBlockInclusive);  // the deeper anchor
    jumpTo(*m, 2);
    pushAnchor(*m, kBlockPlain);  // the memo's block: 2 to the cursor
    jumpTo(*m, 5);
    std::string image = saved(m);
    poke(image, kAtAnchorPos, c.savedPos);
    poke(image, kAtAnchorType, c.savedType);
    EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, 0) << c.what;
    EXPECT_EQ(m->aAnchorPos[0], c.pos) << c.what;
    EXPECT_EQ(m->aAnchorType[0], c.type) << c.what;
    EXPECT_EQ(m->aAnchorPos[1], 7) << c.what;
    EXPECT_EQ(m->aAnchorType[1], kBlockInclusive) << c.what;
    expectSound(*m, c.what);
  }
  // A block restored into a memo that had none.
  ScopedMemo m("0123456789", 0, 0, 4, 29);
  std::string image = saved(m);
  poke(image, kAtAnchorPos, 3);
  poke(image, kAtAnchorType, kBlockReplace);
  EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, 0);
  EXPECT_EQ(m->aAnchorPos[0], 3);
  EXPECT_EQ(m->aAnchorType[0], kBlockReplace);
  expectSound(*m, "new block");
}

TEST(RestoreMemo, TrackerColumnIsTheSavedWindowColumn) {
  ScopedMemo m("a line of text\r\nanother line", 0, 0, 4, 29);
  jumpTo(*m, 9);
  std::string image = saved(m);
  // Saved window column 6, saved wanted column 25 and the cursor's real column 9 all differ, so
  // the result shows which one was used.
  poke(image, kAtWinCol, 6);
  poke(image, kAtWantCol, 25);
  EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, 0);
  EXPECT_EQ(m->nWantCol, 6);
  EXPECT_EQ(m->nWinCol, 9);  // the window column itself follows the cursor
  poke(image, kAtWinCol, -3);
  EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, 0);
  EXPECT_EQ(m->nWantCol, 0) << "a negative window column gives column 0";
  expectSound(*m, "tracker");
}

TEST(RestoreMemo, PositionsOnTheLineFeedOfALineEndGoBackToItsCR) {
  // A state saved from another text can name the LF of this text's CR LF.
  ScopedMemo m("ab\r\ncd\r\n", 0, 0, 4, 29);
  std::string image = saved(m);
  // In this text the bytes are a 0, b 1, CR 2, LF 3, c 4, d 5, CR 6, LF 7. So 3 goes back to 2 and
  // 7 to 6, while 4, the start of the second line, stays.
  poke(image, kAtCursorPos, 3);
  poke(image, kAtAnchorPos, 7);
  poke(image, kAtAnchorType, kBlockPlain);
  poke(image, kAtBookmarks, 3);
  poke(image, kAtBookmarks + 2, 4);
  EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, 0);
  EXPECT_EQ(m->nCursorPos, 2);
  EXPECT_EQ(m->aAnchorPos[0], 6);
  EXPECT_EQ(m->aBookmarks[0], 2);
  EXPECT_EQ(m->aBookmarks[1], 4);
  expectSound(*m, "line feed");
}

TEST(RestoreMemo, HandMadeViewFieldsAreBroughtIntoLine) {
  struct Case {
    const char* what;
    size_t at;
    int value;
    int result;
  };
  const Case cases[] = {
      {"top line beyond the text", kAtTopLine, 0xFFF0, 0},
      {"window row below the window, keeping its row", kAtWinRow, 7, 0},
      {"negative window row, keeping its row", kAtWinRow, -40, 0},
      {"negative first column", kAtLeftCol, -7, 0},
      {"first column not a pan step", kAtLeftCol, 13, 0},
      {"huge first column", kAtLeftCol, 0x7FFF, 0},
      {"negative wrap width: nothing fits", kAtLineWidth, -5, -1},
  };
  qadrel::setScreenSize(25, 80);
  const std::string text = std::string(60, 'w') + "\r\n" + kPoem;
  for (const Case& c : cases) {
    ScopedMemo m(text, 0, 0, 4, 29);
    jumpTo(*m, static_cast<uint16_t>(text.size()));  // on the last line, below the window's height
    // Makes sure the view is scrolled before it is saved; with the first line on top, the cases
    // below would prove less.
    ASSERT_GT(m->nTopLine, 4);
    std::string image = saved(m);
    // Asks the restore to keep the saved window row, so that the bad rows in the table matter. The
    // request is used up: the flag must read 0 afterwards.
    poke(image, kAtKeepRow, 1);
    poke(image, c.at, c.value);
    EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, c.result) << c.what;
    expectSound(*m, c.what);
    // A refused restore leaves the old view in place, so the checks of the corrected fields apply
    // to accepted images only.
    if (c.result != 0) continue;
    EXPECT_GE(m->nWinRow, 0) << c.what;
    EXPECT_LE(m->nWinRow, m->nBottom - m->nTop) << c.what;
    EXPECT_GE(m->nLeftCol, 0) << c.what;
    EXPECT_EQ(m->nLeftCol % m->nPanCols, 0) << c.what;
    EXPECT_EQ(m->lKeepRow, 0) << c.what;
  }
  ScopedMemo m("x", 0, 0, 4, 29);
  std::string image = saved(m);
  poke(image, kAtInsert, 7);
  EXPECT_EQ(m.call("qdRestMemo", {S(image)}).number, 0);
  EXPECT_EQ(m->lInsert, 1) << "insert mode is a flag";
}

TEST(RestoreMemo, ArgumentErrors) {
  ScopedMemo m("text", 0, 0, 4, 29);
  std::string image = saved(m);
  ErrorCapture errors;
  EXPECT_TRUE(m.call("qdRestMemo", {N(1)}).isNil());
  EXPECT_TRUE(m.call("qdRestMemo", {}).isNil());
  // The image is a good one, so the unknown handle 255 is the sole reason for this refusal. It
  // goes through qadrel::call because m.call passes the memo's own handle.
  EXPECT_TRUE(qadrel::call("qdRestMemo", {N(255), S(image)}).isNil());
  EXPECT_EQ(errors.codes(), (std::vector<int>{kErrArgument, kErrArgument, kErrMemo}));
}

// Random and randomly damaged images restored into one memo, again and again:
// whatever is taken or refused, the text and the memo's sizes never change and
// every invariant holds.
TEST(RestoreMemo, RandomAndDamagedStatesNeverHarmTheMemo) {
  qadrel::setScreenSize(25, 80);
  const std::string text =
      "first\tline with\ttabs\r\n" + std::string(50, 'z') + " tail\r\n\r\n" + "short\r\n   spaces   \r\nlast";
  ScopedMemo m(text, 3, 4, 12, 33, 400, 20);
  ScopedMemo donor(text + text, 1, 1, 20, 70, 800, 60);
  // The fixed seed repeats the same numbers in each run, so the round named in a failure message
  // can be reached again.
  std::mt19937 rng(20240611);
  auto byte = [&rng] { return static_cast<char>(rng() & 0xFF); };
  // Replaced after each accepted random restore, so the damage in later rounds starts from the
  // latest accepted state and can pile up.
  std::string good = saved(m);
  int restored = 0;
  int refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string image;
    switch (round % 4) {
      case 0:  // noise
        for (size_t i = 0; i < kStateSize; ++i) image += byte();
        break;
      case 1:  // noise with a sane window, tab width and pan step
        for (size_t i = 0; i < kStateSize; ++i) image += byte();
        // Keeps the window on the 25 by 80 screen: the right edge is at most 59 + 19 = 78 and the
        // bottom at most 19 + 4 = 23. The right edge can equal the left, which is refused.
        poke(image, kAtLeft, rng() % 60);
        poke(image, kAtTop, rng() % 20);
        poke(image, kAtRight, peek(image, kAtLeft) + rng() % 20);
        poke(image, kAtBottom, peek(image, kAtTop) + rng() % 5);
        poke(image, kAtTabWidth, 1 + rng() % 9);
        poke(image, kAtPanCols, 1 + rng() % 12);
        // Runs from 0 to the length plus one, so now and then the cursor is just past the text and
        // must be refused.
        poke(image, kAtCursorPos, rng() % (text.size() + 2));
        if (rng() % 2) poke(image, kAtLineWidth, static_cast<int>(rng() % 40) - 2);
        break;
      default: {  // a real image with a few bytes changed
        image = (round % 4 == 2) ? good : saved(donor);
        int changes = 1 + static_cast<int>(rng() % 4);
        // The same offset can come up twice and a byte can be replaced by itself, so the count is
        // an upper limit on the real changes.
        for (int k = 0; k < changes; ++k) image[rng() % kStateSize] = byte();
        break;
      }
    }
    ErrorCapture errors;
    Value result = m.call("qdRestMemo", {S(image)});
    std::string what = "round " + std::to_string(round);
    // ASSERT ends the test at the first broken state, since the same memo goes on into the next
    // round and later failures would only follow from this one.
    ASSERT_EQ(memoCheck(*m), "") << what;
    ASSERT_EQ(m.call("qdGetText").text, text) << what;
    ASSERT_EQ(m->nBuffSize, 400) << what;
    ASSERT_EQ(m->nMaxLines, 20) << what;
    ASSERT_EQ(qadrel::runtime::totalLocks(), 0) << what;
    // Three outcomes are possible: no result with exactly one error, 0 for a restore, or a quiet
    // refusal. The first is in neither counter.
    if (result.isNil()) {
      ASSERT_EQ(errors.errors.size(), 1u) << what;
    } else if (result.number == 0) {
      ++restored;
      good = saved(m);
    } else {
      ++refused;
    }
    // A memo moved far off screen goes back now and then, so painting stays exercised.
    if (round % 50 == 0) {
      ASSERT_EQ(m.call("qdRestMemo", {S(saved(donor))}).number, 0);
    }
  }
  // Guards the test itself: if nearly all images ended the same way, the invariants would hold
  // without having been put to work.
  EXPECT_GT(restored, 500);
  EXPECT_GT(refused, 50);
}

}  // namespace
