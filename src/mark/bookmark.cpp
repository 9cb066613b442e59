/*
 * Keeps bookmarks as text positions in a fixed array of the memo, with kNoPos marking a free slot.
 * Jumping and freeing share one check of the slot argument, so a number out of range and a free
 * slot fail alike.
 */
#include "mark/bookmark.h"

#include <cstdint>

#include "display/render.h"
#include "host/host.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

constexpr int16_t kNoSlot = -1;

// The slot number of argument 2, or kNoSlot when it is outside 0-31 or free.
int16_t usedSlotArg(const Memo& memo) {
  int16_t slot = hostArgInt(2);
  if (slot < 0 || slot >= kBookmarkCount) return kNoSlot;
  return memo.aBookmarks[slot] != kNoPos ? slot : kNoSlot;
}

}  // namespace

void qdSetBookmark(Memo& memo) {
  for (int16_t slot = 0; slot < kBookmarkCount; ++slot) {
    if (memo.aBookmarks[slot] == kNoPos) {
      memo.aBookmarks[slot] = memo.nCursorPos;
      hostReturnInt(slot);
      return;
    }
  }
  hostReturnInt(kNoSlot);
}

void qdGotoBookmark(Memo& memo) {
  int16_t slot = usedSlotArg(memo);
  // A bookmark equal to nTextLen passes, since the cursor may stand at the end of the text.
  if (slot == kNoSlot || memo.aBookmarks[slot] > memo.nTextLen) {
    hostReturnLogical(0);
    return;
  }
  memo.nCursorPos = memo.aBookmarks[slot];
  memoRedraw(memo);
  trackerUpdate(memo);
  hostReturnLogical(1);
}

void qdFreeBookmark(Memo& memo) {
  int16_t slot = usedSlotArg(memo);
  if (slot == kNoSlot) {
    hostReturnLogical(0);
    return;
  }
  memo.aBookmarks[slot] = kNoPos;
  hostReturnLogical(1);
}
