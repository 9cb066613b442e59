/*
 * Prefers a locked segment and falls back to fixed memory; the stored segment number, 0 for fixed
 * memory, tells the return path how to release the buffer.
 */
#include "host/scratch.h"

#include "host/host.h"

ScratchBytes scratchTake(uint32_t length) {
  uint16_t segment = vmAlloc(length);
  void* bytes = segment != 0 ? vmLock(segment) : hostAlloc(length);
  return {segment, length, static_cast<uint8_t*>(bytes)};
}

void scratchReturn(ScratchBytes& scratch) {
  hostReturnBytes(scratch.bytes, scratch.length);
  if (scratch.segment != 0) {
    vmUnlock(scratch.segment);
    vmFree(scratch.segment);
  } else {
    hostFree(scratch.bytes);
  }
  scratch.bytes = nullptr;
}
