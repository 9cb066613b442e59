#include "edit/keys.h"

#include <algorithm>

#include "display/render.h"
#include "edit/history.h"
#include "edit/splice.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/layout.h"
#include "memo/memo.h"
#include "nav/columns.h"
#include "nav/lines.h"

namespace {

constexpr uint8_t kLineBreak[2] = {kCR, kLF};

bool replacedByTyping(int16_t type) { return type == kBlockReplace || type == kBlockReplaceIncl; }

// Where column col lies between two tab stops: col mod width, never negative.
int columnInStop(int col, int width) { return (col % width + width) % width; }

// A key refused for lack of room still lays the lines out from the top. The
// text has not changed, so only a table that kept older breaks changes; the
// cursor's line, row and column are then brought up to date, as no redraw
// follows.
int16_t refuseKey(Memo& memo, uint8_t* text) {
  if (memo.lStaleLines) {
    layoutUnchanged(memo, text);
    scrollToCursor(memo, text);
  } else {
    memo.lRedrawAll = 1;
  }
  return kKeyNothing;
}

// Inserts the key's bytes (CR LF for Enter) at the cursor and lays the lines
// out; takes them back when the text then needs too many lines.
int16_t insertKey(Memo& memo, uint8_t* text, int16_t key) {
  const uint16_t count = key == kKeyEnter ? 2 : 1;
  if (static_cast<uint32_t>(memo.nTextLen) + count > memo.nBuffSize) return refuseKey(memo, text);
  const uint8_t single = static_cast<uint8_t>(key);
  const uint8_t* source = key == kKeyEnter ? kLineBreak : &single;
  followInsertion(memo, count);
  const uint16_t added = spliceText(memo, 0, count, text, source, memo.nCursorPos);
  memo.nCursorPos = static_cast<uint16_t>(memo.nCursorPos + added);
  if (layout(memo, text, added) > memo.nMaxLines + 1u) {
    memo.nCursorPos = static_cast<uint16_t>(memo.nCursorPos - count);
    followUndo(memo, count);
    spliceText(memo, count, 0, text, nullptr, memo.nCursorPos);
    layoutUnchanged(memo, text);
    return kKeyLineLimit;
  }
  return static_cast<int16_t>(added);
}

// Tab in overwrite mode: the cursor moves towards the next tab stop, every
// byte counting as one column, stopping after a TAB or on a CR.
int16_t overwriteTab(Memo& memo, const uint8_t* text) {
  if (memo.nCursorPos >= memo.nTextLen || text[memo.nCursorPos] == kCR) return kKeyNothing;
  const int width = memo.nTabWidth < 1 ? 1 : memo.nTabWidth;
  const int col = memo.nWinCol + memo.nLeftCol;
  int steps = width - columnInStop(col, width) - 1;
  if (steps == 0) {
    ++memo.nCursorPos;
    steps = width - columnInStop(col + 1, width) - 1;
  }
  for (; steps > 0 && memo.nCursorPos < memo.nTextLen; --steps) {
    uint8_t byte = text[memo.nCursorPos];
    if (byte == kCR) break;
    ++memo.nCursorPos;
    if (byte == kTab) break;
  }
  return kKeyApplied;
}

// Enter in overwrite mode: the cursor goes to the start of the next line.
int16_t overwriteEnter(Memo& memo) {
  const uint16_t line = cursorLine(memo);
  if (memo.pLineTable[line + 2] == kNoPos) return kKeyNothing;
  lineHome(memo);
  lineDown(memo, 1, false);
  return kKeyApplied;
}

// Replacing one byte by another moves a line break only when one of them is
// a blank or a tab: every other byte is one column wide and no break point
// (a CR is never replaced, a TAB never typed over a byte).
bool mayMoveBreak(uint8_t old, uint8_t byte) { return old == kSpace || old == kTab || byte == kSpace; }

// Overwrite typing: the byte at the cursor becomes the key and the cursor
// steps over it. The length does not change, so nothing is laid out: the
// breaks stay where they are until the next layout, which is a full one when
// the byte could have moved a break. When the cursor steps onto the next
// line, the row it left shows the new byte only if the whole window is
// repainted.
int16_t overwriteByte(Memo& memo, uint8_t* text, int16_t key) {
  const uint16_t pos = memo.nCursorPos;
  const uint8_t byte = static_cast<uint8_t>(key);
  if (mayMoveBreak(text[pos], byte)) memo.lStaleLines = 1;
  historyNoteRemove(memo, text, pos, 1);
  text[pos] = byte;
  historyNoteInsert(memo, text, pos, 1);
  memo.nCursorPos = static_cast<uint16_t>(pos + 1);
  const uint16_t line = cursorLine(memo);
  if (memo.pLineTable[line + 2] != kNoPos && memo.nCursorPos >= memo.pLineTable[line + 1]) {
    memo.lRedrawAll = 1;
  }
  return kKeyApplied;
}

// Overwrite mode: Tab and Enter move the cursor, any other key replaces the
// byte at the cursor.
int16_t overwriteKey(Memo& memo, uint8_t* text, int16_t key) {
  int16_t result = kKeyApplied;
  if (key == kKeyTab) {
    result = overwriteTab(memo, text);
  } else if (key == kKeyEnter) {
    result = overwriteEnter(memo);
  } else {
    result = overwriteByte(memo, text, key);
  }
  if (result != kKeyNothing) memo.lChanged = 1;
  return result;
}

// The key after the block replacement: overwrite mode turns into insertion
// at the end of the text and on a CR (but for Enter); Tab keeps overwriting.
int16_t typeKey(Memo& memo, uint8_t* text, int16_t key) {
  bool insert = memo.lInsert != 0;
  if (!insert && key != kKeyTab) {
    const bool atEnd = memo.nCursorPos >= memo.nTextLen;
    if (atEnd || (text[memo.nCursorPos] == kCR && key != kKeyEnter)) insert = true;
  }
  return insert ? insertKey(memo, text, key) : overwriteKey(memo, text, key);
}

}  // namespace

// The scroll-into-view after the removal makes line, row and column those of
// the block's first byte, which the incremental layout of the insertion and
// the Tab and Enter moves of overwrite mode read.
bool replaceBlock(Memo& memo, uint8_t* text) {
  if (memo.aAnchorPos[0] == kNoPos || !replacedByTyping(memo.aAnchorType[0])) return true;
  const uint16_t length = blockLength(memo);
  const uint16_t start = std::min(memo.nCursorPos, memo.aAnchorPos[0]);
  const uint16_t count = static_cast<uint16_t>(wholePairs(memo, text, start, length));
  // A refused removal is put back, but its layout may still have moved the
  // lines (a window narrowed since the last one): the cursor's line is
  // brought up to date either way, as a caller may draw nothing.
  const bool refused = removeText(memo, text, start, count, true).refused;
  memo.lRedrawAll = 1;
  scrollToCursor(memo, text);
  return !refused;
}

int16_t applyKey(Memo& memo, int16_t key) {
  historyBegin(memo, StepKind::kTyping, key);
  uint8_t* text = static_cast<uint8_t*>(vmLock(memo.hText));
  const int16_t result =
      replaceBlock(memo, text) ? typeKey(memo, text, key) : static_cast<int16_t>(kKeyLineLimit);
  if (result != kKeyNothing) memoRedraw(memo);
  trackerUpdate(memo);
  vmUnlock(memo.hText);
  historyEnd(memo);
  return result;
}

void qdApplyKey(Memo& memo) {
  const int32_t key = hostArgLong(2);
  if (key < 0 || key > kKeyMax || key == kKeyLineFeed || key == kKeySoftReturn) {
    hostReturnInt(kKeyRefused);
    return;
  }
  hostReturnInt(applyKey(memo, static_cast<int16_t>(key)));
}

void qdSetInsert(Memo& memo) {
  hostReturnLogical(memo.lInsert != 0);
  if (hostArgType(2) & kHostLogical) memo.lInsert = hostArgLogical(2) ? 1 : 0;
}
