// Fixed memory and swappable virtual-memory segments.
//
// Segments are kept in a SegmentTable (host/segments.h) over malloc; with
// QADREL_VM_MOVE they move at every last unlock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "host/host.h"
#include "host/segments.h"
#include "runtime/internal.h"
#include "runtime/runtime.h"

namespace {

#ifdef QADREL_VM_MOVE
constexpr bool kMoveOnUnlock = true;
#else
constexpr bool kMoveOnUnlock = false;
#endif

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

// Memory given back keeps its pages, as a memory manager of the host's own
// does: the C library would otherwise hand the top of its heap back to the
// system whenever more than 128 KiB of it is free, and a memo created after
// one was destroyed (a text buffer and a line table of up to 64 KiB each)
// would fault every page of them in again. Blocks are taken from the heap up
// to kMostHeapBlock; larger ones are mapped and unmapped on their own.
#if defined(__GLIBC__)
constexpr int kKeptFree = 64 << 20;
constexpr int kMostHeapBlock = 4 << 20;
const bool gHeapKept =
    mallopt(M_TRIM_THRESHOLD, kKeptFree) == 1 && mallopt(M_MMAP_THRESHOLD, kMostHeapBlock) == 1;
#endif

// The last small block given back, kept for the next hostAlloc it suits: a
// redraw takes a row buffer and gives it back each time, and by then the C
// library's own cache of small blocks is often full, which makes the pair
// cost some 250 instructions. A kept block serves a request of at least half
// its size (less a little), so that no small block long outlives its use in
// a much larger one. Not with the address sanitizer, which is to see every
// block given back.
#if defined(__SANITIZE_ADDRESS__)
#define QADREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QADREL_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__GLIBC__) && !defined(QADREL_ADDRESS_SANITIZER)
constexpr bool kKeepSmallBlock = true;
size_t usableSize(void* block) { return malloc_usable_size(block); }
#else
constexpr bool kKeepSmallBlock = false;
size_t usableSize(void*) { return 0; }
#endif
constexpr size_t kMostKept = 4096;  // bytes of the largest block kept
constexpr size_t kKeptSlack = 64;   // a kept block may be this much over twice a request
void* gKeptBlock = nullptr;
size_t gKeptSize = 0;  // its usable size

// The table is never destroyed, so segments still alive when the program
// ends stay reachable (no false leak reports).
SegmentTable& gSegments = *new SegmentTable{allocateOrDie, std::free, kMoveOnUnlock, {}};
size_t gLiveAllocations = 0;
size_t gLiveSegmentBytes = 0;
size_t gVmLimit = qadrel::runtime::kNoVmLimit;

Segment& segment(uint16_t handle) {
  Segment* seg = segmentOf(gSegments, handle);
  if (seg == nullptr) {
    std::fflush(stdout);
    std::fprintf(stderr, "Invalid virtual-memory handle %u\n", handle);
    std::abort();
  }
  return *seg;
}

}  // namespace

void* hostAlloc(size_t size) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("hostAlloc", static_cast<long long>(size));
  ++gLiveAllocations;
  if (gKeptBlock != nullptr && size <= gKeptSize && gKeptSize <= 2 * size + kKeptSlack) {
    return std::exchange(gKeptBlock, nullptr);
  }
  return allocateOrDie(size);
}

void hostFree(void* block) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("hostFree");
  if (block == nullptr) return;
  --gLiveAllocations;
  if (kKeepSmallBlock) {
    const size_t usable = usableSize(block);
    if (usable <= kMostKept) {
      std::free(gKeptBlock);
      gKeptBlock = block;
      gKeptSize = usable;
      return;
    }
  }
  std::free(block);
}

uint16_t vmAlloc(uint32_t size) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("vmAlloc", size);
  if (gVmLimit != qadrel::runtime::kNoVmLimit && gLiveSegmentBytes + size > gVmLimit) return 0;
  uint16_t handle = segmentAlloc(gSegments, size);
  if (handle != 0) gLiveSegmentBytes += size;
  return handle;
}

void* vmLock(uint16_t handle) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("vmLock", handle);
  Segment& seg = segment(handle);
  ++seg.locks;
  return seg.data;
}

void vmUnlock(uint16_t handle) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("vmUnlock", handle);
  segmentUnlock(gSegments, segment(handle));
}

int vmLockCount(uint16_t handle) { return segment(handle).locks; }

void vmFree(uint16_t handle) {
  if (qadrel::runtime::tracing()) qadrel::runtime::traceCall("vmFree", handle);
  Segment& seg = segment(handle);
  gLiveSegmentBytes -= seg.size;
  segmentFree(gSegments, seg);
}

namespace qadrel::runtime {

size_t liveAllocations() { return gLiveAllocations; }

size_t liveSegments() {
  size_t n = 0;
  for (const Segment& seg : gSegments.slots) n += seg.data != nullptr;
  return n;
}

int totalLocks() {
  int n = 0;
  for (const Segment& seg : gSegments.slots) n += seg.locks;
  return n;
}

void vmSetLimit(size_t bytes) { gVmLimit = bytes; }

bool vmMovesSegments() { return gSegments.moveOnUnlock; }

}  // namespace qadrel::runtime
