#include "state/search.h"

#include <algorithm>

#include "display/render.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

// Arguments of the search call.
enum : int {
  kArgPattern = 2,
  kArgForward = 3,
  kArgCase = 4,
  kArgInBlock = 5,
};

constexpr uint32_t kLongestPattern = 0xFFFF;  // longer patterns are searched as this long, and never match
constexpr uint8_t kCapitalA = 'A';
constexpr uint8_t kCapitalZ = 'Z';
constexpr uint8_t kCaseOffset = 'a' - 'A';

uint8_t foldCase(uint8_t byte) {
  return (byte >= kCapitalA && byte <= kCapitalZ) ? static_cast<uint8_t>(byte + kCaseOffset) : byte;
}

// The stretch [s, e) a match must lie in and where the scan begins; first is
// the first candidate tried, from which it runs up (forward) or down to s.
struct Stretch {
  int32_t s;
  int32_t e;
  int32_t first;
};

// Chooses the stretch for the search; false when it fails before any candidate
// is tried (a forward search inside the block with the anchor not after the
// cursor, or a block shorter than the pattern).
bool chooseStretch(const Memo& memo, const uint8_t* text, uint16_t findLen, bool lForward,
                   bool lInBlock, Stretch& out) {
  if (lInBlock && memo.aAnchorPos[0] != kNoPos) {
    if (lForward && memo.aAnchorPos[0] <= memo.nCursorPos) return false;
    BlockRange range{};
    blockRange(memo, range, text);
    out.s = range.start;
    out.e = std::min<int32_t>(out.s + rangeLength(memo, range), memo.nTextLen);
    if (out.e - out.s < findLen) return false;
    out.first = lForward ? out.s : out.e - findLen;
    return true;
  }
  out.s = lForward ? memo.nCursorPos : 0;
  out.e = memo.nTextLen;
  out.first = lForward ? memo.nCursorPos : memo.nCursorPos - 1;
  return true;
}

// The first candidate position p of the stretch, in the scan's order, whose
// findLen bytes match the pattern; -1 when none does.
int32_t scanStretch(const uint8_t* text, const uint8_t* pattern, uint16_t findLen, bool lForward,
                    bool lCase, const Stretch& stretch) {
  int32_t last = stretch.e - findLen;  // the highest p whose match stays in the stretch
  if (lForward) {
    for (int32_t p = std::max(stretch.first, stretch.s); p <= last; ++p) {
      if (matchBytes(text + p, pattern, findLen, lCase)) return p;
    }
  } else {
    for (int32_t p = std::min(stretch.first, last); p >= stretch.s; --p) {
      if (matchBytes(text + p, pattern, findLen, lCase)) return p;
    }
  }
  return -1;
}

// The three optional logicals of the call, each with its default when absent or NIL.
bool logicalArg(int n, bool absent) {
  return (hostArgType(n) & kHostLogical) ? hostArgLogical(n) != 0 : absent;
}

}  // namespace

uint16_t offPairLineFeed(const Memo& memo, const uint8_t* text, uint16_t pos) {
  if (pos > 0 && pos < memo.nTextLen && text[pos] == kLF && text[pos - 1] == kCR) return pos - 1;
  return pos;
}

int16_t matchBytes(const uint8_t* text, const uint8_t* pattern, uint16_t findLen, bool lCase) {
  for (uint16_t i = 0; i < findLen; ++i) {
    uint8_t a = text[i];
    uint8_t b = pattern[i];
    if (!lCase) {
      a = foldCase(a);
      b = foldCase(b);
    }
    if (a != b) return 0;
  }
  return 1;
}

int16_t searchText(Memo& memo, const uint8_t* pattern, uint16_t findLen, bool lForward, bool lCase,
                   bool lInBlock) {
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  int16_t found = 0;
  bool tooShort = findLen == 0 || memo.nTextLen < 2 ||
                  (!lForward && memo.nCursorPos < findLen) ||
                  (lForward && static_cast<int32_t>(memo.nCursorPos) + findLen > memo.nTextLen);
  Stretch stretch{};
  if (!tooShort && chooseStretch(memo, text, findLen, lForward, lInBlock, stretch)) {
    int32_t p = scanStretch(text, pattern, findLen, lForward, lCase, stretch);
    if (p >= 0) {
      memo.nCursorPos = offPairLineFeed(memo, text, static_cast<uint16_t>(p));
      memo.lRedrawAll = 1;
      found = 1;
      memoRedraw(memo);
    }
  }
  vmUnlock(memo.hText);
  return found;
}

void qdSearch(Memo& memo) {
  uint32_t length = std::min(hostArgLength(kArgPattern), kLongestPattern);
  bool lForward = logicalArg(kArgForward, true);
  bool lCase = logicalArg(kArgCase, true);
  bool lInBlock = logicalArg(kArgInBlock, false);
  int16_t found = searchText(memo, hostArgString(kArgPattern), static_cast<uint16_t>(length), lForward,
                             lCase, lInBlock);
  hostReturnLogical(found);
  trackerUpdate(memo);
}
