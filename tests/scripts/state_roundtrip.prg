* A memo's state saved in a string and restored: the cursor, the block and
* the window come back; the text never comes from the state.
h := qdCreate(0, 0, 2, 19, "alpha beta" + Chr(13) + Chr(10) + "gamma delta" + Chr(13) + Chr(10) + "epsilon zeta" + Chr(13) + Chr(10) + "eta theta", 100, 10)
? qdSearch(h, "beta")
qdBlockOn(h)
? qdSearch(h, "delta")
s := qdSaveMemo(h)
// 166 bytes; the cursor at offset 10, the block's anchor at offset 108
? Len(s), Bin2I(SubStr(s, 11, 2)), Bin2I(SubStr(s, 109, 2))
// the line table's address and the buffer's handle are saved as zeros
? SubStr(s, 29, 4), SubStr(s, 35, 2)
qdBlockOff(h)
? qdSearch(h, "theta")
? qdLinePos(h), qdColPos(h), qdIsBlock(h)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
? ScreenRow(2, 0, 19)
// back where it was saved: line 2, column 7, the block from "beta" on
? qdRestMemo(h, s)
? qdLinePos(h), qdColPos(h), qdIsBlock(h), qdGetMarkedText(h)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
? ScreenRow(2, 0, 19)
? Row(), Col()
// into a memo of another size and place: the window moves with the state
g := qdCreate(10, 30, 12, 60, "a shorter one" + Chr(13) + Chr(10) + "of two lines", 40, 5)
? qdRestMemo(g, s)
? qdLinePos(g), qdColPos(g), qdBuffSize(g), qdMaxLines(g), qdGetText(g)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
? Row(), Col()
// a cursor beyond the other memo's text is refused and nothing changes
k := qdCreate(20, 0, 20, 19, "tiny", 40, 5)
? qdRestMemo(k, s), qdLinePos(k), qdColPos(k), ScreenRow(20, 0, 19)
qdDestroy(k)
qdDestroy(g)
qdDestroy(h)
