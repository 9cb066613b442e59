// Deletion: one routine removes the marked block or bytes at the cursor; the
// host operations differ only in where they put the cursor and what they ask
// it to remove.
#pragma once

#include <cstdint>

struct Memo;

// Reserved counts of deleteText.
constexpr int32_t kDeleteBackspace = -1;  // the character before the cursor; a CR LF counts as one
constexpr int32_t kDeleteAtCursor = -2;   // the marked block, else the character at the cursor

// Removes the marked block (kDeleteAtCursor with a block marked; its anchor is
// popped), the character before the cursor (kDeleteBackspace, cursor > 0), the
// one at it, or count >= 0 bytes at it, taking the LF of a CR the stretch
// would end on. A stretch past the end of the text is refused whole. Anchors
// and bookmarks follow; then layout, redraw and column-tracker update.
void deleteText(Memo& memo, int32_t count);

// Host operations, none with a result: QDBACKSPAC "N", QDDELETE "N,.N" (the
// count read as 16 bits; a negative one raises 7202), QDDELEOL "N", QDDELLINE "N", QDDELWORDR "N,.L"
// and QDDELWORDL "N,.L" (by words when the logical is absent or true, else
// to the word's end or beginning).
void qdBackSpace(Memo& memo);
void qdDelete(Memo& memo);
void qdDelEOL(Memo& memo);
void qdDelLine(Memo& memo);
void qdDelWordRight(Memo& memo);
void qdDelWordLeft(Memo& memo);
