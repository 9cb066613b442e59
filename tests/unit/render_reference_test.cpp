// The renderer and the block's extent against a plain, step-by-step model of
// them, on random texts, windows (some partly off the screen), tab widths, pan
// steps, scroll positions, keep-row flags and blocks of every type. The model
// walks the line table from the top, works out the whole window and never
// clips, so it checks the renderer's shortcuts (the binary search for the
// cursor's line, painting only the cells on the screen) as well as its rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../../fuzz/reference.h"
#include "display/render.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;

namespace {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// A window's worth of cells: characters, and colours as 'T' (text colour),
// 'B' (block colour) or '?' (anything else, such as what was there before).
struct Grid {
  std::vector<std::string> chars;
  std::vector<std::string> colours;
};

// What the model expects of one redraw.
struct Expected {
  uint16_t nTopLine = 0;
  int16_t nWinRow = 0;
  int16_t nWinCol = 0;
  int16_t nLeftCol = 0;
  bool lRedrawAll = false;
  Grid grid;
};

bool onScreen(int row, int col) { return row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols; }

using reference::heightOf;
using reference::widthOf;

// The scroll-into-view step on the memo as it stands.
void modelScroll(const Memo& m, const uint8_t* text, Expected& x) {
  const reference::View view = reference::plainScroll(m, text);
  x.nTopLine = view.nTopLine;
  x.nWinRow = view.nWinRow;
  x.nWinCol = view.nWinCol;
  x.nLeftCol = view.nLeftCol;
  x.lRedrawAll = view.lRedrawAll;
}

// The window after painting over `before`, the scroll already done.
void modelPaint(const Memo& m, const uint8_t* text, Expected& x, const Grid& before) {
  int height = heightOf(m);
  int width = widthOf(m);
  x.grid = before;
  bool active = m.aAnchorPos[0] != kNoPos;
  BlockRange range = active ? reference::plainRange(m, x.nTopLine + x.nWinRow) : BlockRange{0, 0};
  const BlockRange* block = active ? &range : nullptr;
  bool all = x.lRedrawAll || active;
  int r = all ? 0 : x.nWinRow;
  for (unsigned line = x.nTopLine + r; r < height; ++r, ++line) {
    reference::Row row = reference::plainRow(m, text, x.nLeftCol, line, block, 0, width);
    x.grid.chars[r] = row.cells;
    x.grid.colours[r] = row.colours;
    if (m.pLineTable[line + 2] == kNoPos) {
      ++r;
      break;
    }
    if (!all) break;
  }
  for (; x.lRedrawAll && r < height; ++r) {
    x.grid.chars[r] = std::string(static_cast<size_t>(width), ' ');
    x.grid.colours[r] = std::string(static_cast<size_t>(width), 'T');
  }
}

qadrel::Colour colourOf(const ColourPair& pair) {
  qadrel::Colour colour;
  std::copy(pair.bytes, pair.bytes + 8, colour.begin());
  return colour;
}

// The window as the screen shows it; cells off the screen read as '~'.
Grid shoot(const Memo& m) {
  Grid grid;
  for (int r = m.nTop; r <= m.nBottom; ++r) {
    std::string chars;
    std::string colours;
    for (int c = m.nLeft; c <= m.nRight; ++c) {
      if (!onScreen(r, c)) {
        chars += '~';
        colours += '~';
        continue;
      }
      qadrel::Cell cell = qadrel::screenCell(r, c);
      chars += static_cast<char>(cell.ch);
      colours += cell.colour == colourOf(m.aColor1) ? 'T' : cell.colour == colourOf(m.aColor2) ? 'B' : '?';
    }
    grid.chars.push_back(chars);
    grid.colours.push_back(colours);
  }
  return grid;
}

// The model's window with the cells off the screen masked as shoot does.
Grid visiblePart(const Memo& m, Grid grid) {
  for (int r = 0; r < heightOf(m); ++r) {
    for (int c = 0; c < widthOf(m); ++c) {
      if (onScreen(m.nTop + r, m.nLeft + c)) continue;
      grid.chars[r][c] = '~';
      grid.colours[r][c] = '~';
    }
  }
  return grid;
}

class RenderReference : public ::testing::Test {
 protected:
  void SetUp() override {
    qadrel::setScreenSize(kScreenRows, kScreenCols);
    qadrel::setColourSetting("R/N,N/R");
    qadrel::clearScreen(qadrel::standardColour());
  }
  void TearDown() override { qadrel::setColourSetting("W/N,N/W,N,N,N/W"); }

  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

  std::string randomText(int mostPieces = 40) {
    static const char* const kPieces[] = {"a", "bc", " ", "\t", "\r\n", "wxyz", "  ", "\t\t", "q"};
    std::string text;
    for (int i = pick(mostPieces); i > 0; --i) text += kPieces[pick(9)];
    return text;
  }

  // A cursor position anywhere in the text but on the LF of a pair.
  uint16_t randomPosition(const Memo& m) {
    uint16_t pos = static_cast<uint16_t>(pick(m.nTextLen + 1));
    const uint8_t* text = static_cast<const uint8_t*>(vmLock(m.hText));
    if (pos > 0 && pos < m.nTextLen && text[pos] == kLF && text[pos - 1] == kCR) --pos;
    vmUnlock(m.hText);
    return pos;
  }

  // Scrambles the view fields, the marks and the block as other operations
  // may have left them (the tab width stays: the layout depends on it).
  void scramble(Memo& m) {
    int lines = 0;
    while (m.pLineTable[lines + 1] != kNoPos) ++lines;
    m.nPanCols = static_cast<int16_t>(1 + pick(7));
    m.nEofMark = '$';
    m.nCrMark = '<';
    m.nTabFill = '>';
    m.nTopLine = static_cast<uint16_t>(pick(lines));
    m.nWinRow = static_cast<int16_t>(pick(heightOf(m)));
    m.nLeftCol = static_cast<int16_t>(pick(4) == 0 ? 0 : pick(20));
    m.lKeepRow = pick(3) == 0;
    m.lRedrawAll = static_cast<int16_t>(pick(2));
    while (popAnchor(m)) {
    }
    if (pick(3) != 0) {
      m.nCursorPos = randomPosition(m);
      pushAnchor(m, static_cast<int16_t>(pick(5)));
    }
    m.nCursorPos = randomPosition(m);
  }

  void checkRedraw(ScopedMemo& m, const std::string& text);

  std::mt19937 rng_{20240611};
};

// Redraws the memo as it stands, over a window filled with '#', and checks
// the view fields, the cells, the hardware cursor and the block's extent
// against the model.
void RenderReference::checkRedraw(ScopedMemo& m, const std::string& text) {
  const int top = m->nTop;
  const int left = m->nLeft;
  const int height = heightOf(*m);
  const int width = widthOf(*m);
  for (int r = 0; r < height; ++r)
    qadrel::writeAt(top + r, left, std::string(width, '#'), qadrel::standardColour());
  Grid before = shoot(*m);
  std::string what = "text " + ::testing::PrintToString(text) + ", window " + std::to_string(height) + "x" +
                     std::to_string(width) + " at " + std::to_string(top) + "," + std::to_string(left) +
                     ", cursor " + std::to_string(m->nCursorPos) + ", anchor " +
                     std::to_string(m->aAnchorPos[0]) + " type " + std::to_string(m->aAnchorType[0]) +
                     ", top line " + std::to_string(m->nTopLine) + " row " + std::to_string(m->nWinRow) +
                     " left col " + std::to_string(m->nLeftCol) + ", keep row " +
                     std::to_string(m->lKeepRow) + ", tab " + std::to_string(m->nTabWidth) + " pan " +
                     std::to_string(m->nPanCols) + ", redraw all " + std::to_string(m->lRedrawAll);
  SCOPED_TRACE(what);
  Expected x;
  const uint8_t* bytes = static_cast<const uint8_t*>(vmLock(m->hText));
  modelScroll(*m, bytes, x);
  modelPaint(*m, bytes, x, before);
  vmUnlock(m->hText);

  memoRedraw(*m);
  ASSERT_EQ(m->nTopLine, x.nTopLine);
  ASSERT_EQ(m->nWinRow, x.nWinRow);
  ASSERT_EQ(m->nLeftCol, x.nLeftCol);
  ASSERT_EQ(m->nWinCol, x.nWinCol);
  ASSERT_EQ(m->lRedrawAll, 0);
  Grid shot = shoot(*m);
  Grid want = visiblePart(*m, x.grid);
  ASSERT_EQ(shot.chars, want.chars);
  ASSERT_EQ(shot.colours, want.colours);
  ASSERT_EQ(qadrel::cursorRow(), top + x.nWinRow);
  ASSERT_EQ(qadrel::cursorCol(), left + x.nWinCol);
  if (blockIsActive(*m)) {
    BlockRange range = reference::plainRange(*m, cursorLine(*m));
    BlockRange got{};
    bytes = static_cast<const uint8_t*>(vmLock(m->hText));
    blockRange(*m, got, bytes);
    vmUnlock(m->hText);
    ASSERT_EQ(got.start, range.start);
    ASSERT_EQ(got.end, range.end);
    ASSERT_EQ(blockLength(*m), reference::plainLength(*m, range));
  }
  ASSERT_EQ(memoCheck(*m), "");
}

TEST_F(RenderReference, RedrawAndBlockExtentFollowTheRulesOnRandomMemos) {
  for (int memoIndex = 0; memoIndex < 3000; ++memoIndex) {
    std::string text = randomText();
    bool offScreen = pick(4) == 0;
    int top = offScreen ? pick(30) - 3 : pick(5);
    int left = offScreen ? pick(90) - 5 : pick(10);
    int height = 1 + pick(offScreen ? 8 : 6);
    int width = 1 + pick(offScreen ? 16 : 14);
    ScopedMemo m(text, top, left, top + height - 1, left + width - 1, 1000, 200);
    ASSERT_NE(m.memo, nullptr);
    // A tab width set by hand, then a layout by it; when the text does not
    // fit the line limit that way, the creation's tab width and layout.
    m->nTabWidth = static_cast<int16_t>(1 + pick(6));
    if (m.call("qdSetLineWidth", {N(pick(3) == 0 ? 0 : 1 + pick(30))}) == N(-1)) {
      m->nTabWidth = 4;
      ASSERT_EQ(m.call("qdSetLineWidth", {N(0)}), N(0));
    }
    for (int step = 0; step < 6; ++step) {
      scramble(*m);
      checkRedraw(m, text);
      if (HasFatalFailure()) return;
    }
  }
}

// Windows up to the screen's width with lines longer than sixteen bytes, no
// block and no pan: the rows a redraw copies, tests and blanks sixteen bytes
// at a time. The cursor goes anywhere, the line width is the window's or a
// random one.
TEST_F(RenderReference, RedrawShowsLongLinesInWideWindows) {
  for (int memoIndex = 0; memoIndex < 1500; ++memoIndex) {
    std::string text = randomText(200);
    int top = pick(3);
    int left = pick(4);
    int height = 1 + pick(22);
    int width = 16 + pick(64);
    ScopedMemo m(text, top, left, top + height - 1, left + width - 1, 1000, 200);
    ASSERT_NE(m.memo, nullptr);
    m->nTabWidth = static_cast<int16_t>(1 + pick(6));
    if (m.call("qdSetLineWidth", {N(pick(2) == 0 ? 0 : 16 + pick(80))}) == N(-1)) {
      m->nTabWidth = 4;
      ASSERT_EQ(m.call("qdSetLineWidth", {N(0)}), N(0));
    }
    m->nEofMark = '$';
    m->nCrMark = '<';
    m->nTabFill = '>';
    for (int step = 0; step < 4; ++step) {
      m->nCursorPos = randomPosition(*m);
      m->lRedrawAll = static_cast<int16_t>(pick(3) != 0);
      checkRedraw(m, text);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
