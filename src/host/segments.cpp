/*
 * Keeps each segment in a slot whose null data pointer marks it free, so freed slots are reused in
 * place and a handle stays the same while its block moves.
 */
#include "host/segments.h"

#include <cstring>

namespace {

constexpr size_t kMaxSegments = 0xFFFF;  // handles 1..65535

uint8_t* block(SegmentTable& table, uint32_t size) {
  return static_cast<uint8_t*>(table.allocate(size == 0 ? 1 : size));
}

}  // namespace

uint16_t segmentAlloc(SegmentTable& table, uint32_t size) {
  size_t index = 0;
  while (index < table.slots.size() && table.slots[index].data != nullptr) ++index;
  // At index 65535 the handle would be 65536, which wraps to 0, the value for no segment.
  if (index >= kMaxSegments) return 0;
  uint8_t* data = block(table, size);
  if (data == nullptr) return 0;
  std::memset(data, kSegmentPoison, size);
  // The table grows only once the block is there, so a failed allocation leaves it unchanged.
  if (index == table.slots.size()) table.slots.emplace_back();
  table.slots[index] = Segment{data, size, 0};
  return static_cast<uint16_t>(index + 1);
}

Segment* segmentOf(SegmentTable& table, uint16_t handle) {
  if (handle == 0 || handle > table.slots.size() || table.slots[handle - 1].data == nullptr) return nullptr;
  return &table.slots[handle - 1];
}

// A move that finds no memory keeps the segment where it is.
void segmentUnlock(SegmentTable& table, Segment& seg) {
  if (seg.locks == 0) return;
  if (--seg.locks != 0 || !table.moveOnUnlock) return;
  // Taken while the old block is still held, so the two addresses differ.
  uint8_t* fresh = block(table, seg.size);
  if (fresh == nullptr) return;
  std::memcpy(fresh, seg.data, seg.size);
  std::memset(seg.data, kSegmentPoison, seg.size);
  table.release(seg.data);
  seg.data = fresh;
}

void segmentFree(SegmentTable& table, Segment& seg) {
  std::memset(seg.data, kSegmentPoison, seg.size);
  table.release(seg.data);
  seg = Segment{};
}
