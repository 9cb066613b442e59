// Fixed memory and swappable virtual-memory segments.
//
// With QADREL_VM_MOVE a segment moves to a fresh address whenever its lock
// count falls to 0 and its old memory is poisoned and freed, so a pointer
// kept across an unlock is caught by the sanitizers (or reads garbage).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "runtime/internal.h"
#include "runtime/runtime.h"

namespace {

struct Segment {
  uint8_t* data = nullptr;  // null for a free handle
  uint32_t size = 0;        // bytes the segment holds
  int locks = 0;            // open locks
};

constexpr uint8_t kPoison = 0xDD;
constexpr size_t kMaxSegments = 0xFFFF;  // handles 1..65535

// Handle h lives at index h - 1. The table is never destroyed, so segments
// still alive when the program ends stay reachable (no false leak reports).
std::vector<Segment>& gSegments = *new std::vector<Segment>;
size_t gLiveAllocations = 0;
size_t gLiveSegmentBytes = 0;
size_t gVmLimit = qadrel::runtime::kNoVmLimit;

[[noreturn]] void outOfMemory() {
  std::fflush(stdout);
  std::fputs("Out of memory\n", stderr);
  std::exit(3);
}

void* allocateOrDie(size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) outOfMemory();
  return block;
}

Segment& segment(uint16_t handle) {
  if (handle == 0 || handle > gSegments.size() || gSegments[handle - 1].data == nullptr) {
    std::fflush(stdout);
    std::fprintf(stderr, "Invalid virtual-memory handle %u\n", handle);
    std::abort();
  }
  return gSegments[handle - 1];
}

void moveSegment(Segment& seg) {
  auto* fresh = static_cast<uint8_t*>(allocateOrDie(seg.size));
  std::memcpy(fresh, seg.data, seg.size);
  std::memset(seg.data, kPoison, seg.size);
  std::free(seg.data);
  seg.data = fresh;
}

}  // namespace

void* hostAlloc(size_t size) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceEvent("hostAlloc " + std::to_string(size));
  ++gLiveAllocations;
  return allocateOrDie(size);
}

void hostFree(void* block) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceEvent("hostFree");
  if (block == nullptr) return;
  --gLiveAllocations;
  std::free(block);
}

uint16_t vmAlloc(uint32_t size) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceEvent("vmAlloc " + std::to_string(size));
  if (gVmLimit != qadrel::runtime::kNoVmLimit && gLiveSegmentBytes + size > gVmLimit) return 0;
  size_t index = 0;
  while (index < gSegments.size() && gSegments[index].data != nullptr) ++index;
  if (index >= kMaxSegments) return 0;
  if (index == gSegments.size()) gSegments.emplace_back();
  Segment& seg = gSegments[index];
  seg.data = static_cast<uint8_t*>(allocateOrDie(size));
  seg.size = size;
  seg.locks = 0;
  std::memset(seg.data, kPoison, size);
  gLiveSegmentBytes += size;
  return static_cast<uint16_t>(index + 1);
}

void* vmLock(uint16_t handle) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceEvent("vmLock " + std::to_string(handle));
  Segment& seg = segment(handle);
  ++seg.locks;
  return seg.data;
}

void vmUnlock(uint16_t handle) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceEvent("vmUnlock " + std::to_string(handle));
  Segment& seg = segment(handle);
  if (seg.locks == 0) return;
  --seg.locks;
#ifdef QADREL_VM_MOVE
  if (seg.locks == 0) moveSegment(seg);
#else
  (void)moveSegment;
#endif
}

int vmLockCount(uint16_t handle) { return segment(handle).locks; }

void vmFree(uint16_t handle) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceEvent("vmFree " + std::to_string(handle));
  Segment& seg = segment(handle);
  std::memset(seg.data, kPoison, seg.size);
  std::free(seg.data);
  gLiveSegmentBytes -= seg.size;
  seg = Segment{};
}

namespace qadrel::runtime {

size_t liveAllocations() { return gLiveAllocations; }

size_t liveSegments() {
  size_t n = 0;
  for (const Segment& seg : gSegments) n += seg.data != nullptr;
  return n;
}

int totalLocks() {
  int n = 0;
  for (const Segment& seg : gSegments) n += seg.locks;
  return n;
}

void vmSetLimit(size_t bytes) { gVmLimit = bytes; }

bool vmMovesSegments() {
#ifdef QADREL_VM_MOVE
  return true;
#else
  return false;
#endif
}

}  // namespace qadrel::runtime
