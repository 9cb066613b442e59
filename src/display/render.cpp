#include "display/render.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/host.h"
#include "mark/anchor.h"
#include "memo/lanes.h"
#include "memo/layout.h"
#include "memo/memo.h"

namespace {

// The mouse test runs at the first redraw of the program run.
int16_t lMouseTestPending = 1;
uint8_t lMouseFound = 0;

constexpr int kCursorHidden = 0;
constexpr int kMaxLeftCol = 0x7FFF;  // nLeftCol is a 16-bit signed field
constexpr int kMaxWinCol = 0x7FFF;   // so is nWinCol
constexpr int kTextColour = 1;       // `current`: aColor1 is the terminal's colour
constexpr int kBlockColour = 0;      // `current`: aColor2 is

// The window's size and the part of it that lies on the screen. Edges may be
// anywhere in 16 bits, so all of this is int arithmetic.
struct Viewport {
  int height;    // H: rows of the window
  int width;     // W: columns of the window
  int rowBegin;  // first window row on the screen
  int rowEnd;    // one past the last window row on the screen
  int colBegin;  // first window cell on the screen
  int colEnd;    // one past the last window cell on the screen
};

int windowHeight(const Memo& memo) { return memo.nBottom - memo.nTop + 1; }
int windowWidth(const Memo& memo) { return memo.nRight - memo.nLeft + 1; }

Viewport viewportOf(const Memo& memo) {
  int rows = 0;
  int cols = 0;
  termGetSize(&rows, &cols);
  Viewport view;
  view.height = windowHeight(memo);
  view.width = windowWidth(memo);
  view.rowBegin = std::max(0, -memo.nTop);
  view.rowEnd = std::min(view.height, rows - memo.nTop);
  view.colBegin = std::max(0, -memo.nLeft);
  view.colEnd = std::min(view.width, cols - memo.nLeft);
  return view;
}

// Everything one painting pass shares between its rows.
struct RowPass {
  Memo& memo;
  const uint8_t* text;  // the locked text buffer
  Viewport view;
  bool block;        // a block is active
  BlockRange range;  // its extent, when it is
  uint8_t* row;      // buffer for the visible cells colBegin..colEnd-1
  int current;       // kTextColour or kBlockColour
};

bool isLastLine(const Memo& memo, uint32_t line) { return memo.pLineTable[line + 2] == kNoPos; }

bool lineExists(const Memo& memo, uint32_t line) {
  return line < memo.nMaxLines && memo.pLineTable[line + 1] != kNoPos;
}

// Puts byte into the cell that shows text column col, when that cell is on
// the screen; cells outside the window or the screen take nothing.
void putCell(const RowPass& pass, int col, int16_t byte) {
  int cell = col - pass.memo.nLeftCol;
  if (cell < pass.view.colBegin || cell >= pass.view.colEnd) return;
  pass.row[cell - pass.view.colBegin] = static_cast<uint8_t>(byte & 0xFF);
}

// Records the block's start and end cells for the positions from p up to q,
// whose columns run from col one by one (a block edge left of the window
// counts as cell 0).
void noteBlockEdges(const RowPass& pass, uint32_t p, uint32_t q, int col, int& startCol, int& endCol) {
  if (!pass.block) return;
  const int left = pass.memo.nLeftCol;
  if (pass.range.start >= p && pass.range.start < q) {
    startCol = std::max(col + static_cast<int>(pass.range.start - p) - left, 0);
  }
  if (pass.range.end >= p && pass.range.end < q) {
    endCol = std::max(col + static_cast<int>(pass.range.end - p) - left, 0);
  }
}

// Copies count bytes from `from` to `to` (which do not overlap), sixteen at a
// time, the last sixteen ending at count: rows are short, and a call of the
// library's copy costs about as much as the copy itself.
void copyShort(uint8_t* to, const uint8_t* from, int count) {
  constexpr int kStep = kLaneBytes;
  if (count < kStep) {
    for (int i = 0; i < count; ++i) to[i] = from[i];
    return;
  }
  for (int i = 0; i + kStep < count; i += kStep) {
    const Lanes lanes = loadLanes(from + i);
    std::memcpy(to + i, &lanes, sizeof lanes);
  }
  const Lanes last = loadLanes(from + count - kStep);
  std::memcpy(to + count - kStep, &last, sizeof last);
}

// Copies count bytes, at text columns from col one by one, into the cells
// that show them; cells outside the window or the screen take nothing.
void putRun(const RowPass& pass, const uint8_t* bytes, int count, int col) {
  int cell = col - pass.memo.nLeftCol;
  int from = std::max(cell, pass.view.colBegin);
  int to = std::min(cell + count, pass.view.colEnd);
  if (from < to) copyShort(pass.row + (from - pass.view.colBegin), bytes + (from - cell), to - from);
}

// Fills the row buffer with what line shows and records the block's start and
// end cells on it. The walk stops at the line's end, at a carriage return, or
// at the first column right of the window's visible part: what lies beyond
// shows nothing on the screen, so an edge or the end-of-text mark there is not
// recorded. Runs of bytes other than TAB and CR, one column each, are copied
// whole.
void renderLine(const RowPass& pass, uint32_t line, int& startCol, int& endCol) {
  const Memo& memo = pass.memo;
  const uint32_t e = memo.pLineTable[line + 1];
  const int limit = memo.nLeftCol + pass.view.colEnd;
  const uint8_t* text = pass.text;
  uint32_t p = memo.pLineTable[line];
  int col = 0;
  while (p < e) {
    if (col >= limit) return;
    const uint8_t byte = text[p];
    if (byte == kCR || byte == kTab) {
      noteBlockEdges(pass, p, p + 1, col, startCol, endCol);
      if (byte == kCR) {
        putCell(pass, col, memo.nCrMark);
        return;
      }
      putCell(pass, col, memo.nTabFill);
      col = nextColumn(col, byte, memo.nTabWidth);
      ++p;
      continue;
    }
    const uint32_t most = std::min<uint32_t>(e, p + static_cast<uint32_t>(limit - col));
    const uint32_t q = nextCrOrTab(text, p + 1, most);
    noteBlockEdges(pass, p, q, col, startCol, endCol);
    putRun(pass, text + p, static_cast<int>(q - p), col);
    col += static_cast<int>(q - p);
    p = q;
  }
  if (isLastLine(memo, line)) putCell(pass, col, memo.nEofMark);
}

// Chooses the colour set of the whole row of line and switches the terminal
// to it when it is not the current one; returns the new current.
int pickRowColour(const RowPass& pass, uint32_t line) {
  const Memo& memo = pass.memo;
  uint16_t s = memo.pLineTable[line];
  uint16_t e = memo.pLineTable[line + 1];
  uint16_t bs = pass.range.start;
  uint16_t be = pass.range.end;
  int next = kTextColour;
  if (pass.block && s != e) {
    bool inside = bs < s && s <= be;
    if (memo.aAnchorType[0] == kBlockLines) inside = inside || (s <= bs && bs < e);
    if (inside) next = kBlockColour;
  }
  if (next != pass.current) termSetColour(next == kTextColour ? &memo.aColor1 : &memo.aColor2);
  return next;
}

// Rewrites the cells of the row where the block starts or ends on line, in
// the other colour set; whole-line blocks need none. Returns the new current.
int paintBlockSegment(const RowPass& pass, uint32_t line, int rowIndex, int startCol, int endCol) {
  const Memo& memo = pass.memo;
  int current = pass.current;
  if (!pass.block || memo.aAnchorType[0] == kBlockLines) return current;
  uint16_t s = memo.pLineTable[line];
  uint16_t e = memo.pLineTable[line + 1];
  int width = pass.view.width;
  int from = 0;
  int to = width;
  int wanted = kTextColour;
  if (s <= pass.range.start && pass.range.start < e) {
    from = std::max(startCol, 0);
    if (endCol >= 0 && endCol <= width) to = endCol;
    wanted = kBlockColour;
  } else if (s <= pass.range.end && pass.range.end < e) {
    from = std::max(endCol, 0);
  } else {
    return current;
  }
  if (current != wanted) {
    termSetColour(wanted == kTextColour ? &memo.aColor1 : &memo.aColor2);
    current = wanted;
  }
  int visibleFrom = std::max(from, pass.view.colBegin);
  int count = std::max(0, std::min(to, pass.view.colEnd) - visibleFrom);
  const uint8_t* bytes = count > 0 ? pass.row + (visibleFrom - pass.view.colBegin) : pass.row;
  termWriteAt(memo.nTop + rowIndex, memo.nLeft + (count > 0 ? visibleFrom : from), bytes,
              static_cast<size_t>(count));
  return current;
}

// Writes the row buffer at window row r.
void writeRow(const RowPass& pass, int r) {
  termWriteAt(pass.memo.nTop + r, pass.memo.nLeft + pass.view.colBegin, pass.row,
              static_cast<size_t>(pass.view.colEnd - pass.view.colBegin));
}

void clearRow(const RowPass& pass) {
  constexpr int kStep = kLaneBytes;
  const int count = pass.view.colEnd - pass.view.colBegin;
  if (count < kStep) {
    std::fill(pass.row, pass.row + count, kSpace);
    return;
  }
  const Lanes spaces = spreadLanes(kSpace);
  for (int i = 0; i + kStep < count; i += kStep) std::memcpy(pass.row + i, &spaces, sizeof spaces);
  std::memcpy(pass.row + count - kStep, &spaces, sizeof spaces);
}

// Whether every row of the pass is a common one: no block, the window
// neither panned nor cut off at the screen's left, and rows of at least
// sixteen cells. Its rows are all in the text colour, which the pass starts
// in.
bool plainPass(const RowPass& pass) {
  return !pass.block && pass.memo.nLeftCol == 0 && pass.view.colBegin == 0 &&
         pass.view.colEnd >= static_cast<int>(kLaneBytes);
}

// Blanks row[from, width) of a row of at least sixteen cells, sixteen at a
// time, the last sixteen ending at width: they may begin before from, so the
// bytes before from are to be written after this.
inline void blankTail(uint8_t* row, int from, int width) {
  constexpr int kStep = kLaneBytes;
  if (from >= width) return;
  const Lanes spaces = spreadLanes(kSpace);
  for (int i = from; i + kStep < width; i += kStep) std::memcpy(row + i, &spaces, sizeof spaces);
  std::memcpy(row + width - kStep, &spaces, sizeof spaces);
}

// Copies the count bytes at `from` to `to` (which do not overlap) and returns
// how many come before the first CR or TAB among them (count when there is
// none). Sixteen bytes are copied and tested at a time, the last sixteen
// ending at count. A line holds a CR only in its last two bytes, so the
// position is taken from the last sixteen's test; when an earlier sixteen
// holds a CR or TAB (a row with a tab, or a line of 16 k + 1 bytes, whose CR
// the earlier sixteens reach) the sixteens are tested again from the start
// for the first. The test is nextCrOrTab's: a byte is a CR or a TAB exactly
// when it equals TAB once bit 2 is cleared.
inline int copyToCrOrTab(uint8_t* to, const uint8_t* from, int count) {
  constexpr int kStep = kLaneBytes;
  const auto firstCrOrTab = [&] {
    int i = 0;
    while (i < count && from[i] != kCR && from[i] != kTab) ++i;
    return i;
  };
  if (count < kStep) {
    copyShort(to, from, count);
    return firstCrOrTab();
  }
  const Lanes keep = spreadLanes(static_cast<uint8_t>(~(kCR ^ kTab)));
  const Lanes tabs = spreadLanes(kTab);
  const auto crOrTab = [&](const Lanes& lanes) { return laneMask((Lanes)((lanes & keep) == tabs)); };
  // The lanes that met a CR or TAB before the last sixteen; sixteen bytes
  // exactly count as bytes before them too.
  Lanes before{};
  const int last = count - kStep;
  int i = 0;
  do {
    const Lanes lanes = loadLanes(from + i);
    std::memcpy(to + i, &lanes, sizeof lanes);
    before |= (Lanes)((lanes & keep) == tabs);
    i += kStep;
  } while (i < last);
  const Lanes lanes = loadLanes(from + last);
  std::memcpy(to + last, &lanes, sizeof lanes);
  if (laneMask(before) != 0) {
    for (int at = 0;; at += kStep) {
      if (const uint32_t bits = crOrTab(loadLanes(from + at)); bits != 0) return at + std::countr_zero(bits);
    }
  }
  const uint32_t bits = crOrTab(lanes);
  return bits != 0 ? last + std::countr_zero(bits) : count;
}

// renderLine for a row of a plain pass, from the count bytes of its line that
// can show (count <= width): blanks to the right edge, the bytes up to the
// first CR, then the CR mark, or the end-of-text mark when eof says the
// line's last byte shows and the text ends there. False when a tab is among
// the bytes, and the row then needs renderLine.
inline bool renderPlainRow(uint8_t* row, const uint8_t* bytes, int count, int width, bool eof, uint8_t crMark,
                           uint8_t eofMark) {
  blankTail(row, count, width);
  const int n = copyToCrOrTab(row, bytes, count);
  if (n < count) {
    if (bytes[n] == kTab) return false;
    // The bytes after the CR: its LF, as a rule.
    row[n] = crMark;
    if (n + 1 < count) row[n + 1] = kSpace;
    for (int i = n + 2; i < count; ++i) row[i] = kSpace;
  } else if (eof) {
    row[n] = eofMark;
  }
  return true;
}

// paintLines for a plain pass: each row is built and written, nothing more.
// What the rows share is read into locals first, which stay in registers
// across the row writes (the compiler would otherwise read the memo and the
// pass again after every call of the terminal); out of line, so that the
// loop has the registers to itself.
[[gnu::noinline]] int paintPlainLines(RowPass& pass, int r, uint32_t line, bool all) {
  const Memo& memo = pass.memo;
  if (r >= pass.view.rowEnd || line >= memo.nMaxLines) return r;
  const int rows =
      all ? static_cast<int>(std::min<int64_t>(pass.view.rowEnd - r, int64_t{memo.nMaxLines} - line)) : 1;
  const uint16_t* entry = memo.pLineTable + line;  // entry[k] starts the line of row r + k
  const uint8_t* text = pass.text;
  uint8_t* row = pass.row;
  const int width = pass.view.colEnd;
  const int top = memo.nTop + r;
  const int left = memo.nLeft;
  const uint8_t crMark = static_cast<uint8_t>(memo.nCrMark & 0xFF);
  const uint8_t eofMark = static_cast<uint8_t>(memo.nEofMark & 0xFF);
  for (int k = 0; k < rows; ++k) {
    const uint32_t s = entry[k];
    const uint32_t e = entry[k + 1];
    if (e == kNoPos) return r + k;
    const bool last = entry[k + 2] == kNoPos;
    const int length = static_cast<int>(e - s);
    if (!renderPlainRow(row, text + s, std::min(length, width), width, last && length < width, crMark,
                        eofMark)) {
      int startCol = -1;
      int endCol = -1;
      clearRow(pass);
      renderLine(pass, line + static_cast<uint32_t>(k), startCol, endCol);
    }
    termWriteAt(top + k, left, row, static_cast<size_t>(width));
    if (last) return r + k + 1;
  }
  return all ? r + rows : r;
}

// Paints the lines from window row r (line `line`) down, all of them or only
// the one; returns the row after the last line when the text ended there.
int paintLines(RowPass& pass, int r, uint32_t line, bool all) {
  if (plainPass(pass)) return paintPlainLines(pass, r, line, all);
  for (; r < pass.view.rowEnd && lineExists(pass.memo, line); ++r, ++line) {
    int startCol = -1;
    int endCol = -1;
    clearRow(pass);
    renderLine(pass, line, startCol, endCol);
    pass.current = pickRowColour(pass, line);
    writeRow(pass, r);
    if (pass.block && (startCol >= 0 || endCol >= 0)) {
      pass.current = paintBlockSegment(pass, line, r, startCol, endCol);
    }
    if (isLastLine(pass.memo, line)) return r + 1;
    if (!all) break;
  }
  return r;
}

// The rows of a painting pass, inside the batch: the text's rows, then on a
// full redraw blank rows below the text. Rows and cells off the screen are
// skipped without being built; nothing at all is written (and no row buffer
// is taken) when none of the rows to paint is on the screen.
void paintRows(RowPass& pass, bool all) {
  Memo& memo = pass.memo;
  const Viewport& view = pass.view;
  int r = all ? 0 : memo.nWinRow;
  uint32_t line = memo.nTopLine + static_cast<uint32_t>(r);
  if (view.colBegin >= view.colEnd || view.rowBegin >= view.rowEnd) return;
  if (!all && (r < view.rowBegin || r >= view.rowEnd)) return;
  if (r < view.rowBegin) {
    line += static_cast<uint32_t>(view.rowBegin - r);
    r = view.rowBegin;
  }
  pass.row = static_cast<uint8_t*>(hostAlloc(static_cast<size_t>(view.colEnd - view.colBegin)));
  r = paintLines(pass, r, line, all);
  if (memo.lRedrawAll && r < view.rowEnd) {
    termSetColour(&memo.aColor1);
    clearRow(pass);
    for (; r < view.rowEnd; ++r) writeRow(pass, r);
  }
  hostFree(pass.row);
}

// Painting with the terminal prepared and restored around it: cursor hidden,
// colour saved, mouse pointer hidden, output batched.
void paintWindow(Memo& memo, const uint8_t* text) {
  int shape = termGetCursorShape();
  termSetCursorShape(kCursorHidden);
  ColourPair saved{};
  termGetColour(&saved);
  termSetColour(&memo.aColor1);
  bool block = blockIsActive(memo);
  RowPass pass{memo, text, viewportOf(memo), block, BlockRange{0, 0}, nullptr, kTextColour};
  if (block) blockRange(memo, pass.range, text);
  bool all = memo.lRedrawAll != 0 || block;
  mouseHide();
  termBatchBegin();
  paintRows(pass, all);
  termBatchEnd();
  mouseShow();
  memo.lRedrawAll = 0;
  termSetColour(&saved);
  termSetCursorPos(memo.nTop + memo.nWinRow, memo.nLeft + memo.nWinCol);
  termSetCursorShape(shape);
}

// The line holding the cursor: the first line whose end lies beyond it, or the
// last line for a cursor at the end of the text. The table rises and the
// entries after the end (kNoPos) are above every offset, so a binary search
// finds it.
// The line the last redraw left the cursor on, and the one below it, are
// tried first: an edit or a motion seldom takes the cursor further.
uint16_t findCursorLine(const Memo& memo) {
  const uint16_t* table = memo.pLineTable;
  const uint16_t pos = memo.nCursorPos;
  const int last = memo.nTopLine + memo.nWinRow;
  for (int line = last; line <= last + 1; ++line) {
    if (line < 0 || line >= static_cast<int>(memo.nMaxLines)) continue;
    if (table[line] <= pos && pos < table[line + 1] && table[line + 1] != kNoPos) {
      return static_cast<uint16_t>(line);
    }
  }
  const uint16_t* after = std::upper_bound(table + 1, table + memo.nMaxLines + 2, memo.nCursorPos);
  int line = static_cast<int>(after - table) - 1;
  if (*after == kNoPos && line > 0) --line;
  return static_cast<uint16_t>(line);
}

// The text column of the cursor on its line. Like every column walk here it
// takes a tab's width from nextColumn, which counts a tab width below 1 (never
// made by creation, but a restored state could carry one) as 1.
// The bytes before the first CR or TAB are one column each and are counted
// at once.
int cursorColumn(const Memo& memo, const uint8_t* text, uint16_t line) {
  const uint32_t end = std::min(memo.nCursorPos, memo.nTextLen);
  const uint32_t s = memo.pLineTable[line];
  if (s >= end) return 0;
  uint32_t p = nextCrOrTab(text, s, end);
  int col = static_cast<int>(p - s);
  for (; p < end; ++p) col = text[p] == kTab ? nextColumn(col, kTab, memo.nTabWidth) : col + 1;
  return col;
}

// nLeftCol after bringing column col into a window of the given width, in
// steps of the pan width. A pan width below 1 (never made by creation, but a
// restored state could carry one) counts as 1 instead of dividing by 0. A
// column beyond what a 16-bit nLeftCol reaches (a line of some 32,000 blanks,
// or of tabs a restored state made very wide) pans as far as it can, to the
// last whole pan step below kMaxLeftCol.
int panTo(int leftCol, int col, int width, int panCols) {
  int pan = panCols < 1 ? 1 : panCols;
  if (col < leftCol) return col - col % pan;
  if (col >= leftCol + width) {
    int left = std::min(col - width + pan, kMaxLeftCol);
    return left - left % pan;
  }
  return leftCol;
}

}  // namespace

void scrollToCursor(Memo& memo, const uint8_t* text) {
  int height = windowHeight(memo);
  int width = windowWidth(memo);
  uint16_t oldTop = memo.nTopLine;
  int16_t oldRow = memo.nWinRow;
  int16_t oldLeftCol = memo.nLeftCol;
  uint16_t line = findCursorLine(memo);
  if (memo.nTopLine < line && line - memo.nTopLine > height - 1) {
    memo.nTopLine = static_cast<uint16_t>(line - (height - 1));
  } else if (memo.nTopLine > line) {
    memo.nTopLine = line;
  }
  memo.nWinRow = static_cast<int16_t>(line - memo.nTopLine);
  if (memo.lKeepRow) {
    int top = line - oldRow;
    memo.nTopLine = static_cast<uint16_t>(top < 0 ? 0 : top);
    memo.nWinRow = top < 0 ? static_cast<int16_t>(line) : oldRow;
    memo.lKeepRow = 0;
  }
  // The cursor keeps to the window cells a 16-bit nWinCol can name: a window
  // wider than that pans as one of 32,768 columns would, and shows the columns
  // right of them without letting the cursor rest there.
  int span = std::min(width, kMaxWinCol + 1);
  int col = cursorColumn(memo, text, line);
  int leftCol = panTo(memo.nLeftCol, col, span, memo.nPanCols);
  memo.nLeftCol = static_cast<int16_t>(leftCol);
  if (memo.nLeftCol != oldLeftCol || memo.nTopLine != oldTop) memo.lRedrawAll = 1;
  memo.nWinCol = static_cast<int16_t>(std::min(std::max(col - leftCol, 0), span - 1));
}

// A text buffer that cannot be locked leaves nothing to draw from: the redraw
// then changes nothing and holds no lock.
void memoRedraw(Memo& memo) {
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  if (text == nullptr) return;
  if (lMouseTestPending == 1) {
    lMouseTestPending = 0;
    detectMouse();
  }
  ++memo.nRedraws;
  scrollToCursor(memo, text);
  if (memo.nDispCount == 0) paintWindow(memo, text);
  vmUnlock(memo.hText);
}

void detectMouse() { lMouseFound = hostMouseVector() != 0 ? 1 : 0; }

void mouseHide() {
  if (lMouseFound) hostMouseCall(kMouseHidePointer);
}

void mouseShow() {
  if (lMouseFound) hostMouseCall(kMouseShowPointer);
}

void qdFixCursor(Memo& memo) { termSetCursorPos(memo.nTop + memo.nWinRow, memo.nLeft + memo.nWinCol); }

void qdSetEOFMark(Memo& memo) {
  char mark[2] = {static_cast<char>(memo.nEofMark & 0xFF), '\0'};
  hostReturnString(mark);
  unsigned type = hostArgType(2);
  if (type & kHostCharacter) {
    memo.nEofMark = hostArgLength(2) > 0 ? static_cast<int8_t>(hostArgString(2)[0]) : 0;
  } else if (type & kHostNumeric) {
    memo.nEofMark = hostArgInt(2);
  } else {
    return;
  }
  memo.lRedrawAll = 1;
  memoRedraw(memo);
}
