#include "nav/status.h"

#include <cstring>

#include "host/host.h"
#include "host/scratch.h"
#include "memo/layout.h"
#include "memo/memo.h"

namespace {

constexpr uint32_t kMaxLineText = UINT16_MAX;

// Walks the cursor's line from its start to its end or its first CR, keeping
// the output column: an expanded tab moves it by the tab rule, every other
// byte is stored at it (when out is given and the column is below limit) and
// moves it one on. Returns the final column, the length of the line's text.
uint32_t walkCursorLine(const Memo& memo, const uint8_t* text, bool expand, uint8_t* out, uint32_t limit) {
  uint16_t line = cursorLine(memo);
  uint16_t end = memo.pLineTable[line + 1];
  uint32_t col = 0;
  for (uint16_t p = memo.pLineTable[line]; p < end && text[p] != kCR; ++p) {
    if (expand && text[p] == kTab) {
      col = static_cast<uint32_t>(nextColumn(static_cast<int>(col), kTab, memo.nTabWidth));
      continue;
    }
    if (out != nullptr && col < limit) out[col] = text[p];
    ++col;
  }
  return col;
}

void returnCount(uint16_t count) { hostReturnLong(static_cast<int32_t>(count)); }

void returnShiftTest(uint8_t mask) { hostReturnLogical((hostShiftFlags() & mask) != 0); }

}  // namespace

uint16_t lineTextLength(const Memo& memo, bool expand) {
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  uint32_t length = walkCursorLine(memo, text, expand, nullptr, 0);
  vmUnlock(memo.hText);
  return static_cast<uint16_t>(length < kMaxLineText ? length : kMaxLineText);
}

void lineTextCopy(const Memo& memo, uint8_t* buffer, bool expand, uint16_t length) {
  std::memset(buffer, kSpace, length);
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  walkCursorLine(memo, text, expand, buffer, length);
  vmUnlock(memo.hText);
}

void qdBuffSize(Memo& memo) { returnCount(memo.nBuffSize); }

void qdTextLen(Memo& memo) { returnCount(memo.nTextLen); }

void qdMaxLines(Memo& memo) { returnCount(memo.nMaxLines); }

void qdLineCount(Memo& memo) {
  uint16_t lines = 0;
  while (lines < memo.nMaxLines && memo.pLineTable[lines + 1] != kNoPos) ++lines;
  returnCount(lines);
}

void qdLinePos(Memo& memo) { hostReturnInt(static_cast<int16_t>(cursorLine(memo) + 1)); }

void qdColPos(Memo& memo) { hostReturnInt(static_cast<int16_t>(memo.nWinCol + memo.nLeftCol + 1)); }

void qdWinRow(Memo& memo) { hostReturnInt(memo.nWinRow); }

void qdWinCol(Memo& memo) { hostReturnInt(memo.nWinCol); }

void qdBOF(Memo& memo) { hostReturnLogical(memo.nCursorPos == 0); }

void qdEOF(Memo& memo) { hostReturnLogical(memo.nCursorPos == memo.nTextLen); }

// The line below the window's last row exists exactly when no end-of-table
// entry comes before it; the walk stops at the table's last entry.
void qdIsMore(Memo& memo) {
  int span = memo.nBottom - memo.nTop;
  int lastEntry = memo.nMaxLines + 1;
  for (int i = 0; i <= span; ++i) {
    int entry = memo.nTopLine + i + 2;
    if (entry > lastEntry || memo.pLineTable[entry] == kNoPos) {
      hostReturnLogical(0);
      return;
    }
  }
  hostReturnLogical(1);
}

void qdGetText(Memo& memo) {
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  hostReturnBytes(text, memo.nTextLen);
  vmUnlock(memo.hText);
}

// The line goes out through a temporary segment of its exact length; when the
// host has no segment to give, fixed memory of the same length serves instead.
void qdGetLine(Memo& memo) {
  bool expand = (hostArgType(2) & kHostLogical) != 0 && hostArgLogical(2) != 0;
  uint16_t length = lineTextLength(memo, expand);
  if (length == 0) {
    hostReturnString("");
    return;
  }
  ScratchBytes scratch = scratchTake(length);
  lineTextCopy(memo, scratch.bytes, expand, length);
  scratchReturn(scratch);
}

void qdIsCtrl() { returnShiftTest(kCtrlKey); }

void qdIsShift() { returnShiftTest(kRightShiftKey | kLeftShiftKey); }

void qdIsAlt() { returnShiftTest(kAltKey); }
