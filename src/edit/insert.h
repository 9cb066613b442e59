// Whole strings into a memo: inserted at the cursor as if typed, or replacing
// the whole text as if the memo had just been created with it.
#pragma once

#include <cstdint>

#include "memo/normalise.h"

struct Memo;

// Inserts the normalised form of the measured string at the cursor, after replacing a replacing block: as
// much as the buffer has room for, and when that needs more than nMaxLines lines, the longest leading part
// found by halving. The cursor ends after it. Returns the bytes inserted; draws nothing when the string or
// the room is empty.
uint16_t insertText(Memo& memo, const NormSource& source);

// Replaces the whole text with the normalised form of the measured string, cut to the buffer and to the line
// limit, and resets the position state: cursor at 0, no block, no bookmarks, not changed. Redraws. Returns
// the new nTextLen.
uint16_t setText(Memo& memo, const NormSource& source);

// Host operations QDINSERTTE "N,C" (numeric result: the bytes inserted) and
// QDSETTEXT "N,C" (logical result: the whole normalised text was taken).
void qdInsertText(Memo& memo);
void qdSetText(Memo& memo);
