// Typing: a key inserted or overwritten at the cursor, Enter and Tab, the
// replacement of a marked block of the replacing kinds, and the insert mode.
#pragma once

#include <cstdint>

struct Memo;

// Results of applyKey and QDAPPLYKEY.
enum : int16_t {
  kKeyRefused = -2,    // a code below 0, above 255, LF or the soft carriage return
  kKeyLineLimit = -1,  // the key would need more than nMaxLines lines and was taken back
  kKeyNothing = 0,     // no room, or Tab or Enter in overwrite mode could not move
  kKeyApplied = 1,     // one byte inserted or overwritten, or the Tab or Enter move made
  kKeyLineBreak = 2,   // Enter inserted CR LF
};

// Key codes with a meaning of their own.
constexpr int16_t kKeyTab = 9;
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyLineFeed = 10;
constexpr int16_t kKeySoftReturn = 141;
constexpr int16_t kKeyMax = 255;

// Removes the active block when its type is one of those that typing
// replaces (2, 3): the cursor goes to its first byte, anchors and bookmarks
// follow, the lines are laid out, the anchor is popped and the cursor's line,
// row and column are brought up to date. text is the locked buffer. False
// when the shorter text would need too many lines: then nothing changed.
bool replaceBlock(Memo& memo, uint8_t* text);

// Applies a key code the host let through (0..255, not LF or 141): replaces a
// replacing block, inserts or overwrites, redraws and updates the column
// tracker. Returns one of the kKey results above; kKeyLineLimit also when
// removing the block, or overwriting a blank, would exceed the line limit.
int16_t applyKey(Memo& memo, int16_t key);

// Host operations QDAPPLYKEY "N,N" (numeric result, kKeyRefused for codes it
// does not let through) and QDSETINSER "N,.L" (the insert mode before the
// call; sets it from an optional logical).
void qdApplyKey(Memo& memo);
void qdSetInsert(Memo& memo);
