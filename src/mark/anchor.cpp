#include "mark/anchor.h"

#include <cstring>

#include "host/host.h"
#include "memo/memo.h"

namespace {

constexpr int kLastAnchor = kAnchorCount - 1;
constexpr int kNoLine = -1;

// The first line L from `from` on with pLineTable[L] <= pos < pLineTable[L+1],
// compared unsigned, so the entry after the last line (kNoPos) closes a last,
// open-ended range that holds the end of the text. kNoLine when none does.
int lineHolding(const Memo& memo, uint16_t pos, int from) {
  const uint16_t* table = memo.pLineTable;
  for (int line = from; line <= memo.nMaxLines && table[line] != kNoPos; ++line) {
    if (table[line] <= pos && pos < table[line + 1]) return line;
  }
  return kNoLine;
}

// Widens a range of block type 4 to whole lines: from the start of the line
// holding start to the last byte of the line holding end (end stays when it is
// the end of the text).
void widenToLines(const Memo& memo, BlockRange& range) {
  const uint16_t* table = memo.pLineTable;
  if (range.start == range.end) {
    uint16_t line = cursorLine(memo);
    range.start = table[line];
    range.end = static_cast<uint16_t>(table[line + 1] - 1);
    return;
  }
  int first = lineHolding(memo, range.start, 0);
  if (first != kNoLine) range.start = table[first];
  int last = lineHolding(memo, range.end, first != kNoLine ? first : 0);
  if (last != kNoLine && table[last + 1] != kNoPos) {
    range.end = static_cast<uint16_t>(table[last + 1] - 1);
  }
}

}  // namespace

bool blockIsActive(const Memo& memo) { return memo.aAnchorPos[0] != kNoPos; }

int pushAnchor(Memo& memo, int16_t type) {
  if (memo.aAnchorPos[kLastAnchor] != kNoPos) return 0;
  if (blockIsActive(memo)) {
    for (int i = kLastAnchor; i > 0; --i) {
      memo.aAnchorPos[i] = memo.aAnchorPos[i - 1];
      memo.aAnchorType[i] = memo.aAnchorType[i - 1];
    }
  }
  memo.aAnchorPos[0] = memo.nCursorPos;
  memo.aAnchorType[0] = type;
  return 1;
}

int popAnchor(Memo& memo) {
  if (!blockIsActive(memo)) return 0;
  for (int i = 0; i < kLastAnchor; ++i) {
    memo.aAnchorPos[i] = memo.aAnchorPos[i + 1];
    memo.aAnchorType[i] = memo.aAnchorType[i + 1];
  }
  memo.aAnchorPos[kLastAnchor] = kNoPos;
  memo.aAnchorType[kLastAnchor] = -1;
  return 1;
}

void blockRange(const Memo& memo, BlockRange& range, const uint8_t* /*text*/) {
  if (!blockIsActive(memo)) return;
  uint16_t anchor = memo.aAnchorPos[0];
  uint16_t cursor = memo.nCursorPos;
  range.start = anchor < cursor ? anchor : cursor;
  range.end = anchor < cursor ? cursor : anchor;
  switch (memo.aAnchorType[0]) {
    case kBlockInclusive:
    case kBlockReplaceIncl: range.end = static_cast<uint16_t>(range.end + 1); break;
    case kBlockLines: widenToLines(memo, range); break;
    default: break;
  }
}

uint16_t rangeLength(const Memo& memo, const BlockRange& range) {
  uint16_t span = static_cast<uint16_t>(range.end - range.start);
  switch (memo.aAnchorType[0]) {
    case kBlockPlain:
    case kBlockReplace: return span;
    case kBlockInclusive:
    case kBlockReplaceIncl: {
      bool pastEnd = memo.nCursorPos == memo.nTextLen || memo.aAnchorPos[0] == memo.nTextLen;
      return pastEnd ? static_cast<uint16_t>(span - 1) : span;
    }
    case kBlockLines: return range.end == memo.nTextLen ? span : static_cast<uint16_t>(span + 1);
    default: return 0;
  }
}

uint16_t blockLength(const Memo& memo) {
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  BlockRange range{0, 0};
  blockRange(memo, range, text);
  uint16_t length = rangeLength(memo, range);
  vmUnlock(memo.hText);
  return length;
}

void copyMarkedText(const Memo& memo, uint8_t* dest, uint16_t count) {
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  if (blockIsActive(memo)) {
    BlockRange range{0, 0};
    blockRange(memo, range, text);
    std::memcpy(dest, text + range.start, count);
  }
  vmUnlock(memo.hText);
}
