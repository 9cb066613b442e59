// Drawing a memo into its window, the scroll-into-view step, the mouse-pointer
// guard, and the small display operations.
#pragma once

#include <cstdint>

struct Memo;

// Brings nTopLine, nWinRow, nWinCol and nLeftCol into line with the cursor,
// then paints the window unless display is suspended, leaving the hardware
// cursor on the memo's cursor. Repaints every row when lRedrawAll is set or a
// block is active, else the cursor's row only.
void memoRedraw(Memo& memo);

// The scroll-into-view step of memoRedraw; text is the locked buffer.
void scrollToCursor(Memo& memo, const uint8_t* text);

// Mouse-pointer guard: the driver test runs once per program.
void detectMouse();
void mouseHide();
void mouseShow();

// Host operation QDFIXCURSO, template "N": puts the hardware cursor back on
// the memo's cursor as the last redraw left it.
void qdFixCursor(Memo& memo);
// Host operation QDSETEOFMA, template "N": returns the end-of-text mark and
// sets it from an optional string or number.
void qdSetEOFMark(Memo& memo);
