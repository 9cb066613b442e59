// Placing the editor's text window: moving and resizing it inside the screen,
// and placing it again when the terminal changes size.
#include <gtest/gtest.h>

#include "cli/placement.h"

namespace qadrel::cli {
namespace {

std::string show(const Rect& r) {
  return "{" + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right) + "}";
}

TEST(WindowPlacement, OnAnotherScreenSizeTheWindowKeepsItsSizeAndMovesBackOnScreen) {
  struct Case {
    Rect wanted, area, placed;
  } cases[] = {
      // a screen that holds it: the window as the user put it
      {{5, 20, 15, 59}, {1, 0, 23, 79}, {5, 20, 15, 59}},
      // shrunk to 50 x 12 (area rows 1..11): moved up and left, same size
      {{10, 30, 20, 69}, {1, 0, 11, 49}, {1, 10, 11, 49}},
      {{5, 20, 9, 39}, {1, 0, 11, 49}, {5, 20, 9, 39}},
      // larger than the whole area: as large as the area
      {{1, 0, 40, 119}, {1, 0, 11, 49}, {1, 0, 11, 49}},
      // one row, narrower than the narrowest window
      {{12, 70, 14, 79}, {1, 0, 1, 5}, {1, 0, 1, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(placedWindow(c.wanted, c.area)), show(c.placed))
        << "wanted " << show(c.wanted) << " on " << show(c.area);
  }
}

TEST(WindowPlacement, ShrinkingAndGrowingTheScreenBringsTheWindowBack) {
  Rect wanted{10, 30, 20, 69};
  Rect small = placedWindow(wanted, {1, 0, 11, 49});
  EXPECT_EQ(small.height(), wanted.height());
  EXPECT_EQ(small.width(), wanted.width());
  EXPECT_EQ(show(placedWindow(wanted, {1, 0, 23, 79})), show(wanted));
}

TEST(WindowPlacement, MovingAndResizingStayInsideTheArea) {
  const Rect area{1, 0, 23, 79};
  struct Case {
    Rect r;
    int rows, cols;
    bool resize;
    Rect moved;
  } cases[] = {
      {{5, 5, 10, 20}, -1, 0, false, {4, 5, 9, 20}},
      {{1, 0, 6, 15}, -1, -1, false, {1, 0, 6, 15}},    // at the corner already
      {{5, 64, 10, 79}, 0, 1, false, {5, 64, 10, 79}},  // at the right edge
      {{5, 5, 10, 20}, 1, 1, true, {5, 5, 11, 21}},     // the bottom right corner moves
      {{5, 5, 5, 12}, -1, -1, true, {5, 5, 5, 12}},     // one row, kMinTextWidth wide
      {{5, 5, 23, 79}, 1, 1, true, {5, 5, 23, 79}},     // at the area's edges
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(movedWindow(c.r, area, c.rows, c.cols, c.resize)), show(c.moved))
        << show(c.r) << " by " << c.rows << "," << c.cols << (c.resize ? " resized" : " moved");
  }
}

}  // namespace
}  // namespace qadrel::cli
