// Temporary buffers for the bytes an operation hands back to the host.
#pragma once

#include <cstdint>

// A buffer of a result's exact length: a virtual-memory segment, or fixed
// memory when the host has no segment to give, so the result is never lost.
struct ScratchBytes {
  uint16_t segment;  // the locked segment; 0 when fixed memory serves
  uint32_t length;   // bytes the buffer holds
  uint8_t* bytes;    // the buffer
};

// Takes a buffer of length bytes (length >= 1).
ScratchBytes scratchTake(uint32_t length);
// Hands the buffer's bytes to the host as the call's result and frees it.
void scratchReturn(ScratchBytes& scratch);
