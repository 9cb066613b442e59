#include "mark/block.h"

#include <cstdint>

#include "display/render.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/scratch.h"
#include "mark/anchor.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

// Reads the optional block type of argument 2 (0 when absent) into *type;
// raises 7202 and returns false when it lies outside 0-4, negatives included.
bool blockTypeArg(int16_t* type) {
  *type = (hostArgType(2) & kHostNumeric) != 0 ? hostArgInt(2) : int16_t{kBlockPlain};
  if (static_cast<uint16_t>(*type) > kBlockTypeMax) {
    raiseError(kErrArgument, currentOperation());
    return false;
  }
  return true;
}

}  // namespace

void qdBlockOn(Memo& memo) {
  int16_t type = 0;
  if (!blockTypeArg(&type)) return;
  if (blockIsActive(memo)) {
    memo.aAnchorType[0] = type;
  } else {
    pushAnchor(memo, type);
  }
  memoRedraw(memo);
}

void qdBlockOff(Memo& memo) {
  if (popAnchor(memo) != 0) memo.lRedrawAll = 1;
  memoRedraw(memo);
}

void qdDropAnchor(Memo& memo) {
  int16_t type = 0;
  if (!blockTypeArg(&type)) return;
  hostReturnLogical(pushAnchor(memo, type));
  memoRedraw(memo);
}

void qdRaiseAnchor(Memo& memo) {
  if (popAnchor(memo) == 0) return;
  memo.lRedrawAll = 1;
  memoRedraw(memo);
}

void qdIsBlock(Memo& memo) { hostReturnLogical(blockIsActive(memo)); }

void qdBlockSize(Memo& memo) {
  uint16_t length = blockIsActive(memo) ? blockLength(memo) : 0;
  hostReturnLong(static_cast<int32_t>(length));
}

// An anchor below the top does not follow insertions, so one raised to the
// top may stand on the LF of a pair that text inserted before it moved
// there: the cursor then rests on the pair's CR instead, as after a jump.
void qdBlockSwap(Memo& memo) {
  if (!blockIsActive(memo)) return;
  uint16_t anchor = memo.aAnchorPos[0];
  memo.aAnchorPos[0] = memo.nCursorPos;
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  memo.nCursorPos = offLineFeed(memo, text, anchor);
  vmUnlock(memo.hText);
  memoRedraw(memo);
  trackerUpdate(memo);
}

// The bytes go out through a temporary segment of the block's length; when the
// host has no segment to give, fixed memory of the same length serves instead,
// so the block is never lost.
void qdGetMarkedText(Memo& memo) {
  uint16_t length = blockIsActive(memo) ? blockLength(memo) : 0;
  if (length == 0) {
    hostReturnString("");
    return;
  }
  ScratchBytes scratch = scratchTake(length);
  copyMarkedText(memo, scratch.bytes, length);
  scratchReturn(scratch);
}
