// qdUp with a count of 0 keeps the cursor's line but re-seats it at the
// wanted column, so it leaves the end of the text for the last character;
// qdDown with a count of 0 moves nothing.
c := Chr(13) + Chr(10)
h := qdCreate(0, 0, 4, 19, "abc" + c + "abcdefgh" + c + "ab", 1000, 100)
qdGoto(h, 2, 6)
qdDown(h)
? qdLinePos(h), qdColPos(h), qdEOF(h)
qdDown(h, 0)
? qdLinePos(h), qdColPos(h), qdEOF(h)
qdUp(h, 0)
? qdLinePos(h), qdColPos(h), qdEOF(h), Row(), Col()
qdUp(h)
? qdLinePos(h), qdColPos(h)
qdDestroy(h)
