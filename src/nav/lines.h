// Vertical motion: lines, pages and scrolling, and the column tracker that
// every other cursor placement keeps up to date.
#pragma once

#include <cstdint>

struct Memo;

// Moves the cursor count lines down, clamped to the text and the line limit;
// with keep the cursor keeps its window row and the text moves. Redraws when
// it moved; a count that clamps to 0 (or a negative one) changes and draws nothing.
void lineDown(Memo& memo, int16_t count, bool keep);
// Moves the cursor count lines up, clamped at line 0; always redraws. A count
// of 0 (or a negative one) re-seats the cursor at the wanted column of its line.
void lineUp(Memo& memo, int16_t count, bool keep);

// The column-tracker update after a cursor placement that was not vertical
// motion (run after the redraw): nWantCol := nWinCol unless the tracker is off.
void trackerUpdate(Memo& memo);

// True when line `line` holds text or is the empty last line: its end entry
// (line + 1) is not kNoPos. Lines beyond nMaxLines never exist.
bool lineExists(const Memo& memo, uint32_t line);
// pos, or pos - 1 when pos is the LF of a CR LF pair (0 < pos < nTextLen and
// the byte there is LF): the cursor never rests on such an LF.
uint16_t offLineFeed(const Memo& memo, const uint8_t* text, uint16_t pos);

// Host operations: QDDOWN "N,.N", QDUP "N,.N" (a negative count moves the
// other way), QDPAGEDOWN "N", QDPAGEUP "N", QDSCROLL "N,.N", and QDSETCOLTR
// "N,.L", which returns whether the tracker was on and switches it when given
// a logical. None sets a result except QDSETCOLTR.
void qdDown(Memo& memo);
void qdUp(Memo& memo);
void qdPageDown(Memo& memo);
void qdPageUp(Memo& memo);
void qdScroll(Memo& memo);
void qdSetColTracker(Memo& memo);
