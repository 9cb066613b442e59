// Word wrap into the line table: the break rules, the incremental layout after
// an edit, cutting at the line limit, and the wrap-width operation.
#include "memo/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

namespace {

using testing_support::N;
using testing_support::NIL;
using testing_support::ScopedMemo;

constexpr uint32_t kGuardEntries = 4;
constexpr uint16_t kGuardEntry = 0xA5A5;
constexpr int kNone = -1;  // kNoPos as the tests print it

// Readable form of a text for failure messages.
std::string show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r')
      out += "<CR>";
    else if (c == '\n')
      out += "<LF>";
    else if (c == '\t')
      out += "<TAB>";
    else if (c >= 32 && c < 127)
      out += static_cast<char>(c);
    else
      out += "<" + std::to_string(c) + ">";
  }
  return out;
}

// A memo record of its own with a text buffer and a line table that has guard
// entries on both sides, laid out on demand.
struct LaidOut {
  std::vector<uint8_t> buffer;
  std::vector<uint16_t> storage;
  Memo memo{};

  LaidOut(const std::string& text, int width, int tabWidth = 4, int maxLines = 100)
      : buffer(std::max<size_t>(text.size(), 1) + 64, 0),
        storage(kGuardEntries + maxLines + 2 + kGuardEntries, kGuardEntry) {
    std::fill(storage.begin() + kGuardEntries, storage.end() - kGuardEntries, kNoPos);
    memo.nLeft = 0;
    memo.nRight = width == 0 ? 0 : 79;  // width 0: a one-column window
    memo.nBottom = 24;
    memo.nLineWidth = static_cast<int16_t>(width);
    memo.nTabWidth = static_cast<int16_t>(tabWidth);
    memo.nMaxLines = static_cast<uint16_t>(maxLines);
    memo.nBuffSize = static_cast<uint16_t>(buffer.size());
    memo.pLineTable = storage.data() + kGuardEntries;
    setText(text);
  }
  void setText(const std::string& text) {
    if (text.size() > buffer.size()) buffer.resize(text.size());
    std::copy(text.begin(), text.end(), buffer.begin());
    memo.nTextLen = static_cast<uint16_t>(text.size());
  }
  std::string text() const { return std::string(buffer.begin(), buffer.begin() + memo.nTextLen); }
  uint32_t full() { return layout(memo, buffer.data(), 0); }
  // Every entry of the table, kNone for kNoPos.
  std::vector<int> table() const {
    std::vector<int> out;
    for (uint32_t i = 0; i < memo.nMaxLines + 2u; ++i)
      out.push_back(memo.pLineTable[i] == kNoPos ? kNone : memo.pLineTable[i]);
    return out;
  }
  // The entries up to and including the end entry.
  std::vector<int> lines() const {
    std::vector<int> out = table();
    out.erase(std::find(out.begin(), out.end(), kNone), out.end());
    return out;
  }
  bool guardsIntact() const {
    for (uint32_t i = 0; i < kGuardEntries; ++i)
      if (storage[i] != kGuardEntry || storage[storage.size() - 1 - i] != kGuardEntry) return false;
    return true;
  }
  // The line holding offset pos, as the scroll-into-view finds it.
  uint16_t lineOf(uint32_t pos) const {
    uint16_t line = 0;
    while (memo.pLineTable[line + 2] != kNoPos &&
           !(memo.pLineTable[line] <= pos && pos < memo.pLineTable[line + 1]))
      ++line;
    return line;
  }
};

// The table a full layout gives for text with the settings of model.
std::vector<int> fullTable(const LaidOut& model, const std::string& text) {
  LaidOut fresh(text, model.memo.nLineWidth, model.memo.nTabWidth, model.memo.nMaxLines);
  fresh.memo.nLeft = model.memo.nLeft;
  fresh.memo.nRight = model.memo.nRight;
  fresh.full();
  return fresh.table();
}

TEST(TabRule, TabsEndOnTheStopsOfTheWidth) {
  struct Case {
    int col, tabWidth, expected;
  };
  const Case cases[] = {
      {0, 4, 3}, {1, 4, 3}, {2, 4, 3}, {3, 4, 7},  {6, 4, 7}, {7, 4, 11},
      {0, 1, 1}, {5, 1, 6}, {0, 8, 7}, {7, 8, 15}, {0, 0, 1}, {4, -3, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nextColumn(c.col, kTab, c.tabWidth), c.expected)
        << "column " << c.col << ", width " << c.tabWidth;
  }
  EXPECT_EQ(nextColumn(3, 'a', 4), 4);
  EXPECT_EQ(nextColumn(3, kCR, 4), 4);
}

TEST(WrapWidth, ZeroMeansTheWindowLessOneColumn) {
  Memo memo{};
  memo.nLeft = 10;
  memo.nRight = 49;
  EXPECT_EQ(wrapWidth(memo), 39);
  memo.nLineWidth = 12;
  EXPECT_EQ(wrapWidth(memo), 12);
  memo.nLineWidth = -3;
  EXPECT_EQ(wrapWidth(memo), -3);
  memo.nLineWidth = 0;
  memo.nLeft = -32768;
  memo.nRight = 32767;
  EXPECT_EQ(wrapWidth(memo), 65535);  // no 16-bit wrap-around
}

TEST(Layout, BreaksFollowTheWrapRules) {
  struct Case {
    int width;
    std::string text;
    std::vector<int> expected;
    int tabWidth = 4;
  };
  const Case cases[] = {
      {3, "abcdefg", {0, 3, 6, 7}},  // a word longer than the width is split
      {5, "aa bb cc", {0, 6, 8}},    // the blank after bb stays, past column 5
      {5, "aaa bbbb", {0, 4, 8}},    // bbbb moves whole
      {3, "ab     cd", {0, 7, 9}},   // all blanks stay on the line they end
      {3, "abc\r\nd", {0, 5, 6}},    // a CR after a full line belongs to it
      {3, "abc  \r\nd", {0, 7, 8}},
      {4, "\tab", {0, 1, 3}},      // a tab is a break point
      {3, "a\tbc", {0, 2, 4}, 2},  // the tab ends at 3, b at 4: bc follows the tab
      {6, "abcd\tx", {0, 4, 6}},   // a tab that does not fit splits the only word
      {8, "", {0, 0}},
      {8, "abc\r\n", {0, 5, 5}},  // an empty last line
      {8, "abc\r", {0, 4, 4}},    // a lone CR ends a line as well
      {8, "a\r\n\r\nb", {0, 3, 5, 6}},
      {8, std::string("a\0b\0\r\n", 6), {0, 6, 6}},  // NUL is an ordinary byte
      {0, "   \r\n  ", {0, 5, 7}},                   // width 0 still lays out blanks and line ends
      {7, "one two three", {0, 8, 13}},
      {3, "ab cd", {0, 3, 5}},
  };
  for (const Case& c : cases) {
    LaidOut m(c.text, c.width, c.tabWidth);
    uint32_t n = m.full();
    EXPECT_EQ(m.lines(), c.expected) << "width " << c.width << ": " << show(c.text);
    EXPECT_EQ(n, c.expected.size()) << show(c.text);
    EXPECT_EQ(m.memo.lRedrawAll, 1);
  }
}

TEST(Layout, ZeroWidthWindowFillsTheTableWithoutProgress) {
  LaidOut m("abc", 0, 4, 3);
  m.memo.nLeft = 7;
  m.memo.nRight = 7;  // one column wide, nLineWidth 0
  EXPECT_EQ(m.full(), 5u);
  EXPECT_EQ(m.table(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_TRUE(m.guardsIntact());
}

TEST(Layout, EveryWidthTerminatesInsideTheTable) {
  // A negative width lays out as 0: nothing fits but blanks and line ends.
  const std::string texts[] = {"abc", " a b", "\r\n\r\n", "   ", "a\r\nb", "\t\t x"};
  for (int width : {-32768, -7, -1, 0, 1}) {
    for (const std::string& text : texts) {
      for (int maxLines : {1, 3, 40}) {
        LaidOut m(text, width, 4, maxLines);
        uint32_t n = m.full();
        EXPECT_LE(n, maxLines + 2u) << width << " " << show(text);
        EXPECT_TRUE(m.guardsIntact()) << width << " " << show(text);
        if (width < 0) {
          EXPECT_EQ(m.table(), fullTable(LaidOut(text, 0, 4, maxLines), text));
        }
      }
    }
  }
}

TEST(Layout, FullLayoutClearsEntriesLeftFromALongerText) {
  LaidOut m("aa bb cc dd ee", 3);
  m.full();
  m.setText("aa");
  m.full();
  EXPECT_EQ(m.table(), fullTable(m, "aa"));
}

TEST(Layout, OverflowFillsEveryEntry) {
  LaidOut m("a\r\nb\r\nc", 8, 4, 2);
  EXPECT_EQ(m.full(), 4u);
  EXPECT_EQ(m.table(), (std::vector<int>{0, 3, 6, 7}));
  EXPECT_TRUE(m.guardsIntact());
}

// Applies one edit to m's text the way the editing operations do: splice,
// nTextLen, then layout with the signed delta while nTopLine + nWinRow still
// name the cursor's line from before the edit. Deletions leave the cursor on
// the stretch's start; insertions at c leave it at c or at c + the count.
uint32_t insertAt(LaidOut& m, uint32_t at, const std::string& bytes, bool cursorAfter) {
  std::string text = m.text();
  m.memo.nTopLine = 0;
  m.memo.nWinRow = static_cast<int16_t>(m.lineOf(at));
  m.setText(text.insert(at, bytes));
  m.memo.nCursorPos = static_cast<uint16_t>(cursorAfter ? at + bytes.size() : at);
  return layout(m.memo, m.buffer.data(), static_cast<int32_t>(bytes.size()));
}

uint32_t deleteAt(LaidOut& m, uint32_t at, uint32_t count, uint32_t cursorBefore) {
  std::string text = m.text();
  m.memo.nTopLine = 0;
  m.memo.nWinRow = static_cast<int16_t>(m.lineOf(cursorBefore));
  m.setText(text.erase(at, count));
  m.memo.nCursorPos = static_cast<uint16_t>(at);
  return layout(m.memo, m.buffer.data(), -static_cast<int32_t>(count));
}

TEST(IncrementalLayout, TypingThatMovesNoBreakShiftsTheRest) {
  const std::string para =
      "The quick brown fox jumps over the lazy dog and keeps on running through the "
      "long grass of the meadow until the sun goes down behind the hills.";
  LaidOut m(para, 20);
  m.full();
  std::vector<int> before = m.lines();
  ASSERT_GT(before.size(), 6u);
  uint32_t at = before[2] + 1;  // inside line 2, where one more letter changes no break
  insertAt(m, at, "x", true);
  EXPECT_EQ(m.table(), fullTable(m, m.text()));
  std::vector<int> after = m.lines();
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i], i < 3 ? before[i] : before[i] + 1) << "entry " << i;
}

TEST(IncrementalLayout, ABlankTypedPullsAWordBackOntoTheLineAbove) {
  LaidOut m("aaaa bbbbbbb", 7);
  m.full();
  ASSERT_EQ(m.lines(), (std::vector<int>{0, 5, 12}));
  insertAt(m, 7, " ", true);  // "aaaa bb bbbbb": bb now fits on line 0
  EXPECT_EQ(m.lines(), (std::vector<int>{0, 8, 13}));
  EXPECT_EQ(m.table(), fullTable(m, m.text()));
}

TEST(IncrementalLayout, ADeletionNearAWrappedTabReachesTwoLinesUp) {
  // Line 0 breaks before "bb", line 1 splits "bb" from the tab that does not
  // fit after it: deleting the tab changes where line 0 breaks.
  LaidOut m("a bb\t x", 4, 3);
  m.full();
  ASSERT_EQ(m.lines(), (std::vector<int>{0, 2, 4, 7}));
  deleteAt(m, 4, 1, 4);
  EXPECT_EQ(m.table(), fullTable(m, "a bb x"));
}

TEST(IncrementalLayout, InsertionAfterABlockReplacedFarAboveTheCursorLine) {
  // The cursor was at the block's end on line 4; the block from offset 4 went
  // first, leaving a three-line text, then the key went in at the block's start.
  LaidOut m("one two three four five six seven eight nine ten eleven twelve", 10);
  m.full();
  uint32_t start = 4, end = 40;
  deleteAt(m, start, end - start, end);
  ASSERT_EQ(m.table(), fullTable(m, m.text()));
  std::string text = m.text();
  m.setText(text.insert(start, "X"));
  m.memo.nCursorPos = static_cast<uint16_t>(start + 1);  // nWinRow still names the line before
  ASSERT_GE(static_cast<size_t>(m.memo.nWinRow), m.lines().size() - 1);  // beyond the last line
  layout(m.memo, m.buffer.data(), 1);
  EXPECT_EQ(m.table(), fullTable(m, m.text()));
  EXPECT_TRUE(m.guardsIntact());
}

// A random text of words, blanks, tabs, NULs and CR LF pairs.
std::string randomText(std::mt19937& rng, size_t maxLength) {
  static const char kAlphabet[] = {'a', 'a', 'a', 'b', 'b', ' ', ' ', ' ', '\t', '\0', '\r'};
  std::string s;
  size_t length = rng() % (maxLength + 1);
  while (s.size() < length) {
    char c = kAlphabet[rng() % sizeof kAlphabet];
    s += c == '\r' ? std::string("\r\n") : std::string(1, c);
  }
  return s;
}

bool splitsLineEnd(const std::string& text, uint32_t pos) {
  return pos > 0 && pos < text.size() && text[pos] == '\n' && text[pos - 1] == '\r';
}

TEST(IncrementalLayout, EditsGiveTheTableOfAFullLayout) {
  std::mt19937 rng(7031);
  int edits = 0;
  for (int round = 0; round < 3000; ++round) {
    const int width = static_cast<int>(rng() % 22) - 1;  // -1 to 20
    const int tabWidth = static_cast<int>(rng() % 6) + 1;
    const int maxLines = rng() % 4 == 0 ? static_cast<int>(rng() % 8) + 1 : 200;
    LaidOut m(randomText(rng, 160), width, tabWidth, maxLines);
    if (m.full() > maxLines + 1u) continue;  // the text must fit to begin with
    for (int step = 0; step < 12; ++step) {
      const std::string before = m.text();
      const uint32_t at = static_cast<uint32_t>(rng() % (before.size() + 1));
      if (splitsLineEnd(before, at)) continue;
      uint32_t n;
      std::string what;
      if (rng() % 2 == 0) {
        std::string bytes = randomText(rng, 5);
        if (bytes.empty()) bytes = "a";
        bool cursorAfter = rng() % 2 == 0;
        what = "insert " + show(bytes) + " at " + std::to_string(at) + (cursorAfter ? ", cursor after" : "");
        n = insertAt(m, at, bytes, cursorAfter);
      } else {
        uint32_t count = static_cast<uint32_t>(rng() % (before.size() - at + 1));
        if (count == 0 || splitsLineEnd(before, at + count)) continue;
        uint32_t cursorBefore = rng() % 2 == 0 ? at : at + count;  // forward delete or backspace / block
        if (splitsLineEnd(before, cursorBefore)) cursorBefore = at;
        what = "delete " + std::to_string(count) + " at " + std::to_string(at);
        n = deleteAt(m, at, count, cursorBefore);
      }
      ++edits;
      const std::vector<int> expected = fullTable(m, m.text());
      ASSERT_EQ(m.table(), expected) << "width " << width << ", tab " << tabWidth << ", lines " << maxLines
                                     << "\nbefore " << show(before) << "\n"
                                     << what;
      ASSERT_EQ(n, std::find(expected.begin(), expected.end(), kNone) - expected.begin());
      ASSERT_TRUE(m.guardsIntact());
      if (n > maxLines + 1u) {  // the line limit: take the edit back as the callers do
        m.setText(before);
        m.full();
      }
    }
  }
  EXPECT_GT(edits, 15000);
}

// Typing in the middle of a long text recomputes only lines near the cursor:
// entries far above are kept as they stand and entries below are shifted, so
// marks planted in them come through (a full relayout would erase them).
TEST(IncrementalLayout, WorkStaysNearTheEdit) {
  std::string text;
  while (text.size() < 60000) text += "lorem ipsum dolor sit amet consectetur ";
  LaidOut m(text, 30, 4, 4000);
  ASSERT_GT(m.full(), 1600u);
  uint16_t* table = m.memo.pLineTable;
  const uint16_t farAbove = table[10];
  const uint16_t farBelow = table[1500];
  table[10] = static_cast<uint16_t>(farAbove + 1);  // planted: no layout would give these
  table[1500] = static_cast<uint16_t>(farBelow + 1);
  const uint32_t at = table[700] + 5;
  insertAt(m, at, "xy", true);
  EXPECT_EQ(table[10], farAbove + 1);
  EXPECT_EQ(table[1500], farBelow + 3);
  deleteAt(m, at, 2, at + 2);  // backspacing them brings the old breaks back
  EXPECT_EQ(table[10], farAbove + 1);
  EXPECT_EQ(table[1500], farBelow + 1);
}

// layoutInsertion is told where the bytes went in: the cursor, set anywhere
// here, plays no part.
TEST(InsertionLayout, GivesTheTableOfAFullLayoutWhereverTheCursorIs) {
  std::mt19937 rng(4417);
  int insertions = 0;
  for (int round = 0; round < 2000; ++round) {
    const int width = static_cast<int>(rng() % 22) - 1;  // -1 to 20
    const int tabWidth = static_cast<int>(rng() % 6) + 1;
    const int maxLines = rng() % 4 == 0 ? static_cast<int>(rng() % 8) + 1 : 200;
    LaidOut m(randomText(rng, 160), width, tabWidth, maxLines);
    if (m.full() > maxLines + 1u) continue;
    for (int step = 0; step < 8; ++step) {
      const std::string before = m.text();
      const uint32_t at = static_cast<uint32_t>(rng() % (before.size() + 1));
      if (splitsLineEnd(before, at)) continue;
      std::string bytes = randomText(rng, rng() % 3 == 0 ? 90 : 5);
      if (bytes.empty()) bytes = "a";
      std::string text = before;
      m.setText(text.insert(at, bytes));
      m.memo.nCursorPos = static_cast<uint16_t>(rng() % (text.size() + 1));
      const uint32_t n = layoutInsertion(m.memo, m.buffer.data(), at, static_cast<uint32_t>(bytes.size()));
      ++insertions;
      const std::vector<int> expected = fullTable(m, m.text());
      ASSERT_EQ(m.table(), expected) << "width " << width << ", tab " << tabWidth << ", lines " << maxLines
                                     << "\nbefore " << show(before) << "\ninsert " << show(bytes) << " at "
                                     << at;
      ASSERT_EQ(n, std::find(expected.begin(), expected.end(), kNone) - expected.begin());
      ASSERT_TRUE(m.guardsIntact());
      if (n > maxLines + 1u) {
        m.setText(before);
        m.full();
      }
    }
  }
  EXPECT_GT(insertions, 8000);
}

// A long insertion is laid out from where it went in: a line above it, which
// layout would break again from the count bytes before its cursor, is kept
// as it stands (a mark planted in it comes through).
TEST(InsertionLayout, StartsAtTheInsertionPoint) {
  std::string text;
  while (text.size() < 30000) text += "lorem ipsum dolor sit amet consectetur ";
  LaidOut m(text, 30, 4, 4000);
  ASSERT_GT(m.full(), 800u);
  uint16_t* table = m.memo.pLineTable;
  std::string words;
  while (words.size() < 3000) words += "adipiscing elit ";
  const uint32_t at = table[400];
  const uint16_t above = table[350];  // about 1,950 bytes before the insertion
  table[350] = static_cast<uint16_t>(above + 1);
  m.setText(text.insert(at, words));
  m.memo.nCursorPos = static_cast<uint16_t>(at);
  layoutInsertion(m.memo, m.buffer.data(), at, static_cast<uint32_t>(words.size()));
  EXPECT_EQ(table[350], above + 1);
  table[350] = above;
  EXPECT_EQ(m.table(), fullTable(m, m.text()));
}

TEST(CutToMaxLines, DropsTheLinesBeyondTheLimit) {
  struct Case {
    int width;
    int maxLines;
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {8, 2, "a\r\nb\r\nc", "a\r\nb"},    // the CR LF after b goes too
      {3, 2, "aaa bbb ccc", "aaa bbb "},  // a soft break keeps its blank
      {8, 1, "a\r\n\r\nb", "a"},
      {8, 2, "a\r\n\r\nb", "a\r\n"},
      {0, 3, "abc", ""},  // width 0: nothing fits, the memo is empty
      {0, 3, "  \r\nab", "  "},
      {8, 1, "a\r", "a"},  // a lone CR (a text cut at capacity) goes too
  };
  for (const Case& c : cases) {
    LaidOut m(c.text, c.width, 4, c.maxLines);
    ASSERT_EQ(m.full(), c.maxLines + 2u) << show(c.text);
    cutToMaxLines(m.memo, m.buffer.data());
    EXPECT_EQ(show(m.text()), show(c.kept)) << show(c.text);
    EXPECT_EQ(m.table(), fullTable(m, c.kept)) << show(c.text);
    EXPECT_TRUE(m.guardsIntact());
  }
  LaidOut m("a\r\nb\r\nc", 8, 4, 2);
  m.full();
  cutToMaxLines(m.memo, m.buffer.data());
  EXPECT_EQ(m.table(), (std::vector<int>{0, 3, 4, kNone}));
}

TEST(CutToMaxLines, TheCutTextAlwaysFits) {
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    const int width = static_cast<int>(rng() % 12) - 1;
    const int maxLines = static_cast<int>(rng() % 5) + 1;
    LaidOut m(randomText(rng, 60) + (rng() % 4 == 0 ? "\r" : ""), width, 4, maxLines);
    if (m.full() <= maxLines + 1u) continue;
    const std::string before = m.text();
    cutToMaxLines(m.memo, m.buffer.data());
    const std::vector<int> expected = fullTable(m, m.text());
    ASSERT_EQ(m.table(), expected) << "width " << width << ", lines " << maxLines << ": " << show(before);
    ASSERT_EQ(expected.back(), kNone) << "still too many lines: " << show(before);
    ASSERT_EQ(before.substr(0, m.text().size()), m.text());
  }
}

// The wrap-width operation in the host frame; the frame runs it as the
// operation table would.
const HostOperation kSetLineWidth = {"QDSETLINEW", "N,.N", FrameKind::kMemo, qdSetLineWidth, nullptr};

TEST(SetLineWidth, ReturnsTheOldWidthAndRewraps) {
  ScopedMemo m("aaa bbb ccc ddd", 0, 0, 5, 39);
  ASSERT_NE(m.memo, nullptr);
  EXPECT_EQ(qadrel::runtime::callOperation(kSetLineWidth, {m.handle, N(7)}).number, 0);
  EXPECT_EQ(m->nLineWidth, 7);
  EXPECT_EQ(m->pLineTable[1], 8);
  EXPECT_EQ(qadrel::runtime::callOperation(kSetLineWidth, {m.handle}).number, 7);
  EXPECT_EQ(qadrel::runtime::callOperation(kSetLineWidth, {m.handle, NIL()}).number, 7);
  EXPECT_EQ(m->nLineWidth, 7);
  EXPECT_EQ(qadrel::runtime::callOperation(kSetLineWidth, {m.handle, N(0)}).number, 7);
  EXPECT_EQ(m->pLineTable[1], 15);
}

TEST(SetLineWidth, AWidthNeedingTooManyLinesIsRefused) {
  ScopedMemo m("aaa bbb ccc ddd", 0, 0, 5, 39, 1000, 2);
  ASSERT_NE(m.memo, nullptr);
  std::vector<uint16_t> before(m->pLineTable, m->pLineTable + 4);
  EXPECT_EQ(qadrel::runtime::callOperation(kSetLineWidth, {m.handle, N(3)}).number, -1);
  EXPECT_EQ(m->nLineWidth, 0);
  EXPECT_EQ(std::vector<uint16_t>(m->pLineTable, m->pLineTable + 4), before);
  EXPECT_EQ(qadrel::runtime::callOperation(kSetLineWidth, {m.handle, N(-1)}).number, -1);
  EXPECT_EQ(m->nLineWidth, 0);
}

}  // namespace
