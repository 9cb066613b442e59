#include "display/window.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "display/colour.h"
#include "display/render.h"
#include "host/frame.h"
#include "host/host.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

enum : int16_t {
  kTextColourSet = 1,   // selector of aColor1
  kBlockColourSet = 2,  // selector of aColor2
};

constexpr uint8_t kColourSeparator = ',';

// Which way a window edge may not cross the opposite one.
enum class EdgeBound : uint8_t {
  kAtMost,   // the edge must stay at or above / left of the opposite edge
  kAtLeast,  // the edge must stay at or below / right of it
};

// The common body of the four edge setters: returns *edge, then stores a
// given new value that does not cross opposite (7203 otherwise), redraws the
// whole window and, for the column edges, updates the column tracker. Lines
// keep their breaks; when the wrap width follows a column edge that moved,
// the next layout is a full one at the new width.
void setEdge(Memo& memo, int16_t* edge, int16_t opposite, EdgeBound bound, bool tracker) {
  hostReturnInt(*edge);
  if ((hostArgType(2) & kHostNumeric) == 0) return;
  int16_t value = hostArgInt(2);
  bool crosses = bound == EdgeBound::kAtMost ? value > opposite : value < opposite;
  if (crosses) {
    raiseError(kErrCoordinates, currentOperation());
    return;
  }
  if (tracker && memo.nLineWidth == 0 && value != *edge) memo.lStaleLines = 1;
  *edge = value;
  memo.lRedrawAll = 1;
  memoRedraw(memo);
  if (tracker) trackerUpdate(memo);
}

// The colour set the selector picks, or null for any other value.
ColourPair* selectedColour(Memo& memo, int16_t selector) {
  if (selector == kTextColourSet) return &memo.aColor1;
  if (selector == kBlockColourSet) return &memo.aColor2;
  return nullptr;
}

}  // namespace

void qdSetTop(Memo& memo) { setEdge(memo, &memo.nTop, memo.nBottom, EdgeBound::kAtMost, false); }

void qdSetLeft(Memo& memo) { setEdge(memo, &memo.nLeft, memo.nRight, EdgeBound::kAtMost, true); }

void qdSetBottom(Memo& memo) { setEdge(memo, &memo.nBottom, memo.nTop, EdgeBound::kAtLeast, false); }

void qdSetRight(Memo& memo) { setEdge(memo, &memo.nRight, memo.nLeft, EdgeBound::kAtLeast, true); }

void qdSetColor(Memo& memo) {
  ColourPair* colour = selectedColour(memo, hostArgInt(2));
  if (colour != nullptr) {
    uint8_t text[kColourTextMax] = {};
    size_t length = 0;
    formatColourPair(colour, text, &length);
    hostReturnBytes(text, length);
  }
  if ((hostArgType(3) & kHostCharacter) == 0) return;
  const uint8_t* given = hostArgString(3);
  uint32_t length = hostArgLength(3);
  const void* comma = length > 0 ? std::memchr(given, kColourSeparator, length) : nullptr;
  if (comma != nullptr) length = static_cast<uint32_t>(static_cast<const uint8_t*>(comma) - given);
  if (colour != nullptr) {
    std::memset(colour, 0, sizeof *colour);
    parseColourPair(colour, given, length);
  }
  memo.lRedrawAll = 1;
  memoRedraw(memo);
}

// The count saturates rather than wrap, so it never turns negative.
void qdDispBegin(Memo& memo) {
  if (memo.nDispCount < INT16_MAX) ++memo.nDispCount;
}

void qdDispEnd(Memo& memo) {
  if (memo.nDispCount <= 0) return;
  --memo.nDispCount;
  if (memo.nDispCount == 0) memoRedraw(memo);
}

void qdDispCount(Memo& memo) { hostReturnInt(memo.nDispCount); }
