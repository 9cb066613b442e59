// Word wrap: the line table, the one tab rule for columns, cutting a text at
// the line limit, and the wrap-width operation.
#pragma once

#include <cstdint>

struct Memo;

// The column that follows a byte standing at column col: col + 1, or for a TAB
// col + tabWidth - ((col + 1) mod tabWidth). A tab width below 1 counts as 1.
int nextColumn(int col, uint8_t byte, int tabWidth);

// The first position from p on, below most, that holds a CR or a TAB; most
// when none does. Up to there every byte is one column wide.
uint32_t nextCrOrTab(const uint8_t* text, uint32_t p, uint32_t most);

// The wrap width: nLineWidth, or nRight - nLeft when it is 0. A width below 1
// (negative ones included) fits no byte: lines then hold only blanks and line
// ends, and any other byte makes no progress, so the table fills.
int wrapWidth(const Memo& memo);

// Rebuilds the line table from the locked text. delta 0 lays out from the top;
// otherwise delta is the signed length change of the edit just made at the
// cursor (nTextLen already updated) and the layout works incrementally: after
// a deletion nCursorPos must be the removed stretch's start, after an insertion
// the insertion point or just past the inserted bytes, and the table the full
// layout of the text before the edit. nTopLine + nWinRow are not used.
// Returns the number of valid entries (lines + 1); nMaxLines + 2 means the text
// needs more lines than allowed and every entry holds an offset. Sets lRedrawAll.
uint32_t layout(Memo& memo, const uint8_t* text, int32_t delta);

// layout after count bytes were inserted at pos (nTextLen already updated),
// the table the full layout of the text before: the same table, laid out
// from pos, where layout starts count bytes sooner for not knowing whether
// the cursor stands before or after the inserted bytes. nCursorPos is not used.
uint32_t layoutInsertion(Memo& memo, const uint8_t* text, uint32_t pos, uint32_t count);

// After layout returned nMaxLines + 2: shortens the text to its first nMaxLines
// lines, dropping the line end (CR LF, or a lone CR) that closed the last one
// kept, and lays it out again, so the table is that of the shortened text.
void cutToMaxLines(Memo& memo, const uint8_t* text);

// A full layout of a text that fitted the line limit when it was last laid
// out: one left as it was, or an edit taken back. A window setter may since
// have narrowed the wrap width so far that it no longer fits; it is then laid
// out at the widest wrap width, where it fits (no line of a wider layout ends
// sooner), and nLineWidth stays as it was. No byte is lost either way.
void layoutUnchanged(Memo& memo, const uint8_t* text);

// Host operation QDSETLINEW, template "N,.N": returns the wrap width before the
// call (0: the window's width), or -1 when the new width would need more than
// nMaxLines lines, in which case width, table and screen stay as they were.
void qdSetLineWidth(Memo& memo);
