#include "edit/splice.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "edit/history.h"
#include "host/frame.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/layout.h"
#include "memo/memo.h"

namespace {

constexpr uint16_t kLocalCopy = 256;  // removed bytes kept on the stack up to this many

// Moves pos back by count, but not to before floor.
uint16_t moveBack(uint16_t pos, uint16_t count, uint16_t floor) {
  int32_t moved = static_cast<int32_t>(pos) - count;
  return moved < floor ? floor : static_cast<uint16_t>(moved);
}

// The line holding pos: the first line whose end lies beyond it, or the last
// line for pos at the end of the text. Valid entries rise and the kNoPos
// entries after them lie above every offset, so a binary search finds it.
uint16_t lineHolding(const Memo& memo, uint16_t pos) {
  const uint16_t* table = memo.pLineTable;
  const uint16_t* end = table + memo.nMaxLines + 2;
  const uint16_t* after = std::upper_bound(table + 1, end, pos);
  int line = static_cast<int>(after - table) - 1;
  if ((after == end || *after == kNoPos) && line > 0) --line;
  return static_cast<uint16_t>(line);
}

}  // namespace

MarkSnapshot takeSnapshot(const Memo& memo) {
  MarkSnapshot snap;
  snap.cursor = memo.nCursorPos;
  snap.winRow = memo.nWinRow;
  snap.topLine = memo.nTopLine;
  snap.leftCol = memo.nLeftCol;
  std::copy(std::begin(memo.aBookmarks), std::end(memo.aBookmarks), snap.bookmarks);
  std::copy(std::begin(memo.aAnchorPos), std::end(memo.aAnchorPos), snap.anchorPos);
  std::copy(std::begin(memo.aAnchorType), std::end(memo.aAnchorType), snap.anchorType);
  return snap;
}

void putBack(Memo& memo, const MarkSnapshot& snap) {
  memo.nCursorPos = snap.cursor;
  memo.nWinRow = snap.winRow;
  memo.nTopLine = snap.topLine;
  memo.nLeftCol = snap.leftCol;
  std::copy(std::begin(snap.bookmarks), std::end(snap.bookmarks), memo.aBookmarks);
  std::copy(std::begin(snap.anchorPos), std::end(snap.anchorPos), memo.aAnchorPos);
  std::copy(std::begin(snap.anchorType), std::end(snap.anchorType), memo.aAnchorType);
}

bool sameSnapshot(const MarkSnapshot& a, const MarkSnapshot& b) {
  return std::memcmp(&a, &b, sizeof(MarkSnapshot)) == 0;
}

uint16_t spliceText(Memo& memo, uint16_t nDelete, uint16_t nInsert, uint8_t* text, const uint8_t* source,
                    uint16_t pos) {
  if (nDelete > 0) {
    if (nDelete > memo.nTextLen) nDelete = memo.nTextLen;
    if (static_cast<uint32_t>(pos) + nDelete > memo.nTextLen) hostInternalError(kFaultDeleteRange);
    historyNoteRemove(memo, text, pos, nDelete);
    std::memmove(text + pos, text + pos + nDelete, memo.nTextLen - pos - nDelete);
    memo.nTextLen = static_cast<uint16_t>(memo.nTextLen - nDelete);
  }
  uint16_t room = static_cast<uint16_t>(memo.nBuffSize - memo.nTextLen);
  if (nInsert > room) nInsert = room;
  if (nInsert > 0) {
    if (pos > memo.nTextLen) hostInternalError(kFaultInsertPos);
    std::memmove(text + pos + nInsert, text + pos, memo.nTextLen - pos);
    if (source != nullptr) std::memcpy(text + pos, source, nInsert);
    memo.nTextLen = static_cast<uint16_t>(memo.nTextLen + nInsert);
  }
  historyNoteInsert(memo, text, pos, nInsert);
  memo.lChanged = 1;
  return static_cast<uint16_t>(nDelete > nInsert ? nDelete - nInsert : nInsert - nDelete);
}

void shiftBookmarks(Memo& memo, int32_t delta) {
  const int32_t cursor = memo.nCursorPos;
  for (uint16_t& mark : memo.aBookmarks) {
    if (mark == kNoPos || mark <= cursor) continue;
    int32_t moved = mark + delta;
    if (delta < 0 && moved < cursor) moved = cursor;
    mark = static_cast<uint16_t>(moved);
  }
}

void followInsertion(Memo& memo, uint16_t count) {
  shiftBookmarks(memo, count);
  uint16_t& top = memo.aAnchorPos[0];
  if (top != kNoPos && top > memo.nCursorPos) top = static_cast<uint16_t>(top + count);
}

// An anchor the insertion rule moved lies beyond the insertion point; one it
// left alone lies at or before it.
void followUndo(Memo& memo, uint16_t count) {
  shiftBookmarks(memo, -static_cast<int32_t>(count));
  uint16_t& top = memo.aAnchorPos[0];
  if (top != kNoPos && top > memo.nCursorPos) top = static_cast<uint16_t>(top - count);
}

void followRemoval(Memo& memo, uint16_t count) {
  const uint16_t cursor = memo.nCursorPos;
  for (uint16_t& anchor : memo.aAnchorPos) {
    if (anchor == kNoPos) break;
    if (anchor > cursor) anchor = moveBack(anchor, count, cursor);
  }
  shiftBookmarks(memo, -static_cast<int32_t>(count));
}

// The removed bytes are kept first, to be spliced back if the layout finds
// the text over the line limit: the history's copy when it keeps them, else a
// copy of their own (on the stack when few, so that the deletions of typing
// allocate nothing).
Removed removeText(Memo& memo, uint8_t* text, uint16_t pos, uint16_t count, bool popTop) {
  const MarkSnapshot snap = takeSnapshot(memo);
  const uint8_t* kept = historyNoteRemoveAhead(memo, text, pos, count);
  uint8_t local[kLocalCopy];
  uint8_t* copy = kept != nullptr || count <= kLocalCopy ? local : static_cast<uint8_t*>(hostAlloc(count));
  if (kept == nullptr) std::memcpy(copy, text + pos, count);
  memo.nCursorPos = pos;
  followRemoval(memo, count);
  if (popTop) popAnchor(memo);
  Removed done{spliceText(memo, count, 0, text, nullptr, pos), false};
  if (done.count > 0) {
    seatCursorLine(memo);
    const int32_t delta = -static_cast<int32_t>(done.count);
    if (layout(memo, text, delta) > memo.nMaxLines + 1u) {
      spliceText(memo, 0, done.count, text, kept != nullptr ? kept : copy, pos);
      putBack(memo, snap);
      layoutUnchanged(memo, text);
      done = {0, true};
    }
  }
  if (copy != local) hostFree(copy);
  return done;
}

uint32_t wholePairs(const Memo& memo, const uint8_t* text, uint32_t pos, uint32_t count) {
  uint32_t end = pos + count;
  if (end >= 1 && end < memo.nTextLen && text[end - 1] == kCR && text[end] == kLF) return count + 1;
  return count;
}

void seatCursorLine(Memo& memo) {
  uint16_t line = lineHolding(memo, memo.nCursorPos);
  memo.nWinRow = static_cast<int16_t>(line - memo.nTopLine);
}
