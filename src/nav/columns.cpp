#include "nav/columns.h"

#include <algorithm>

#include "display/render.h"
#include "host/host.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

constexpr int16_t kDefaultCount = 1;

// The count of argument 2, or kDefaultCount when it is absent or NIL.
int16_t countArg() { return (hostArgType(2) & kHostNumeric) ? hostArgInt(2) : kDefaultCount; }

const uint8_t* lockText(const Memo& memo) { return static_cast<const uint8_t*>(vmLock(memo.hText)); }

// charMove with a count wide enough for the negated -32768 of qdLeft.
void moveChars(Memo& memo, int32_t n) {
  const uint8_t* text = lockText(memo);
  uint16_t pos = memo.nCursorPos;
  for (; n < 0 && pos > 0; ++n) {
    --pos;
    if (pos > 0 && text[pos] == kLF) --pos;
  }
  for (; n > 0 && pos < memo.nTextLen; --n) {
    ++pos;
    if (pos < memo.nTextLen && text[pos] == kLF) ++pos;
  }
  memo.nCursorPos = pos;
  memoRedraw(memo);
  trackerUpdate(memo);
  vmUnlock(memo.hText);
}

// Places the cursor at pos and finishes as every jump does: redraw, then the
// column-tracker update.
void placeCursor(Memo& memo, uint16_t pos) {
  memo.nCursorPos = pos;
  memoRedraw(memo);
  trackerUpdate(memo);
}

// The byte column of a qdGoto request on line k, clamped to the line's last
// byte; one more (the end of the text) only when the request lies more than
// one line below the last line or more than one column past its last byte.
int32_t gotoColumn(const Memo& memo, uint32_t k, int32_t line0, int32_t col0) {
  const int32_t start = memo.pLineTable[k];
  const int32_t end = memo.pLineTable[k + 1];
  int32_t c = col0;
  if (start + c >= end) c = std::max(end - start - 1, 0);
  if (start + c == memo.nTextLen - 1 && (static_cast<int32_t>(k) + 1 < line0 || c + 1 < col0)) ++c;
  return c;
}

// Where a click on screen column col of line k lands: the byte that many
// columns from the line's start (tabs not expanded), at most the line's last.
uint16_t clickOffset(const Memo& memo, const uint8_t* text, int16_t k, int16_t col) {
  const int32_t start = memo.pLineTable[k];
  const int32_t end = memo.pLineTable[k + 1];
  int32_t pos = start + (col - memo.nLeft) + memo.nLeftCol;
  if (end <= pos) pos = end - 1;
  pos = std::max(pos, start);
  return offLineFeed(memo, text, static_cast<uint16_t>(pos));
}

// A click below the text or outside the window: the end of the text, or its
// last byte when the buffer is full.
uint16_t pastTextOffset(const Memo& memo, const uint8_t* text) {
  const uint16_t pos =
      memo.nTextLen < memo.nBuffSize ? memo.nTextLen : static_cast<uint16_t>(memo.nTextLen - 1);
  return offLineFeed(memo, text, pos);
}

}  // namespace

void charMove(Memo& memo, int16_t count) { moveChars(memo, count); }

void lineHome(Memo& memo) { placeCursor(memo, memo.pLineTable[cursorLine(memo)]); }

void lineEnd(Memo& memo) {
  const uint8_t* text = lockText(memo);
  const uint16_t line = cursorLine(memo);
  uint16_t pos = memo.nTextLen;
  if (lineExists(memo, line + 1u)) {
    const uint16_t end = memo.pLineTable[line + 1];
    pos = offLineFeed(memo, text, static_cast<uint16_t>(end > 0 ? end - 1 : 0));
  }
  placeCursor(memo, pos);
  vmUnlock(memo.hText);
}

int16_t screenRowToLine(const Memo& memo, int16_t row) {
  if (row < memo.nTop || row > memo.nBottom) return -1;
  const int32_t k = row - memo.nTop + memo.nTopLine;
  if (k > memo.nMaxLines) return -1;
  const uint16_t start = memo.pLineTable[k];
  if (start == kNoPos || start == memo.nTextLen) return -1;
  return static_cast<int16_t>(k);
}

void qdLeft(Memo& memo) { moveChars(memo, -static_cast<int32_t>(countArg())); }

void qdRight(Memo& memo) { moveChars(memo, countArg()); }

void qdHome(Memo& memo) { lineHome(memo); }

void qdEnd(Memo& memo) { lineEnd(memo); }

void qdGoTop(Memo& memo) { placeCursor(memo, 0); }

void qdGoBottom(Memo& memo) { placeCursor(memo, memo.nTextLen); }

// Lines and columns count from 1 (0 means 1 as well). The tracker takes the
// clamped byte column before the redraw, in place of the usual update.
void qdGoto(Memo& memo) {
  const int16_t line = hostArgInt(2);
  const int16_t col = hostArgInt(3);
  const int32_t line0 = line > 0 ? line - 1 : line;
  const int32_t col0 = col > 0 ? col - 1 : col;
  const uint8_t* text = lockText(memo);
  if (memo.nTextLen == 0 || line0 < 0 || col0 < 0) {
    vmUnlock(memo.hText);
    return;
  }
  uint32_t k = std::min<uint32_t>(static_cast<uint32_t>(line0), memo.nMaxLines);
  while (k > 0 && !lineExists(memo, k)) --k;
  const int32_t c = gotoColumn(memo, k, line0, col0);
  memo.nCursorPos = offLineFeed(memo, text, static_cast<uint16_t>(memo.pLineTable[k] + c));
  memo.nWinCol = static_cast<int16_t>(c);
  if (memo.nWantCol != kTrackerOff) memo.nWantCol = static_cast<int16_t>(c);
  memoRedraw(memo);
  vmUnlock(memo.hText);
}

// A click at screen row, col. Rows outside the window or below the text send
// the cursor to the end of the text; a column outside the window on a row
// that shows text places nothing. Returns whether the cursor was placed.
void qdScreenGoto(Memo& memo) {
  const int16_t row = hostArgInt(2);
  const int16_t col = hostArgInt(3);
  if (row < 0 || col < 0) {
    hostReturnLogical(0);
    return;
  }
  const int16_t k = screenRowToLine(memo, row);
  const uint8_t* text = lockText(memo);
  bool placed = false;
  if (k == -1) {
    placed = true;
    memo.nCursorPos = pastTextOffset(memo, text);
  } else if (col >= memo.nLeft && col <= memo.nRight) {
    placed = true;
    memo.nCursorPos = clickOffset(memo, text, k, col);
  }
  if (placed) memoRedraw(memo);
  vmUnlock(memo.hText);
  if (placed) trackerUpdate(memo);
  hostReturnLogical(placed ? 1 : 0);
}
