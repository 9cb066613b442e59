// The wrap-width operation. It redraws, so it lives apart from the layout
// routines, which the renderer itself does not need.
#include <cstring>

#include "display/render.h"
#include "host/host.h"
#include "memo/layout.h"
#include "memo/memo.h"

void qdSetLineWidth(Memo& memo) {
  const int16_t oldWidth = memo.nLineWidth;
  if ((hostArgType(2) & kHostNumeric) == 0) {
    hostReturnInt(oldWidth);
    return;
  }
  memo.nLineWidth = hostArgInt(2);
  const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
  const size_t tableBytes = (memo.nMaxLines + size_t{2}) * sizeof(uint16_t);
  uint16_t* before = static_cast<uint16_t*>(hostAlloc(tableBytes));
  std::memcpy(before, memo.pLineTable, tableBytes);
  const int16_t stale = memo.lStaleLines;
  int16_t result = oldWidth;
  if (layout(memo, text, 0) > memo.nMaxLines + 1u) {
    // The old width comes back and the text is laid out at it again. When a
    // window setter has narrowed the window since, that layout can itself
    // need too many lines; the old table then comes back as it was. A new
    // table moves the lines under the cursor, and no redraw follows: the
    // cursor's line, row and column are brought up to date here.
    memo.nLineWidth = oldWidth;
    if (layout(memo, text, 0) > memo.nMaxLines + 1u) {
      std::memcpy(memo.pLineTable, before, tableBytes);
      memo.lStaleLines = stale;
    } else {
      scrollToCursor(memo, text);
    }
    result = -1;
  } else {
    memo.lRedrawAll = 1;
    memoRedraw(memo);
  }
  hostFree(before);
  vmUnlock(memo.hText);
  hostReturnInt(result);
}
