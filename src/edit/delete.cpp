#include "edit/delete.h"

#include "display/render.h"
#include "edit/history.h"
#include "edit/splice.h"
#include "host/frame.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/memo.h"
#include "nav/lines.h"
#include "nav/words.h"

namespace {

// A stretch of the text to remove.
struct Stretch {
  uint32_t pos;    // first byte
  uint32_t count;  // bytes
};

// The character before the cursor, a CR LF pair counting as one; also the
// pair when the cursor stands between its CR and LF.
Stretch backspaceStretch(const Memo& memo, const uint8_t* text) {
  const uint32_t c = memo.nCursorPos;
  if (c >= 2 && text[c - 2] == kCR && text[c - 1] == kLF) return {c - 2, 2};
  if (c < memo.nTextLen && text[c] == kLF && text[c - 1] == kCR) return {c - 1, 2};
  return {c - 1, 1};
}

// Removes the active block and pops its anchor. A block whose far end is a
// CR loses that CR's LF with it, so that no lone LF stays behind.
void removeBlock(Memo& memo, uint8_t* text) {
  BlockRange range{0, 0};
  blockRange(memo, range, text);
  const uint16_t length = rangeLength(memo, range);
  const uint16_t count = static_cast<uint16_t>(wholePairs(memo, text, range.start, length));
  removeText(memo, text, range.start, count, true);
}

// Removes the stretch, unless it runs past the end of the text. The layout
// of a removal asks for the whole window, which the redraw then repaints:
// rows the host wrote over inside the window are brought back too.
void removeStretch(Memo& memo, uint8_t* text, Stretch stretch) {
  if (stretch.pos + stretch.count > memo.nTextLen) return;
  removeText(memo, text, static_cast<uint16_t>(stretch.pos), static_cast<uint16_t>(stretch.count), false);
}

// Whether the optional argument 2 asks for word motion: absent, NIL or true.
bool byWords() { return !(hostArgType(2) & kHostLogical) || hostArgLogical(2) != 0; }

}  // namespace

void deleteText(Memo& memo, int32_t count) {
  historyBegin(memo, StepKind::kOther);
  uint8_t* text = static_cast<uint8_t*>(vmLock(memo.hText));
  if (count == kDeleteAtCursor && memo.aAnchorPos[0] != kNoPos) {
    removeBlock(memo, text);
  } else if (count == kDeleteBackspace) {
    removeStretch(memo, text, backspaceStretch(memo, text));
  } else {
    const uint32_t n = count == kDeleteAtCursor ? 1 : static_cast<uint32_t>(count);
    const uint32_t pos = memo.nCursorPos;
    removeStretch(memo, text, {pos, wholePairs(memo, text, pos, n)});
  }
  memoRedraw(memo);
  trackerUpdate(memo);
  vmUnlock(memo.hText);
  historyEnd(memo);
}

void qdBackSpace(Memo& memo) {
  if (memo.nCursorPos > 0) deleteText(memo, kDeleteBackspace);
}

void qdDelete(Memo& memo) {
  int32_t count = kDeleteAtCursor;
  if (hostArgType(2) & kHostNumeric) {
    count = hostArgInt(2);
    if (count < 0) {
      raiseError(kErrArgument, currentOperation());
      return;
    }
  }
  deleteText(memo, count);
}

// The word and line deletions place the cursor before they delete; the step
// they make begins before that, so that undo puts the cursor back where it was.
void qdDelEOL(Memo& memo) {
  historyBegin(memo, StepKind::kOther);
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  const uint16_t end = memo.pLineTable[cursorLine(memo) + 1];
  int32_t count = static_cast<int32_t>(end) - memo.nCursorPos;
  if (end > 0 && text[end - 1] == kLF && count >= 2) count -= 2;
  if (count > 0) deleteText(memo, count);
  vmUnlock(memo.hText);
  historyEnd(memo);
}

void qdDelLine(Memo& memo) {
  historyBegin(memo, StepKind::kOther);
  const uint16_t line = cursorLine(memo);
  const uint16_t start = memo.pLineTable[line];
  memo.nCursorPos = start;
  deleteText(memo, memo.pLineTable[line + 1] - start);
  memoRedraw(memo);
  historyEnd(memo);
}

void qdDelWordRight(Memo& memo) {
  historyBegin(memo, StepKind::kOther);
  const uint16_t start = memo.nCursorPos;
  if (byWords()) {
    skipWordRight(memo);
  } else {
    skipWordEnd(memo);
  }
  const int32_t count = static_cast<int32_t>(memo.nCursorPos) - start;
  memo.nCursorPos = start;
  if (count > 0) {
    deleteText(memo, count);
    memoRedraw(memo);
  }
  historyEnd(memo);
}

void qdDelWordLeft(Memo& memo) {
  historyBegin(memo, StepKind::kOther);
  const uint16_t start = memo.nCursorPos;
  if (byWords()) {
    skipWordLeft(memo);
  } else {
    skipWordBegin(memo);
  }
  const int32_t count = static_cast<int32_t>(start) - memo.nCursorPos;
  if (count > 0) {
    deleteText(memo, count);
    memoRedraw(memo);
  }
  historyEnd(memo);
}
