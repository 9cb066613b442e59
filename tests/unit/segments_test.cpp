// The segment table hosts keep their swappable segments in: handles, the
// host's memory running out, and moves at the last unlock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "host/segments.h"

namespace {

int gBlocksLeft = 0;  // how many more blocks the test memory gives

void* limitedAllocate(size_t size) {
  if (gBlocksLeft == 0) return nullptr;
  --gBlocksLeft;
  return std::malloc(size);
}

SegmentTable table(bool moves, int blocks) {
  gBlocksLeft = blocks;
  return SegmentTable{limitedAllocate, std::free, moves, {}};
}

TEST(Segments, HandlesCountFromOneAndAFreedHandleIsTakenAgain) {
  SegmentTable t = table(false, 10);
  EXPECT_EQ(segmentAlloc(t, 4), 1);
  EXPECT_EQ(segmentAlloc(t, 0), 2);
  segmentFree(t, *segmentOf(t, 1));
  EXPECT_EQ(segmentOf(t, 1), nullptr);
  EXPECT_EQ(segmentOf(t, 0), nullptr);
  EXPECT_EQ(segmentOf(t, 3), nullptr);
  EXPECT_EQ(segmentAlloc(t, 8), 1);
  EXPECT_EQ(segmentOf(t, 1)->size, 8u);
  segmentFree(t, *segmentOf(t, 1));
  segmentFree(t, *segmentOf(t, 2));
}

TEST(Segments, MemoryRunningOutGivesNoHandle) {
  SegmentTable t = table(false, 1);
  EXPECT_EQ(segmentAlloc(t, 4), 1);
  EXPECT_EQ(segmentAlloc(t, 4), 0);
  segmentFree(t, *segmentOf(t, 1));
}

// The segment moves only when its last lock goes, keeps its bytes, and stays
// where it is when no memory is left to move it to.
TEST(Segments, TheLastUnlockMovesTheBytesWhenMovesAreOn) {
  struct Case {
    bool moves;
    int blocks;       // memory for the segment and the moves
    bool movedAfter;  // whether the last unlock moved it
  };
  const Case cases[] = {{true, 2, true}, {false, 2, false}, {true, 1, false}};
  for (const Case& c : cases) {
    SegmentTable t = table(c.moves, c.blocks);
    Segment& seg = *segmentOf(t, segmentAlloc(t, 5));
    std::memcpy(seg.data, "bytes", 5);
    uint8_t* first = seg.data;
    seg.locks = 2;
    segmentUnlock(t, seg);
    EXPECT_EQ(seg.data, first) << "moves " << c.moves << " blocks " << c.blocks;
    segmentUnlock(t, seg);
    EXPECT_EQ(seg.data != first, c.movedAfter) << "moves " << c.moves << " blocks " << c.blocks;
    EXPECT_EQ(std::memcmp(seg.data, "bytes", 5), 0);
    EXPECT_EQ(seg.locks, 0);
    segmentUnlock(t, seg);
    EXPECT_EQ(seg.locks, 0);
    segmentFree(t, seg);
  }
}

}  // namespace
