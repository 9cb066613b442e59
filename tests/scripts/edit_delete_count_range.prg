// A deletion count is read as a 16-bit number: counts beyond 32767 delete
// 32767 bytes, counts below -32768 are negative like any other.
h := qdCreate(0, 0, 3, 19, Replicate("a", 40000), 65000, 30000)
qdDelete(h, 40000)
? qdTextLen(h), qdColPos(h)
qdDelete(h, -40000)
? qdTextLen(h), qdErrCode(), qdErrOp()
qdDelete(h, 100000)
? qdTextLen(h)
qdDelete(h, 7233)
? qdTextLen(h)
qdDestroy(h)
