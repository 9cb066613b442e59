* Searching inside the marked block: only matches that lie wholly in it.
h := qdCreate(0, 0, 0, 19, "one two xone two", 100, 10)
? qdSearch(h, "x"), qdColPos(h)
qdBlockOn(h)
// the cursor back to the start: the block is "one two "
? qdSearch(h, "one", .F.), qdColPos(h), qdGetMarkedText(h)
? qdSearch(h, "two", .T., .T., .T.), qdColPos(h), qdGetMarkedText(h)
// ending exactly at the block's end is inside it; one byte more is not
? qdSearch(h, "two ", .T., .T., .T.), qdColPos(h)
? qdSearch(h, "two x", .T., .T., .T.), qdColPos(h)
? qdSearch(h, "one", .T., .T., .T.), qdColPos(h)
// backward inside the block runs from its end down, not from the cursor
? qdSearch(h, "O", .F., .F., .T.), qdColPos(h)
// with the anchor at or before the cursor a forward search inside it fails
qdBlockOff(h)
qdBlockOn(h)
? qdSearch(h, "two", .T., .T., .T.), qdColPos(h)
qdDestroy(h)
