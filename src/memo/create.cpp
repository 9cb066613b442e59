/*
 * Builds a memo from the host's arguments and takes it apart again. Creation checks the arguments,
 * allocates the record, fills it through memoInit and only then asks for a handle, so a handle is
 * given only to a finished memo. The record owns three things: the text buffer, the line table and
 * the undo history. Destruction gives these back first, then the record, then the handle.
 */
#include "memo/create.h"

#include <algorithm>
#include <cstring>

#include "display/colour.h"
#include "display/render.h"
#include "edit/history.h"
#include "host/frame.h"
#include "host/host.h"
#include "memo/layout.h"
#include "memo/memo.h"
#include "memo/normalise.h"

namespace {

// Arguments of the create call.
enum : int {
  kArgTop = 1,
  kArgLeft = 2,
  kArgBottom = 3,
  kArgRight = 4,
  kArgText = 5,
  kArgBuffSize = 6,
  kArgMaxLines = 7,
  kArgDisplay = 8,
  kArgColours = 9,
};

constexpr size_t kColourPartMax = 15;  // bytes of one colour part that are read
constexpr uint8_t kColourSeparator = ',';
constexpr int16_t kDefaultEofMark = 4;
constexpr int16_t kDefaultTabWidth = 4;
constexpr int16_t kDefaultPanCols = 5;
constexpr int16_t kNoAnchorType = -1;

// Reads the colour part from begin to end (at most its first kColourPartMax
// bytes) into dest, which stays all zero for an empty part.
void readColourPart(ColourPair* dest, const uint8_t* begin, const uint8_t* end) {
  *dest = ColourPair{};
  size_t length = std::min(static_cast<size_t>(end - begin), kColourPartMax);
  parseColourPair(dest, begin, length);
}

// aColor1 from the text before the first comma, aColor2 from the text between
// the first and the second comma (or the end); whatever follows is ignored.
void readColours(Memo& memo, const uint8_t* text, uint32_t length) {
  memo.aColor1 = ColourPair{};
  memo.aColor2 = ColourPair{};
  if (text == nullptr) return;
  const uint8_t* end = text + length;
  const uint8_t* first = std::find(text, end, kColourSeparator);
  readColourPart(&memo.aColor1, text, first);
  // Without a comma, find gives end: the whole text went to aColor1 and aColor2 stays zero.
  if (first == end) return;
  const uint8_t* second = std::find(first + 1, end, kColourSeparator);
  readColourPart(&memo.aColor2, first + 1, second);
}

// Every field at its creation value.
void setFields(Memo& memo, const MemoSetup& setup, uint16_t hText, uint16_t textLen) {
  // Clearing the whole record first leaves each field not set below at zero, including pLineTable
  // and pHistory, which memoInit fills in afterwards.
  memo = Memo{};
  memo.nLeft = setup.nLeft;
  memo.nTop = setup.nTop;
  memo.nRight = setup.nRight;
  memo.nBottom = setup.nBottom;
  memo.nEofMark = kDefaultEofMark;
  memo.nCrMark = kSpace;
  memo.nTabFill = kSpace;
  memo.nBuffSize = setup.nBuffSize;
  memo.nMaxLines = setup.nMaxLines;
  memo.hText = hText;
  memo.nTextLen = textLen;
  memo.lInsert = 1;
  memo.nTabWidth = kDefaultTabWidth;
  std::fill(memo.aBookmarks, memo.aBookmarks + kBookmarkCount, kNoPos);
  std::fill(memo.aAnchorPos, memo.aAnchorPos + kAnchorCount, kNoPos);
  std::fill(memo.aAnchorType, memo.aAnchorType + kAnchorCount, kNoAnchorType);
  memo.nPanCols = kDefaultPanCols;
  memo.lRedrawAll = 1;
  memo.nDispCount = setup.lDisplay ? 0 : 1;
}

void refuseArgument(const char* op) {
  raiseError(kErrArgument, op);
  hostReturnInt(-1);
}

}  // namespace

// Fails only when there is no text buffer, before the record is touched, so the caller then has
// just the record itself to free.
bool memoInit(Memo& memo, const MemoSetup& setup) {
  uint16_t hText = vmAlloc(setup.nBuffSize);
  if (hText == 0) return false;
  const NormSource source = normMeasure(setup.pText, setup.nTextBytes);
  // The minimum is taken in 32 bits before narrowing: a normalised length of 65546 with a buffer
  // of 4096 gives 4096, where narrowing first would give 10.
  uint16_t textLen = static_cast<uint16_t>(std::min<uint32_t>(source.norm, setup.nBuffSize));
  setFields(memo, setup, hText, textLen);
  // Two entries more than the line limit: with nMaxLines 100 the table has indexes 0 to 101, and
  // the last one stays kNoPos so that scans of the table end there.
  size_t entries = static_cast<size_t>(setup.nMaxLines) + 2;
  memo.pLineTable = static_cast<uint16_t*>(hostAlloc(entries * sizeof(uint16_t)));
  readColours(memo, setup.pColours, setup.nColourBytes);
  uint8_t* text = static_cast<uint8_t*>(vmLock(hText));
  normWrite(text, source, 0, textLen);
  std::memset(text + textLen, kSpace, setup.nBuffSize - textLen);
  // Has to come before layout, because readers of the table take the first kNoPos as its end.
  std::fill(memo.pLineTable, memo.pLineTable + entries, kNoPos);
  // With nMaxLines 100, a layout result of 101 is kept and 102 makes the text be cut.
  if (layout(memo, text, 0) > static_cast<uint32_t>(memo.nMaxLines) + 1) cutToMaxLines(memo, text);
  vmUnlock(hText);
  memo.pHistory = historyNew();
  return true;
}

void memoRelease(Memo& memo) {
  // Has to be asked before vmFree, while the handle still names the buffer.
  if (vmLockCount(memo.hText) != 0) hostInternalError(kFaultLockedDestroy);
  vmFree(memo.hText);
  hostFree(memo.pLineTable);
  historyFree(memo.pHistory);
}

// The buffer size and the line limit are range-checked at their full 32-bit
// value, so that a size such as 70000 is refused rather than wrapped.
void qdCreate() {
  const char* op = currentOperation();
  MemoSetup setup{};
  setup.nTop = hostArgInt(kArgTop);
  setup.nLeft = hostArgInt(kArgLeft);
  setup.nBottom = hostArgInt(kArgBottom);
  setup.nRight = hostArgInt(kArgRight);
  if (setup.nTop > setup.nBottom || setup.nLeft > setup.nRight) {
    raiseError(kErrCoordinates, op);
    return;
  }
  setup.pText = hostArgString(kArgText);
  setup.nTextBytes = hostArgLength(kArgText);
  int32_t buffSize = hostArgLong(kArgBuffSize);
  int32_t maxLines = hostArgLong(kArgMaxLines);
  setup.pColours = hostArgString(kArgColours);
  setup.nColourBytes = hostArgLength(kArgColours);
  if (buffSize <= 0 || buffSize > kMaxBuffSize) return refuseArgument(op);
  if (maxLines <= 0 || maxLines > kMaxLineLimit) return refuseArgument(op);
  setup.nBuffSize = static_cast<uint16_t>(buffSize);
  setup.nMaxLines = static_cast<uint16_t>(maxLines);
  // Display is on unless the host passes a logical false; an argument of another type, or none,
  // counts as true.
  setup.lDisplay = (hostArgType(kArgDisplay) & kHostLogical) ? hostArgLogical(kArgDisplay) != 0 : true;

  Memo* memo = static_cast<Memo*>(hostAlloc(sizeof(Memo)));
  if (!memoInit(*memo, setup)) {
    hostFree(memo);
    hostReturnInt(-1);
    return;
  }
  int handle = handleAlloc(memo);
  if (handle < 0) {
    raiseError(kErrTooMany, op);
    // memoRelease reads the buffer, table and history from the record, so it has to run before the
    // record is freed.
    memoRelease(*memo);
    hostFree(memo);
    hostReturnInt(-1);
    return;
  }
  hostReturnInt(static_cast<int16_t>(handle));
  memoRedraw(*memo);
}

void qdDestroy(Memo& memo) {
  int handle = hostArgInt(1);
  memoRelease(memo);
  hostFree(&memo);
  handleFree(handle);
}
