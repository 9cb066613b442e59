#include "state/saved.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "display/render.h"
#include "host/frame.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/layout.h"
#include "memo/memo.h"
#include "state/search.h"

namespace {

constexpr int kArgState = 2;

// Byte offsets of the fields in a state image.
enum : size_t {
  kAtLeft = 0,
  kAtTop = 2,
  kAtRight = 4,
  kAtBottom = 6,
  kAtLineWidth = 8,
  kAtCursorPos = 10,
  kAtWinRow = 12,
  kAtWinCol = 14,
  kAtKeepRow = 16,
  kAtWantCol = 18,
  kAtEofMark = 20,
  kAtCrMark = 22,
  kAtTabFill = 24,
  kAtBuffSize = 26,
  kAtLineTable = 28,  // 4 bytes, written as zeros: an address of one program run
  kAtMaxLines = 32,
  kAtText = 34,  // written as zero: a handle of one program run
  kAtTextLen = 36,
  kAtChanged = 38,
  kAtInsert = 40,
  kAtTabWidth = 42,
  kAtBookmarks = 44,
  kAtAnchorPos = 108,
  kAtAnchorType = 124,
  kAtTopLine = 140,
  kAtPanCols = 142,
  kAtLeftCol = 144,
  kAtColor1 = 146,
  kAtColor2 = 154,
  kAtRedrawAll = 162,
  kAtDispCount = 164,
};
constexpr size_t kWordSize = 2;
constexpr size_t kColourSize = sizeof(ColourPair::bytes);
static_assert(kAtBookmarks + kBookmarkCount * kWordSize == kAtAnchorPos);
static_assert(kAtAnchorPos + kAnchorCount * kWordSize == kAtAnchorType);
static_assert(kAtAnchorType + kAnchorCount * kWordSize == kAtTopLine);
static_assert(kAtColor1 + kColourSize == kAtColor2 && kAtColor2 + kColourSize == kAtRedrawAll);
static_assert(kAtDispCount + kWordSize == kStateSize);

constexpr uint8_t kLowByte = 0xFF;
constexpr int kByteBits = 8;

void put16(uint8_t* image, size_t at, uint16_t value) {
  image[at] = static_cast<uint8_t>(value & kLowByte);
  image[at + 1] = static_cast<uint8_t>(value >> kByteBits);
}

void putSigned(uint8_t* image, size_t at, int16_t value) { put16(image, at, static_cast<uint16_t>(value)); }

uint16_t get16(const uint8_t* image, size_t at) {
  return static_cast<uint16_t>(image[at] | (image[at + 1] << kByteBits));
}

int16_t getSigned(const uint8_t* image, size_t at) { return static_cast<int16_t>(get16(image, at)); }

void putColour(uint8_t* image, size_t at, const ColourPair& colour) {
  for (size_t i = 0; i < kColourSize; ++i) image[at + i] = colour.bytes[i];
}

void getColour(const uint8_t* image, size_t at, ColourPair& colour) {
  for (size_t i = 0; i < kColourSize; ++i) colour.bytes[i] = image[at + i];
}

// The window, wrap width, cursor, modes, marks, scroll position and colours
// of state, with lRedrawAll set. A hand-made state is brought into line: the
// window row stays inside the window (a keep-row scroll keeps it), a negative
// window column aims vertical motion at column 0, insert mode is a flag, and
// the first column shown is not negative and a whole number of pan steps.
void takeFields(Memo& memo, const SavedState& state) {
  memo.nLeft = state.nLeft;
  memo.nTop = state.nTop;
  memo.nRight = state.nRight;
  memo.nBottom = state.nBottom;
  memo.nLineWidth = state.nLineWidth;
  memo.nCursorPos = state.nCursorPos;
  int lastRow = std::min<int>(state.nBottom - state.nTop, std::numeric_limits<int16_t>::max());
  memo.nWinRow = static_cast<int16_t>(std::clamp<int>(state.nWinRow, 0, lastRow));
  memo.nWinCol = state.nWinCol;
  memo.nWantCol = std::max<int16_t>(state.nWinCol, 0);
  memo.lKeepRow = state.lKeepRow;
  memo.nEofMark = state.nEofMark;
  memo.nCrMark = state.nCrMark;
  memo.nTabFill = state.nTabFill;
  memo.lInsert = state.lInsert != 0 ? 1 : 0;
  memo.nTabWidth = state.nTabWidth;
  memo.nTopLine = state.nTopLine;
  memo.nPanCols = state.nPanCols;
  int16_t leftCol = std::max<int16_t>(state.nLeftCol, 0);
  memo.nLeftCol = static_cast<int16_t>(leftCol - leftCol % state.nPanCols);
  memo.aColor1 = state.aColor1;
  memo.aColor2 = state.aColor2;
  memo.lRedrawAll = 1;
}

// The saved top anchor replaces the memo's when it lies within the text and
// has a block type; otherwise the memo's anchor stays.
void takeAnchor(Memo& memo, const SavedState& state, const uint8_t* text) {
  if (state.nAnchorPos > memo.nTextLen) return;
  if (state.nAnchorType < kBlockPlain || state.nAnchorType > kBlockTypeMax) return;
  memo.aAnchorPos[0] = offPairLineFeed(memo, text, state.nAnchorPos);
  memo.aAnchorType[0] = state.nAnchorType;
}

// Each saved bookmark within the text replaces the memo's of the same number;
// a free or out-of-range one leaves the memo's in place.
void takeBookmarks(Memo& memo, const SavedState& state, const uint8_t* text) {
  for (int i = 0; i < kBookmarkCount; ++i) {
    if (state.aBookmarks[i] <= memo.nTextLen) {
      memo.aBookmarks[i] = offPairLineFeed(memo, text, state.aBookmarks[i]);
    }
  }
}

}  // namespace

void saveState(const Memo& memo, uint8_t* image) {
  std::memset(image, 0, kStateSize);  // kAtLineTable and kAtText stay zero
  putSigned(image, kAtLeft, memo.nLeft);
  putSigned(image, kAtTop, memo.nTop);
  putSigned(image, kAtRight, memo.nRight);
  putSigned(image, kAtBottom, memo.nBottom);
  putSigned(image, kAtLineWidth, memo.nLineWidth);
  put16(image, kAtCursorPos, memo.nCursorPos);
  putSigned(image, kAtWinRow, memo.nWinRow);
  putSigned(image, kAtWinCol, memo.nWinCol);
  putSigned(image, kAtKeepRow, memo.lKeepRow);
  putSigned(image, kAtWantCol, memo.nWantCol);
  putSigned(image, kAtEofMark, memo.nEofMark);
  putSigned(image, kAtCrMark, memo.nCrMark);
  putSigned(image, kAtTabFill, memo.nTabFill);
  put16(image, kAtBuffSize, memo.nBuffSize);
  put16(image, kAtMaxLines, memo.nMaxLines);
  put16(image, kAtTextLen, memo.nTextLen);
  putSigned(image, kAtChanged, memo.lChanged);
  putSigned(image, kAtInsert, memo.lInsert);
  putSigned(image, kAtTabWidth, memo.nTabWidth);
  for (int i = 0; i < kBookmarkCount; ++i) put16(image, kAtBookmarks + i * kWordSize, memo.aBookmarks[i]);
  for (int i = 0; i < kAnchorCount; ++i) {
    put16(image, kAtAnchorPos + i * kWordSize, memo.aAnchorPos[i]);
    putSigned(image, kAtAnchorType + i * kWordSize, memo.aAnchorType[i]);
  }
  put16(image, kAtTopLine, memo.nTopLine);
  putSigned(image, kAtPanCols, memo.nPanCols);
  putSigned(image, kAtLeftCol, memo.nLeftCol);
  putColour(image, kAtColor1, memo.aColor1);
  putColour(image, kAtColor2, memo.aColor2);
  putSigned(image, kAtRedrawAll, memo.lRedrawAll);
  putSigned(image, kAtDispCount, memo.nDispCount);
}

void readState(const uint8_t* image, SavedState& state) {
  state.nLeft = getSigned(image, kAtLeft);
  state.nTop = getSigned(image, kAtTop);
  state.nRight = getSigned(image, kAtRight);
  state.nBottom = getSigned(image, kAtBottom);
  state.nLineWidth = getSigned(image, kAtLineWidth);
  state.nCursorPos = get16(image, kAtCursorPos);
  state.nWinRow = getSigned(image, kAtWinRow);
  state.nWinCol = getSigned(image, kAtWinCol);
  state.lKeepRow = getSigned(image, kAtKeepRow);
  state.nEofMark = getSigned(image, kAtEofMark);
  state.nCrMark = getSigned(image, kAtCrMark);
  state.nTabFill = getSigned(image, kAtTabFill);
  state.lInsert = getSigned(image, kAtInsert);
  state.nTabWidth = getSigned(image, kAtTabWidth);
  for (int i = 0; i < kBookmarkCount; ++i) state.aBookmarks[i] = get16(image, kAtBookmarks + i * kWordSize);
  state.nAnchorPos = get16(image, kAtAnchorPos);
  state.nAnchorType = getSigned(image, kAtAnchorType);
  state.nTopLine = get16(image, kAtTopLine);
  state.nPanCols = getSigned(image, kAtPanCols);
  state.nLeftCol = getSigned(image, kAtLeftCol);
  getColour(image, kAtColor1, state.aColor1);
  getColour(image, kAtColor2, state.aColor2);
}

// The record and its line table are copied first: a state whose layout would
// need more lines than the memo allows is refused, and both are put back as
// they were, rather than cutting the user's text to fit a view setting.
int restoreState(Memo& memo, const SavedState& state) {
  if (state.nCursorPos > memo.nTextLen) return -1;
  const Memo before = memo;
  size_t tableBytes = (static_cast<size_t>(memo.nMaxLines) + 2) * sizeof(uint16_t);
  uint16_t* tableBefore = static_cast<uint16_t*>(hostAlloc(tableBytes));
  std::memcpy(tableBefore, memo.pLineTable, tableBytes);

  takeFields(memo, state);
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  int result = 0;
  if (layout(memo, text, 0) > static_cast<uint32_t>(memo.nMaxLines) + 1) {
    memo = before;
    std::memcpy(memo.pLineTable, tableBefore, tableBytes);
    result = -1;
  } else {
    memo.nCursorPos = offPairLineFeed(memo, text, memo.nCursorPos);
    takeAnchor(memo, state, text);
    takeBookmarks(memo, state, text);
    memoRedraw(memo);
  }
  vmUnlock(memo.hText);
  hostFree(tableBefore);
  return result;
}

void qdSaveMemo(Memo& memo) {
  uint8_t image[kStateSize];
  saveState(memo, image);
  hostReturnBytes(image, kStateSize);
}

void qdRestMemo(Memo& memo) {
  const char* op = currentOperation();
  if (hostArgLength(kArgState) != kStateSize) {
    raiseError(kErrArgument, op);
    return;
  }
  SavedState state{};
  readState(hostArgString(kArgState), state);
  if (state.nTop > state.nBottom || state.nLeft > state.nRight) {
    raiseError(kErrCoordinates, op);
    return;
  }
  if (state.nTabWidth < 1 || state.nPanCols < 1) {
    raiseError(kErrArgument, op);
    return;
  }
  hostReturnInt(static_cast<int16_t>(restoreState(memo, state)));
}
