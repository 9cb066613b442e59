* A memo created with display off leaves its window as it was until the
* suspension is lifted; destroying a memo leaves the screen as it is.
DispOutAt(1, 0, "under the window")
DispOutAt(2, 0, "second row")
SetCursor(1)
h := qdCreate(1, 0, 3, 19, "memo" + Chr(13) + Chr(10) + "text", 100, 10, .F.)
? ScreenRow(1, 0, 19)
? ScreenRow(2, 0, 19)
? ScreenRow(3, 0, 19)
? Row(), Col(), QDDISPCOUN(h), qdWinRow(h), qdWinCol(h)
// the one qdDispEnd that lifts it draws the whole window
qdDispEnd(h)
? ScreenRow(1, 0, 19)
? ScreenRow(2, 0, 19)
? ScreenRow(3, 0, 19)
? Row(), Col(), QDDISPCOUN(h), SetCursor()
// display wanted: NIL and .T. draw at once
g := qdCreate(5, 0, 5, 9, "shown", 100, 10, NIL)
k := qdCreate(6, 0, 6, 9, "shown too", 100, 10, .T.)
? ScreenRow(5, 0, 9), ScreenRow(6, 0, 9), QDDISPCOUN(g), QDDISPCOUN(k)
qdDestroy(h)
qdDestroy(g)
qdDestroy(k)
? ScreenRow(1, 0, 19), ScreenRow(5, 0, 9), ScreenRow(6, 0, 9)
