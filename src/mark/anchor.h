// The anchor stack and the extent of the marked block.
#pragma once

#include <cstdint>

struct Memo;

// Block types of an anchor.
enum : int16_t {
  kBlockPlain = 0,        // earlier to later position, the later byte excluded
  kBlockInclusive = 1,    // as plain, the later byte included
  kBlockReplace = 2,      // as plain; typing replaces it
  kBlockReplaceIncl = 3,  // as inclusive; typing replaces it
  kBlockLines = 4,        // whole lines
  kBlockTypeMax = 4,
};

// The active block's extent: start inclusive; end exclusive for types 0-3, the
// last byte of the last line (or the end of the text) for type 4.
struct BlockRange {
  uint16_t start;  // first byte of the block
  uint16_t end;    // end of the block, by type
};

// True when a block is active: the top entry of the anchor stack is in use.
bool blockIsActive(const Memo& memo);
// Pushes an anchor of the given type at the cursor; 1 on success, 0 when all
// eight entries are in use.
int pushAnchor(Memo& memo, int16_t type);
// Removes the top anchor; 1 on success, 0 when the stack was empty.
int popAnchor(Memo& memo);
// Fills range for the active block from the locked text; leaves it untouched
// when no block is active.
void blockRange(const Memo& memo, BlockRange& range, const uint8_t* text);
// Number of bytes range covers, by the top anchor's type.
uint16_t rangeLength(const Memo& memo, const BlockRange& range);
// Length of the active block; 0 without one. Locks the text itself.
uint16_t blockLength(const Memo& memo);
// Copies count bytes from the active block's start into dest. Locks the text.
void copyMarkedText(const Memo& memo, uint8_t* dest, uint16_t count);
