* Creation refused: the argument template, the window's order, the buffer size
* and the line limit. Each error names QDCREATE; a refused template or window
* gives NIL, a refused size or limit -1, and no refusal takes a handle.
// the template: the text must be a string, the display flag a logical
? qdCreate(0, 0, 4, 19)
? qdCreate(0, 0, 4, 19, 5, 100, 10)
? qdCreate(0, 0, 4, 19, "x", 100, 10, "yes")
? qdCreate(0, 0, 4, 19, "x", "100", 10)
// the window: top above bottom, left before right; order is tested first
? qdCreate(5, 0, 4, 19, "x", 100, 10)
? qdCreate(0, 20, 4, 19, "x", 100, 10)
? qdCreate(-1, 0, -2, 19, "x", 0, 0)
// the buffer size: 1 to 65500, at its full value
? qdCreate(0, 0, 4, 19, "x", 0, 10)
? qdCreate(0, 0, 4, 19, "x", 65501, 10)
? qdCreate(0, 0, 4, 19, "x", 70000, 10)
? qdCreate(0, 0, 4, 19, "x", -1, 10)
// the line limit: 1 to 32765
? qdCreate(0, 0, 4, 19, "x", 100, 0)
? qdCreate(0, 0, 4, 19, "x", 100, 32766)
? qdCreate(0, 0, 4, 19, "x", 100, -5)
? qdErrCode(), qdErrOp()
// nothing was drawn and no handle was taken
? ScreenRow(0, 0, 19)
h := qdCreate(0, 0, 4, 19, "x", 65500, 32765)
? h, ScreenRow(0, 0, 19)
// a successful creation leaves the last error as it was
? qdErrCode(), qdErrOp()
// destroy: its template and its handle
? qdDestroy()
? qdDestroy(h + 1)
? qdDestroy(h)
? qdDestroy(h)
? qdDestroy(-1), qdDestroy(256)
