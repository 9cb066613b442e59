* What a new memo shows: its text normalised and cut to the buffer and the
* line limit, in the colours of its colour argument.
// lone LFs and CRs become line ends; soft returns become blanks
h := qdCreate(0, 0, 3, 19, "one" + Chr(10) + "two" + Chr(13) + "three" + Chr(141) + Chr(10) + "four", 100, 10)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
? ScreenRow(2, 0, 19)
? ScreenRow(3, 0, 19)
? Row(), Col()
qdDestroy(h)
// a text longer than the buffer is cut at its size
h := qdCreate(0, 0, 3, 19, "abcdefghij", 6, 10)
? ScreenRow(0, 0, 19)
qdDestroy(h)
// then cut to the line limit, with the line end of the last kept line
h := qdCreate(0, 0, 3, 19, "a" + Chr(13) + Chr(10) + "b" + Chr(13) + Chr(10) + "c", 100, 2)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
? ScreenRow(2, 0, 19)
qdDestroy(h)
// a buffer that ends in the middle of a line end keeps its CR
h := qdCreate(0, 0, 3, 19, "ab" + Chr(10) + "cd", 3, 10)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
qdDestroy(h)
// NUL bytes are ordinary characters
h := qdCreate(0, 0, 0, 9, "a" + Chr(0) + "b", 100, 10)
? ScreenRow(0, 0, 9)
qdDestroy(h)
// a one-column window wraps at width 0: nothing but line ends fits, so the text goes
h := qdCreate(10, 0, 12, 0, "abc", 100, 10)
? ScreenRow(10, 0, 2), ScreenRow(11, 0, 2)
qdDestroy(h)
// a window of a single cell
h := qdCreate(5, 5, 5, 5, "", 100, 10)
? ScreenRow(5, 4, 6), Row(), Col()
qdDestroy(h)
// colours: text colour before the first comma, block colour after it; the
// rest of a five-part setting is ignored
h := qdCreate(0, 0, 1, 9, "abc", 100, 10, , "W+/B,N/W,,,R+/B")
? ScreenColor(0, 0), ScreenColor(0, 9), ScreenColor(1, 5), qdSetColor(h, 1), qdSetColor(h, 2)
qdDestroy(h)
// no comma: the block colour is all zero; no colours at all: both are
h := qdCreate(0, 0, 1, 9, "abc", 100, 10, , "gr+/b")
? ScreenColor(0, 0), qdSetColor(h, 1), qdSetColor(h, 2)
qdDestroy(h)
h := qdCreate(0, 0, 1, 9, "abc", 100, 10, , "")
? ScreenColor(0, 0), qdSetColor(h, 1), qdSetColor(h, 2)
qdDestroy(h)
// without a colour argument the memo takes the application's colour setting
SetColor("BG/N,W+/R")
h := qdCreate(0, 0, 1, 9, "abc", 100, 10)
? ScreenColor(0, 0), qdSetColor(h, 1), qdSetColor(h, 2)
qdDestroy(h)
