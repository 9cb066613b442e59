// Status queries: sizes, lines, the cursor's place, the ends of the text,
// copies of the text and of the cursor's line, and the keyboard's shift keys.
// None of them changes the memo or draws.
#pragma once

#include <cstdint>

struct Memo;

// Length of the cursor line's text up to its first CR (the line break is never
// counted); with expand, tabs count as the columns they fill from the line's
// own column 0. Locks the text itself. Saturates at 65535.
uint16_t lineTextLength(const Memo& memo, bool expand);
// Writes exactly length bytes of the cursor line's text into buffer: blanks,
// overwritten by the line's bytes up to its first CR; with expand, a tab writes
// nothing and leaves its cells blank. Locks the text itself.
void lineTextCopy(const Memo& memo, uint8_t* buffer, bool expand, uint16_t length);

// Host operations, template "N", counts handed over unsigned: QDBUFFSIZE the
// buffer capacity, QDTEXTLEN the text length, QDMAXLINES the line limit,
// QDLINECOUN the number of lines (never more than the limit).
void qdBuffSize(Memo& memo);
void qdTextLen(Memo& memo);
void qdMaxLines(Memo& memo);
void qdLineCount(Memo& memo);
// Host operations, template "N": QDLINEPOS the cursor's line and QDCOLPOS its
// display column (both from 1), QDWINROW and QDWINCOL its window row and
// column (from 0).
void qdLinePos(Memo& memo);
void qdColPos(Memo& memo);
void qdWinRow(Memo& memo);
void qdWinCol(Memo& memo);
// Host operations, template "N", logical results: QDBOF the cursor is at the
// start of the text, QDEOF at its end, QDISMORE a line exists below the
// window's last row.
void qdBOF(Memo& memo);
void qdEOF(Memo& memo);
void qdIsMore(Memo& memo);
// Host operation QDGETTEXT, template "N": the whole text, any bytes.
void qdGetText(Memo& memo);
// Host operation QDGETLINE, template "N,.L": the cursor line's text without its
// line break, tabs expanded to blanks when argument 2 is true.
void qdGetLine(Memo& memo);
// Host operations QDISCTRL, QDISSHIFT, QDISALT, no arguments and no check:
// whether Ctrl, either Shift or Alt is held down at the moment of the call.
void qdIsCtrl();
void qdIsShift();
void qdIsAlt();
