// Where the editor's text window goes: moved and resized by the user inside
// the screen area, and placed again when the terminal changes size.
#pragma once

#include "cli/memoapi.h"

namespace qadrel::cli {

constexpr int kMinTextWidth = 8;  // the narrowest the text's window gets

// The window r moved by (rows, cols) or, with resize, its bottom right corner
// moved; kept inside area and at least one row high and kMinTextWidth wide
// (or as wide as area where it is narrower).
Rect movedWindow(Rect r, const Rect& area, int rows, int cols, bool resize);

// The window wanted (as the user last placed it) on a screen area of another
// size: it keeps its size where the area has room for it and shrinks only to
// the area's size; it keeps its place, moved up and left just as far as it
// takes to be inside the area. The wanted window itself comes back once the
// area holds it again.
Rect placedWindow(const Rect& wanted, const Rect& area);

}  // namespace qadrel::cli
