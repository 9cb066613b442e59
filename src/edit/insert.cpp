#include "edit/insert.h"

#include <algorithm>
#include <iterator>

#include "display/render.h"
#include "edit/history.h"
#include "edit/keys.h"
#include "edit/splice.h"
#include "host/host.h"
#include "memo/layout.h"
#include "memo/memo.h"
#include "memo/normalise.h"
#include "nav/lines.h"

namespace {

constexpr int16_t kNoType = -1;  // aAnchorType of an anchor entry not in use

// Whether a layout that made this many entries valid stays within the line limit.
bool fitsLines(const Memo& memo, uint32_t entries) { return entries <= memo.nMaxLines + 1u; }

// The line-limit fallback: inserts leading chunks of the count bytes at norm
// at the cursor, keeping each chunk that fits the line limit and halving the
// chunk after one that does not. No chunk ends between a CR and its LF.
// Returns the bytes inserted; the cursor ends after them.
uint16_t insertByHalves(Memo& memo, uint8_t* text, const uint8_t* norm, uint16_t count) {
  uint16_t done = 0;
  uint16_t half = count;
  do {
    uint16_t chunk =
        std::min<uint16_t>(static_cast<uint16_t>(half - half / 2), static_cast<uint16_t>(count - done));
    while (chunk > 0 && done + chunk < count && norm[done + chunk] == kLF) --chunk;
    if (chunk == 0) break;
    followInsertion(memo, chunk);
    spliceText(memo, 0, chunk, text, norm + done, memo.nCursorPos);
    if (fitsLines(memo, layout(memo, text, 0))) {
      memo.nCursorPos = static_cast<uint16_t>(memo.nCursorPos + chunk);
      done = static_cast<uint16_t>(done + chunk);
    } else {
      followUndo(memo, chunk);
      spliceText(memo, chunk, 0, text, nullptr, memo.nCursorPos);
      layoutUnchanged(memo, text);
      half = chunk;
    }
  } while (done < count && half > 1);
  return done;
}

// Inserts the first count bytes of the normalised string at the cursor (the
// buffer has room for them). When they need too many lines they are taken
// back and the fallback works from a normalised copy of them.
uint16_t insertNormalised(Memo& memo, uint8_t* text, const NormSource& source, uint16_t count) {
  followInsertion(memo, count);
  spliceText(memo, 0, count, text, nullptr, memo.nCursorPos);
  normWrite(text, source, memo.nCursorPos, count);
  if (fitsLines(memo, layoutInsertion(memo, text, memo.nCursorPos, count))) {
    memo.nCursorPos = static_cast<uint16_t>(memo.nCursorPos + count);
    return count;
  }
  followUndo(memo, count);
  spliceText(memo, count, 0, text, nullptr, memo.nCursorPos);
  layoutUnchanged(memo, text);
  uint8_t* norm = static_cast<uint8_t*>(hostAlloc(count));
  normWrite(norm, source, 0, count);
  const uint16_t done = insertByHalves(memo, text, norm, count);
  hostFree(norm);
  return done;
}

// The position state of a memo just created with its text.
void resetPositions(Memo& memo) {
  memo.nCursorPos = 0;
  memo.lKeepRow = 0;
  memo.nWinRow = 0;
  memo.nWinCol = 0;
  memo.nTopLine = 0;
  memo.lChanged = 0;
  memo.lRedrawAll = 1;
  std::fill(std::begin(memo.aAnchorPos), std::end(memo.aAnchorPos), kNoPos);
  std::fill(std::begin(memo.aAnchorType), std::end(memo.aAnchorType), kNoType);
  std::fill(std::begin(memo.aBookmarks), std::end(memo.aBookmarks), kNoPos);
}

}  // namespace

uint16_t insertText(Memo& memo, const NormSource& source) {
  historyBegin(memo, StepKind::kOther);
  uint8_t* text = static_cast<uint8_t*>(vmLock(memo.hText));
  uint16_t inserted = 0;
  const bool replaced = replaceBlock(memo, text);
  const uint32_t room = memo.nBuffSize - memo.nTextLen;
  const uint16_t count = replaced ? static_cast<uint16_t>(std::min(source.norm, room)) : 0;
  if (count > 0) {
    inserted = insertNormalised(memo, text, source, count);
    memoRedraw(memo);
  }
  trackerUpdate(memo);
  vmUnlock(memo.hText);
  historyEnd(memo);
  return inserted;
}

// The whole text is one piece of the step: the old text removed, the new one
// (as cut) inserted.
uint16_t setText(Memo& memo, const NormSource& source) {
  historyBegin(memo, StepKind::kOther);
  uint8_t* text = static_cast<uint8_t*>(vmLock(memo.hText));
  const uint16_t count = static_cast<uint16_t>(std::min<uint32_t>(source.norm, memo.nBuffSize));
  historyExpect(memo, memo.nTextLen + count);
  historyNoteRemove(memo, text, 0, memo.nTextLen);
  normWrite(text, source, 0, count);
  memo.nCursorPos = 0;
  memo.nTextLen = count;
  if (!fitsLines(memo, layout(memo, text, 0))) cutToMaxLines(memo, text);
  historyNoteInsert(memo, text, 0, memo.nTextLen);
  resetPositions(memo);
  memoRedraw(memo);
  trackerUpdate(memo);
  vmUnlock(memo.hText);
  historyEnd(memo);
  return memo.nTextLen;
}

void qdInsertText(Memo& memo) {
  hostReturnLong(insertText(memo, normMeasure(hostArgString(2), hostArgLength(2))));
}

void qdSetText(Memo& memo) {
  const NormSource source = normMeasure(hostArgString(2), hostArgLength(2));
  hostReturnLogical(setText(memo, source) == source.norm);
}
