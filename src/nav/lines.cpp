#include "nav/lines.h"

#include "display/render.h"
#include "host/host.h"
#include "memo/layout.h"
#include "memo/memo.h"

namespace {

constexpr int16_t kDefaultCount = 1;

// The count of argument 2, or kDefaultCount when it is absent or NIL.
int16_t countArg() { return (hostArgType(2) & kHostNumeric) ? hostArgInt(2) : kDefaultCount; }

// When the window is panned and the tracker still holds the window
// column its last update stored, that column becomes a text column.
void normaliseWantCol(Memo& memo) {
  if (memo.nLeftCol > 0 && memo.nWantCol != kTrackerOff && memo.nWantCol == memo.nWinCol) {
    memo.nWantCol = static_cast<int16_t>(memo.nWinCol + memo.nLeftCol);
  }
}

// The text column vertical motion aims at: the cursor's own column when the
// tracker is off or holds the window column, else the tracker's column.
int targetColumn(const Memo& memo) {
  if (memo.nWantCol == kTrackerOff || memo.nWantCol == memo.nWinCol) return memo.nWinCol + memo.nLeftCol;
  return memo.nWantCol;
}

const uint8_t* lockText(const Memo& memo) { return static_cast<const uint8_t*>(vmLock(memo.hText)); }

// Where a downward move lands on line k: the first position whose column
// reaches want, the CR of a hard break, or the line's last byte (the end of
// the text only on the last line). Never enters the next line.
uint16_t seatDown(const Memo& memo, const uint8_t* text, uint32_t k, int want) {
  const uint32_t end = memo.pLineTable[k + 1];
  uint32_t pos = memo.pLineTable[k];
  int col = 0;
  while (pos < memo.nTextLen && text[pos] != kCR && col < want) {
    col = nextColumn(col, text[pos], memo.nTabWidth);
    if (pos + 1 < end) {
      ++pos;
      continue;
    }
    if (pos + 1 == memo.nTextLen) ++pos;
    break;
  }
  return offLineFeed(memo, text, static_cast<uint16_t>(pos));
}

// Where an upward move lands on line k: the walk stops before the line's last
// byte, so it may reach the LF of a hard break, which turns back onto its CR.
uint16_t seatUp(const Memo& memo, const uint8_t* text, uint32_t k, int want) {
  const int32_t last = static_cast<int32_t>(memo.pLineTable[k + 1]) - 1;
  int32_t pos = memo.pLineTable[k];
  int col = 0;
  while (pos < last && col < want) {
    col = nextColumn(col, text[pos], memo.nTabWidth);
    ++pos;
  }
  return offLineFeed(memo, text, static_cast<uint16_t>(pos));
}

// Moves count lines down (down true) or up; a negative count moves the other
// way. Counts beyond 32767 are cut to it, which already reaches past every
// line limit. A count of 0 keeps the direction asked for: up then re-seats
// the cursor and redraws, down does nothing.
void moveLines(Memo& memo, int32_t count, bool down) {
  if (count < 0) {
    count = -count;
    down = !down;
  }
  const int16_t n = static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
  if (down) {
    lineDown(memo, n, false);
  } else {
    lineUp(memo, n, false);
  }
}

}  // namespace

bool lineExists(const Memo& memo, uint32_t line) {
  return line <= memo.nMaxLines && memo.pLineTable[line + 1] != kNoPos;
}

uint16_t offLineFeed(const Memo& memo, const uint8_t* text, uint16_t pos) {
  if (pos > 0 && pos < memo.nTextLen && text[pos] == kLF) return static_cast<uint16_t>(pos - 1);
  return pos;
}

void trackerUpdate(Memo& memo) {
  if (memo.nWantCol != kTrackerOff) memo.nWantCol = memo.nWinCol;
}

void lineDown(Memo& memo, int16_t count, bool keep) {
  normaliseWantCol(memo);
  const int32_t line = cursorLine(memo);
  int32_t n = count < 0 ? 0 : count;
  if (line + n >= memo.nMaxLines) n = memo.nMaxLines - 1 - line;
  while (n > 0 && !lineExists(memo, static_cast<uint32_t>(line + n))) --n;
  if (n <= 0) return;
  if (keep) {
    memo.lKeepRow = 1;
    memo.lRedrawAll = 1;
  }
  const uint8_t* text = lockText(memo);
  memo.nCursorPos = seatDown(memo, text, static_cast<uint32_t>(line + n), targetColumn(memo));
  memoRedraw(memo);
  vmUnlock(memo.hText);
}

void lineUp(Memo& memo, int16_t count, bool keep) {
  normaliseWantCol(memo);
  const uint32_t line = cursorLine(memo);
  uint32_t n = count < 0 ? 0 : static_cast<uint32_t>(count);
  if (n > line) n = line;
  const uint8_t* text = lockText(memo);
  memo.nCursorPos = seatUp(memo, text, line - n, targetColumn(memo));
  vmUnlock(memo.hText);
  if (keep) {
    memo.lKeepRow = 1;
    memo.lRedrawAll = 1;
  }
  memoRedraw(memo);
}

void qdDown(Memo& memo) { moveLines(memo, countArg(), true); }

void qdUp(Memo& memo) { moveLines(memo, countArg(), false); }

void qdPageDown(Memo& memo) { lineDown(memo, static_cast<int16_t>(memo.nBottom - memo.nTop + 1), true); }

void qdPageUp(Memo& memo) { lineUp(memo, static_cast<int16_t>(memo.nBottom - memo.nTop + 1), true); }

// Scrolling the text by count lines. The cursor stays on its text position
// when that remains in the window; otherwise it first moves to the line that
// becomes the top (forward) or the bottom row (back). The top line is then
// moved by count on whatever value the cursor's move left, and the final
// scroll-into-view settles any overshoot (or wrap below 0) back onto the
// cursor's line.
void qdScroll(Memo& memo) {
  int32_t count = countArg();
  const int32_t oldTop = memo.nTopLine;
  const int32_t oldRow = memo.nWinRow;
  const int32_t span = memo.nBottom - memo.nTop;
  if (count > 0) {
    if (oldTop + count > memo.nMaxLines) count = memo.nMaxLines - oldTop;
    while (count > 0 && !lineExists(memo, static_cast<uint32_t>(oldTop + count))) --count;
    if (count <= 0) return;
    if (oldRow < count) lineDown(memo, static_cast<int16_t>(count - oldRow), false);
  } else if (count < 0) {
    if (oldTop + count < 0) count = -oldTop;
    if (count == 0) return;
    const int32_t reach = -count + oldRow;
    if (static_cast<uint16_t>(reach) >= static_cast<uint16_t>(span)) {
      lineUp(memo, static_cast<int16_t>(reach - span), false);
    }
  } else {
    return;
  }
  memo.nTopLine = static_cast<uint16_t>(memo.nTopLine + count);
  memo.lRedrawAll = 1;
  memoRedraw(memo);
}

void qdSetColTracker(Memo& memo) {
  const bool wasOn = memo.nWantCol != kTrackerOff;
  if (hostArgType(2) & kHostLogical) {
    if (!hostArgLogical(2)) {
      memo.nWantCol = kTrackerOff;
    } else if (!wasOn) {
      memo.nWantCol = memo.nWinCol;
    }
  }
  hostReturnLogical(wasOn ? 1 : 0);
}
