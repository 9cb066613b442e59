* Searching forward from the cursor and backward from the byte before it,
* with and without regard to case.
h := qdCreate(0, 0, 0, 19, "Hello hello", 100, 10)
? qdSearch(h, "hello"), qdColPos(h)
// a match at the cursor is found again
? qdSearch(h, "hello", .T., .F.), qdColPos(h)
// backward passes the match at the cursor; only case-blind finds "Hello"
? qdSearch(h, "hello", .F.), qdColPos(h)
? qdSearch(h, "hello", .F., .F.), qdColPos(h), Row(), Col()
// bytes above 127 compare exactly in either mode
g := qdCreate(2, 0, 2, 19, "x" + Chr(228) + "y" + Chr(196), 100, 10)
? qdSearch(g, Chr(196), .T., .F.), qdColPos(g)
qdDestroy(g)
// nothing to find: an empty pattern, a one-byte text, too little text left
? qdSearch(h, "")
g := qdCreate(2, 0, 2, 19, "a", 100, 10)
? qdSearch(g, "a")
qdDestroy(g)
? qdSearch(h, "hello!"), qdColPos(h)
// a match on the line feed of a line end puts the cursor on its CR
g := qdCreate(2, 0, 3, 19, "ab" + Chr(13) + Chr(10) + "cd", 100, 10)
? qdSearch(g, Chr(10) + "cd"), qdLinePos(g), qdColPos(g), Row(), Col()
? qdSearch(g, "b" + Chr(13), .F.), qdLinePos(g), qdColPos(g)
? qdSearch(g, "B" + Chr(13) + Chr(10) + "C", .T., .F.), qdLinePos(g), qdColPos(g)
qdDestroy(g)
// argument errors
? qdSearch(h)
? qdSearch(h, "x", 1)
? qdSearch(h + 1, "x")
qdDestroy(h)
