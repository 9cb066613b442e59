* A redraw repaints the whole window only when it must: moving the cursor
* within the window repaints the cursor's row alone, so rows below the text are
* blanked only by a full redraw.
h := qdCreate(0, 0, 3, 9, "one" + Chr(13) + Chr(10) + "two", 100, 10)
DispOutAt(0, 5, "#####")
DispOutAt(2, 0, "scribble")
DispOutAt(3, 0, "scribble")
// down to line two: only its row is painted
qdDown(h)
? ScreenRow(0, 0, 9)
? ScreenRow(1, 0, 9)
? ScreenRow(2, 0, 9)
? ScreenRow(3, 0, 9)
? Row(), Col()
// setting the end-of-text mark repaints everything, the rows below included
qdSetEOFMark(h, "<")
? ScreenRow(0, 0, 9)
? ScreenRow(1, 0, 9)
? ScreenRow(2, 0, 9)
? ScreenRow(3, 0, 9)
? Row(), Col()
qdDestroy(h)
