// Vertical motion: lines, pages and scrolling, and the column tracker that
// every other cursor placement keeps up to date.
#pragma once

#include <cstdint>

struct Memo;

// Moves the cursor count lines down, clamped to the text and the line limit;
// with keep the cursor keeps its window row and the text moves. Redraws when
// it moved; a count that clamps to 0 changes and draws nothing.
void lineDown(Memo& memo, int16_t count, bool keep);
// Moves the cursor count lines up, clamped at line 0; always redraws.
void lineUp(Memo& memo, int16_t count, bool keep);

// The column-tracker update after a cursor placement that was not vertical
// motion (run after the redraw): nWantCol := nWinCol unless the tracker is off.
void trackerUpdate(Memo& memo);

// Host operations: QDDOWN "N,.N", QDUP "N,.N", QDPAGEDOWN "N", QDPAGEUP "N",
// QDSCROLL "N,.N", QDSETCOLTR "N,.L". None sets a result except QDSETCOLTR.
void qdDown(Memo& memo);
void qdUp(Memo& memo);
void qdPageDown(Memo& memo);
void qdPageUp(Memo& memo);
void qdScroll(Memo& memo);
void qdSetColTracker(Memo& memo);
