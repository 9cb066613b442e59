// Motion within and between lines by characters, to line and text ends, and
// jumps to a line and column or to a screen position.
#pragma once

#include <cstdint>

struct Memo;

// Moves count characters right (count > 0) or left (count < 0), a CR LF pair
// being one step; then redraws and updates the column tracker.
void charMove(Memo& memo, int16_t count);
// Cursor to the start of its line; redraw; column-tracker update.
void lineHome(Memo& memo);
// Cursor to the end of its line (the CR of a hard break, nTextLen on the last
// line); redraw; column-tracker update.
void lineEnd(Memo& memo);
// The line shown on screen row row, or -1 when the row is outside the window
// or shows no text.
int16_t screenRowToLine(const Memo& memo, int16_t row);

// Host operations: QDLEFT "N,.N", QDRIGHT "N,.N" (a negative count moves the
// other way), QDHOME "N", QDEND "N", QDGOTOP "N", QDGOBOTTOM "N", QDGOTO
// "N,N,N" (line and column from 1), QDSCREENGO "N,N,N" (screen row and column;
// logical result: whether the cursor was placed).
void qdLeft(Memo& memo);
void qdRight(Memo& memo);
void qdHome(Memo& memo);
void qdEnd(Memo& memo);
void qdGoTop(Memo& memo);
void qdGoBottom(Memo& memo);
void qdGoto(Memo& memo);
void qdScreenGoto(Memo& memo);
