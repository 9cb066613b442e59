* The window follows the cursor: it pans by the pan step (5) when the cursor
* passes its right edge, and scrolls by lines; tabs stay on their stops while
* panned, their first cell showing the tab mark only when it is in view.
t := "abc" + Chr(9) + "defghijklmnopqrstuvwxyz0123456789" + Chr(13) + Chr(10) + "two" + Chr(13) + Chr(10) + "three"
h := qdCreate(0, 0, 1, 9, t, 100, 10)
? qdSetLineWidth(h, 60)
? ScreenRow(0, 0, 9), qdWinCol(h)
// column 9 (the window's last) keeps the window still
qdRight(h, 6)
? ScreenRow(0, 0, 9), qdWinCol(h), Col()
// column 10 pans it by 5: the tab (columns 3 to 6) shows blank cells without its mark
qdRight(h)
? ScreenRow(0, 0, 9), qdWinCol(h), Col()
// column 15 pans again, to 10
qdRight(h, 5)
? ScreenRow(0, 0, 9), qdWinCol(h), Col()
// back to column 7 (the d after the tab): panned to 5
qdLeft(h, 8)
? ScreenRow(0, 0, 9), qdWinCol(h), Col()
// back to column 3 (the tab itself): panned to 0
qdLeft(h)
? ScreenRow(0, 0, 9), qdWinCol(h), Col()
// down two lines in a window of two rows: it scrolls by one
qdDown(h, 2)
? ScreenRow(0, 0, 9)
? ScreenRow(1, 0, 9)
? Row(), Col(), qdWinRow(h)
qdDestroy(h)
