// The wrap-width operation. It redraws, so it lives apart from the layout
// routines, which the renderer itself does not need.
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
  int16_t result = oldWidth;
  if (layout(memo, text, 0) > memo.nMaxLines + 1u) {
    // The old width laid this text out within the limit, so the old table comes back.
    memo.nLineWidth = oldWidth;
    layout(memo, text, 0);
    result = -1;
  } else {
    memo.lRedrawAll = 1;
    memoRedraw(memo);
  }
  vmUnlock(memo.hText);
  hostReturnInt(result);
}
