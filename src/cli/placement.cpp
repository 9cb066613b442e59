/*
 * Works out window rectangles purely by clamping, for a move or resize by the user and for
 * refitting to a changed area.
 */
#include "cli/placement.h"

#include <algorithm>

namespace qadrel::cli {

Rect movedWindow(Rect r, const Rect& area, int rows, int cols, bool resize) {
  if (resize) {
    r.bottom = std::clamp(r.bottom + rows, r.top, area.bottom);
    // The inner min keeps the lower bound from passing the upper: with left 75 and area.right 79,
    // it is 79, not 82.
    r.right = std::clamp(r.right + cols, std::min(r.left + kMinTextWidth - 1, area.right), area.right);
    return r;
  }
  // Limiting the shift rather than the edges keeps the size; r must already lie inside area.
  rows = std::clamp(rows, area.top - r.top, area.bottom - r.bottom);
  cols = std::clamp(cols, area.left - r.left, area.right - r.right);
  return {r.top + rows, r.left + cols, r.bottom + rows, r.right + cols};
}

Rect placedWindow(const Rect& wanted, const Rect& area) {
  int height = std::clamp(wanted.height(), 1, area.height());
  int width = std::clamp(wanted.width(), std::min(kMinTextWidth, area.width()), area.width());
  // Uses the height already cut to fit, so the upper bound can't fall below area.top.
  int top = std::clamp(wanted.top, area.top, area.bottom - height + 1);
  int left = std::clamp(wanted.left, area.left, area.right - width + 1);
  return {top, left, top + height - 1, left + width - 1};
}

}  // namespace qadrel::cli
