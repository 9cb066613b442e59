// Word wrap: the line table, the one tab rule for columns, cutting a text at
// the line limit, and the wrap-width operation.
#pragma once

#include <cstdint>

struct Memo;

// The column that follows a byte standing at column col: col + 1, or for a TAB
// col + tabWidth - ((col + 1) mod tabWidth). A tab width below 1 counts as 1.
int nextColumn(int col, uint8_t byte, int tabWidth);

// The wrap width: nLineWidth, or nRight - nLeft when it is 0.
int wrapWidth(const Memo& memo);

// Rebuilds the line table from the locked text. delta 0 lays out from the top;
// otherwise delta is the signed length change of the edit just made at the
// cursor (nTextLen already updated, nTopLine + nWinRow still naming the
// cursor's line before the edit) and the layout may work incrementally.
// Returns the number of valid entries (lines + 1); nMaxLines + 2 means the text
// needs more lines than allowed. Sets lRedrawAll.
uint32_t layout(Memo& memo, const uint8_t* text, int32_t delta);

// Shortens the text to its first nMaxLines lines after layout returned
// nMaxLines + 2 (dropping the CR LF that ended the last kept line).
void cutToMaxLines(Memo& memo, const uint8_t* text);

// Host operation QDSETLINEW, template "N,.N": returns the wrap width before the
// call, or -1 when the new width would need more than nMaxLines lines.
void qdSetLineWidth(Memo& memo);
