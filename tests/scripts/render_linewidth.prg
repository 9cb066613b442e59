* qdSetLineWidth: the wrap width before the call (0: the window's width less
* one), the text wrapped again and redrawn, or -1 and nothing changed when the
* new width would need more lines than the memo may hold.
h := qdCreate(0, 0, 3, 9, "aaa bbb ccc ddd", 100, 4)
? ScreenRow(0, 0, 9)
? ScreenRow(1, 0, 9)
? ScreenRow(2, 0, 9)
? ScreenRow(3, 0, 9)
? qdLineCount(h)
// width 3: one word a line, four lines, just within the limit
? qdSetLineWidth(h, 3)
? ScreenRow(0, 0, 9)
? ScreenRow(1, 0, 9)
? ScreenRow(2, 0, 9)
? ScreenRow(3, 0, 9)
? qdLineCount(h), qdSetLineWidth(h), qdSetLineWidth(h, NIL)
// width 2 splits every word: more than four lines, refused; the width, the
// lines and the screen stay as they were (the scribble is not painted over)
DispOutAt(0, 0, "----------")
? qdSetLineWidth(h, 2)
? ScreenRow(0, 0, 9)
? ScreenRow(1, 0, 9)
? qdSetLineWidth(h), qdLineCount(h), qdGetLine(h)
// a width wider than the window: the line is clipped at the window's edge
? qdSetLineWidth(h, 30)
? ScreenRow(0, 0, 11)
? ScreenRow(1, 0, 9)
? qdLineCount(h)
// back to the window's width
? qdSetLineWidth(h, 0)
? ScreenRow(0, 0, 9)
? ScreenRow(1, 0, 9)
? qdSetLineWidth(h)
// errors
? qdSetLineWidth(h, "5")
? qdSetLineWidth(h + 1, 5)
? qdSetLineWidth()
qdDestroy(h)
