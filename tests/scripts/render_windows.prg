* Windows anywhere in the coordinate range: a memo shows exactly what its cells
* on the screen hold, and nothing of it lands outside the screen.
SetMode(6, 20)
t := "....L0:abcdefghijklmnopqrstuvwxyz" + Chr(13) + Chr(10)
t := t + "....L1:abcdefghijklmnopqrstuvwxyz" + Chr(13) + Chr(10)
t := t + "....L2:abcdefghijklmnopqrstuvwxyz" + Chr(13) + Chr(10)
t := t + "....L3:abcdefghijklmnopqrstuvwxyz" + Chr(13) + Chr(10)
t := t + "....L4:abcdefghijklmnopqrstuvwxyz" + Chr(13) + Chr(10)
t := t + "....L5:abcdefghijklmnopqrstuvwxyz"
// top-left corner above and left of the screen: screen row 0 is window row 3
// and screen column 0 window column 4 (each line starts with four dots);
// rows below the text are blank
h := qdCreate(-3, -4, 30000, 30000, t, 1000, 100)
? ScreenRow(0)
? ScreenRow(1)
? ScreenRow(2)
? ScreenRow(3)
? ScreenRow(4)
? ScreenRow(5)
? Row(), Col(), qdWinRow(h), qdWinCol(h)
qdDestroy(h)
// a hundred rows and columns off: rows 100 and 101 of the window on top
Scroll()
h := qdCreate(-100, -100, 30000, 30000, Replicate(Replicate("0123456789", 12) + Chr(13) + Chr(10), 102), 20000, 200)
? ScreenRow(0)
? ScreenRow(1)
? ScreenRow(2)
? ScreenRow(5)
? Row(), Col()
qdDestroy(h)
// the largest window there is
h := qdCreate(-32768, -32768, 32767, 32767, "all of it", 100, 10)
? ScreenRow(0), qdWinRow(h), qdWinCol(h)
qdDestroy(h)
// windows beside the screen draw nothing
Scroll()
DispOutAt(0, 0, "keep")
a := qdCreate(6, 0, 9, 10, "below", 100, 10)
b := qdCreate(0, 20, 3, 30, "right", 100, 10)
c := qdCreate(-5, 0, -1, 10, "above", 100, 10)
d := qdCreate(0, -11, 5, -1, "left", 100, 10)
? ScreenRow(0)
? ScreenRow(1)
? ScreenRow(5)
qdDestroy(a)
qdDestroy(b)
qdDestroy(c)
qdDestroy(d)
// half on the screen: the visible cells only
h := qdCreate(4, 15, 7, 24, "abcdefgh" + Chr(13) + Chr(10) + "ijklmnop", 100, 10)
? ScreenRow(4)
? ScreenRow(5)
qdDestroy(h)
