* Handles: the lowest free slot, reused once its memo is destroyed.
a := qdCreate(0, 0, 0, 9, "a", 100, 10)
b := qdCreate(1, 0, 1, 9, "b", 100, 10)
c := qdCreate(2, 0, 2, 9, "c", 100, 10)
? a, b, c
qdDestroy(b)
// the destroyed handle names no memo until a creation reuses its slot
? qdSetEOFMark(b)
d := qdCreate(3, 0, 3, 9, "d", 100, 10)
? d, qdGetText(d), qdGetText(b)
qdDestroy(d)
? qdCreate(4, 0, 4, 9, "e", 100, 10)
// the others are untouched
? qdGetText(a), qdGetText(c)
qdDestroy(a)
qdDestroy(c)
// b's slot now holds the memo created last
qdDestroy(b)
? qdGetText(b)
