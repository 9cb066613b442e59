* A refused wrap width lays the text out again at the old width, which by
* then follows a window narrowed with qdSetRight; a key refused for lack of
* room also lays the whole text out.
h := qdCreate(0, 0, 4, 19, "aaaa bbbb cccc dddd", 100, 10)
? qdSetRight(h, 6), qdLineCount(h)
? qdSetLineWidth(h, -1), qdLineCount(h)
qdDestroy(h)
h := qdCreate(0, 0, 4, 19, "aaaa bbbb cccc dddd", 19, 10)
? qdSetRight(h, 6), qdLineCount(h)
? qdApplyKey(h, 88), qdLineCount(h), qdTextLen(h)
qdDestroy(h)
