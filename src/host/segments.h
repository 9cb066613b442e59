// Swappable segments as a host keeps them where its own memory never moves:
// a table of blocks with a lock count each, handles 1..65535 (0 is none).
// The host brings the memory; the table can move a segment to a fresh block
// at every last unlock, poisoning the old one, so that a pointer kept across
// an unlock reads garbage (or is caught by the sanitizers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Segment {
  uint8_t* data = nullptr;  // null for a free handle
  uint32_t size = 0;        // bytes the segment holds
  int locks = 0;            // open locks
};

struct SegmentTable {
  void* (*allocate)(size_t size);  // a block of at least 1 byte, or null when memory runs out
  void (*release)(void* block);    // gives a block from allocate back
  bool moveOnUnlock;               // move a segment to a fresh block when its lock count falls to 0
  std::vector<Segment> slots;      // handle h at index h - 1
};

constexpr uint8_t kSegmentPoison = 0xDD;  // the bytes of a new, moved-from or freed segment

// A new segment of size bytes, poisoned; its handle, or 0 when all handles
// are taken or allocate gives null.
uint16_t segmentAlloc(SegmentTable& table, uint32_t size);
// The live segment of handle, or null for 0, a free handle or one beyond the table.
Segment* segmentOf(SegmentTable& table, uint16_t handle);
// One lock less (none below 0); the segment moves when the count falls to 0
// and moveOnUnlock is set.
void segmentUnlock(SegmentTable& table, Segment& seg);
// Poisons and releases the segment's block; its handle becomes free.
void segmentFree(SegmentTable& table, Segment& seg);
