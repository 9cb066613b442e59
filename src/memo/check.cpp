#include "memo/check.h"

#include <vector>

#include "host/host.h"
#include "mark/anchor.h"
#include "memo/layout.h"
#include "memo/memo.h"

namespace {

std::string num(long value) { return std::to_string(value); }

// Lengths, cursor, window edges and the buffer's lock count.
std::string checkRecord(const Memo& memo) {
  if (memo.nTextLen > memo.nBuffSize)
    return "nTextLen " + num(memo.nTextLen) + " exceeds nBuffSize " + num(memo.nBuffSize);
  if (memo.nCursorPos > memo.nTextLen)
    return "nCursorPos " + num(memo.nCursorPos) + " beyond nTextLen " + num(memo.nTextLen);
  if (memo.nTop > memo.nBottom) return "nTop " + num(memo.nTop) + " below nBottom " + num(memo.nBottom);
  if (memo.nLeft > memo.nRight) return "nLeft " + num(memo.nLeft) + " right of nRight " + num(memo.nRight);
  if (memo.pLineTable == nullptr) return "no line table";
  if (memo.hText == 0) return "no text buffer";
  if (vmLockCount(memo.hText) != 0) return "text buffer locked " + num(vmLockCount(memo.hText)) + " times";
  return "";
}

// Bookmarks and the anchor stack: positions within the text, the used anchor
// entries a run from entry 0 with block types 0..4, free entries all -1.
std::string checkMarks(const Memo& memo) {
  for (int i = 0; i < kBookmarkCount; ++i) {
    uint16_t pos = memo.aBookmarks[i];
    if (pos != kNoPos && pos > memo.nTextLen)
      return "bookmark " + num(i) + " at " + num(pos) + " beyond nTextLen " + num(memo.nTextLen);
  }
  bool freeSeen = false;
  for (int i = 0; i < kAnchorCount; ++i) {
    uint16_t pos = memo.aAnchorPos[i];
    int16_t type = memo.aAnchorType[i];
    if (pos == kNoPos) {
      if (type != -1) return "free anchor " + num(i) + " has type " + num(type);
      freeSeen = true;
      continue;
    }
    if (freeSeen) return "anchor " + num(i) + " in use after a free entry";
    if (pos > memo.nTextLen)
      return "anchor " + num(i) + " at " + num(pos) + " beyond nTextLen " + num(memo.nTextLen);
    if (type < 0 || type > kBlockTypeMax) return "anchor " + num(i) + " has type " + num(type);
  }
  return "";
}

// Normalised text: every LF follows a CR, no soft return, the cursor not
// between a CR and its LF. A lone CR is allowed (a text cut at capacity).
std::string checkText(const Memo& memo, const uint8_t* text) {
  for (uint32_t i = 0; i < memo.nTextLen; ++i) {
    if (text[i] == kSoftCR) return "soft return at " + num(i);
    if (text[i] == kLF && (i == 0 || text[i - 1] != kCR)) return "LF without CR at " + num(i);
  }
  uint16_t cursor = memo.nCursorPos;
  if (cursor > 0 && cursor < memo.nTextLen && text[cursor] == kLF && text[cursor - 1] == kCR)
    return "cursor " + num(cursor) + " on the LF of a line end";
  return "";
}

// Table shape: entry 0 is 0, starts increase up to the entry holding nTextLen,
// -1 from there to the end, entry nMaxLines + 1 always -1. Sets lines.
std::string checkTableShape(const Memo& memo, uint32_t& lines) {
  const uint16_t* table = memo.pLineTable;
  const uint32_t size = memo.nMaxLines + 2u;
  if (table[size - 1] != kNoPos) return "entry nMaxLines + 1 is " + num(table[size - 1]) + ", not -1";
  if (table[0] != 0) return "entry 0 is " + num(table[0]);
  uint32_t end = 1;
  while (table[end] != kNoPos) ++end;
  if (table[end - 1] != memo.nTextLen)
    return "last entry " + num(end - 1) + " is " + num(table[end - 1]) + ", not nTextLen " +
           num(memo.nTextLen);
  for (uint32_t i = 1; i < end; ++i)
    if (table[i] < table[i - 1]) return "entry " + num(i) + " below entry " + num(i - 1);
  for (uint32_t i = end; i < size; ++i)
    if (table[i] != kNoPos) return "entry " + num(i) + " holds " + num(table[i]) + " after the end";
  lines = end - 1;
  return "";
}

// The table equals a fresh full layout of the same text, made in a scratch
// copy of the record with a table of its own.
std::string checkLayout(const Memo& memo, const uint8_t* text) {
  const uint32_t size = memo.nMaxLines + 2u;
  std::vector<uint16_t> fresh(size, kNoPos);
  Memo scratch = memo;
  scratch.pLineTable = fresh.data();
  layout(scratch, text, 0);
  for (uint32_t i = 0; i < size; ++i) {
    if (fresh[i] != memo.pLineTable[i])
      return "entry " + num(i) + " is " + num(memo.pLineTable[i]) + ", a full layout gives " + num(fresh[i]);
  }
  return "";
}

// The cursor lies on line nTopLine + nWinRow.
std::string checkCursorLine(const Memo& memo, uint32_t lines) {
  const uint32_t line = static_cast<uint32_t>(memo.nTopLine) + memo.nWinRow;
  if (memo.nWinRow < 0 || line >= lines)
    return "cursor line " + num(memo.nTopLine) + " + " + num(memo.nWinRow) + " outside " + num(lines) +
           " lines";
  const uint16_t* table = memo.pLineTable;
  const uint16_t cursor = memo.nCursorPos;
  const bool onLine = table[line] <= cursor && cursor < table[line + 1];
  const bool atEnd = line + 1 == lines && cursor == memo.nTextLen;
  if (!onLine && !atEnd)
    return "cursor " + num(cursor) + " not on line " + num(line) + " (" + num(table[line]) + " to " +
           num(table[line + 1]) + ")";
  return "";
}

}  // namespace

std::string memoCheck(const Memo& memo, unsigned flags) {
  std::string fault = checkRecord(memo);
  if (fault.empty()) fault = checkMarks(memo);
  if (!fault.empty()) return fault;
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  uint32_t lines = 0;
  fault = checkText(memo, text);
  if (fault.empty()) fault = checkTableShape(memo, lines);
  // A table that keeps older breaks (overwrite typing, a window edge moved)
  // is a full layout again after the next layout.
  const bool stale = memo.lStaleLines != 0 || (flags & kCheckSkipLayout) != 0;
  if (fault.empty() && !stale) fault = checkLayout(memo, text);
  if (fault.empty()) fault = checkCursorLine(memo, lines);
  vmUnlock(memo.hText);
  return fault;
}
