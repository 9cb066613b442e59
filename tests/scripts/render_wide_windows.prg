* Windows wider than the 32,768 columns a window column can name: the cursor
* pans as it would in a window of 32,768 columns and stays inside the window,
* wherever its edges lie. What the screen shows of it matches the cursor.
SetMode(4, 20)
// 32,778 columns from column -10: the line's last blank, at column 32,999,
// pans the window to 235 and the cursor rests on window column 32,764
h := qdCreate(0, -10, 1, 32767, Space(33000) + "x", 65500, 10)
qdEnd(h)
? "wide, end:", qdWinCol(h), qdColPos(h), Row(), Col()
qdHome(h)
? "wide, home:", qdWinCol(h), qdColPos(h), Row(), Col()
qdDestroy(h)
// 60,001 columns and a line of 40,001: the end of the text is past what a
// window column names, so the window pans; qdColPos is the 16-bit sum
h := qdCreate(0, -30000, 1, 30000, Space(40000) + "x", 65500, 10)
qdEnd(h)
? "60001 columns, end:", qdWinCol(h), qdColPos(h), Row(), Col()
qdDestroy(h)
// exactly 32,768 columns: the cursor reaches the last of them unpanned
h := qdCreate(0, -32768, 1, -1, Replicate(".", 32767), 65500, 10)
qdEnd(h)
? "32768 columns, end:", qdWinCol(h), qdColPos(h), Row(), Col()
qdDestroy(h)
// the screen shows window cells 32,760 on: the cursor at the end of a text
// of 40,000 bytes is drawn on its end-of-text mark, and moving left within
// the panned window keeps the pan
h := qdCreate(0, -32760, 1, 32767, Replicate(".", 39990) + "0123456789", 65500, 10)
qdEnd(h)
? "on screen, end:", ScreenRow(0), qdWinCol(h), Row(), Col()
qdLeft(h, 3)
? "on screen, left 3:", ScreenRow(0), qdWinCol(h), Row(), Col()
qdDestroy(h)
// a window widened by its edge setters, with the cursor beyond the last pan
// step a narrow window reaches (cell 19 of 20): the widened window shows it
// on cell 234 without panning
h := qdCreate(0, 0, 1, 19, Space(33000) + "x", 65500, 10)
qdEnd(h)
? "narrow, end:", qdWinCol(h), Col()
qdSetLeft(h, -32768)
? "widened left:", qdWinCol(h), qdColPos(h), Col()
qdSetRight(h, 32767)
? "widened right:", qdWinCol(h), qdColPos(h), Col()
qdDestroy(h)
