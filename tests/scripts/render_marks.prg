* The marks a memo draws: the end-of-text mark, the carriage-return mark in
* the cell of a line end (the line feed is never drawn), blank tab cells.
// an empty text: the end-of-text mark in the top-left cell, blank rows below
DispOutAt(0, 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")
DispOutAt(1, 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")
DispOutAt(2, 0, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx")
h := qdCreate(0, 0, 2, 9, "", 100, 10)
? ScreenRow(0, 0, 11)
? ScreenRow(1, 0, 11)
? ScreenRow(2, 0, 11)
? Row(), Col()
qdDestroy(h)
Scroll()
// a tab at column 0 fills cells 0 to 2 (its mark, by default a blank, in
// cell 0); the next character is drawn in cell 3; tab stops at 3, 7, 11
h := qdCreate(0, 0, 0, 19, Chr(9) + "a" + Chr(9) + "bcd" + Chr(9) + "e", 100, 10)
? ScreenRow(0, 0, 19)
qdDestroy(h)
// a hard line end shows the carriage-return mark (a blank) after the line's
// last character; a text ending in a line end has an empty last line with the
// end-of-text mark at its column 0
Scroll()
DispOutAt(1, 0, "xxxxxxxxxxxx")
h := qdCreate(0, 0, 2, 9, "ab" + Chr(13) + Chr(10) + "c" + Chr(13) + Chr(10), 100, 10)
? ScreenRow(0, 0, 11)
? ScreenRow(1, 0, 11)
? ScreenRow(2, 0, 11)
? Row(), Col()
qdDestroy(h)
// a last line as wide as the window leaves no cell for the end-of-text mark,
// and nothing is written right of the window
Scroll()
DispOutAt(0, 0, "xxxxxxxxxxxx")
h := qdCreate(0, 0, 0, 9, "abcdefghij", 100, 10)
? qdSetLineWidth(h, 10)
? ScreenRow(0, 0, 11)
qdDestroy(h)
// qdSetEOFMark: the mark before the call, as a one-character string
h := qdCreate(0, 0, 0, 9, "abc", 100, 10)
? ScreenRow(0, 0, 9)
? qdSetEOFMark(h, 254), ScreenRow(0, 0, 9)
? qdSetEOFMark(h, Chr(250)), ScreenRow(0, 0, 9)
? qdSetEOFMark(h, "xyz"), ScreenRow(0, 0, 9)
? qdSetEOFMark(h, 256 + 65), ScreenRow(0, 0, 9)
// the empty string makes the mark 0, which comes back as ""
? qdSetEOFMark(h, ""), ScreenRow(0, 0, 9)
? qdSetEOFMark(h, "*"), qdSetEOFMark(h)
// no new mark (or one of another type): nothing changes, nothing is drawn
DispOutAt(0, 0, "----------")
? qdSetEOFMark(h), qdSetEOFMark(h, NIL), qdSetEOFMark(h, .T.), ScreenRow(0, 0, 9)
? qdSetEOFMark(h, 4), ScreenRow(0, 0, 9)
// errors
? qdSetEOFMark()
? qdSetEOFMark("h")
? qdSetEOFMark(h + 1, "x")
qdDestroy(h)
