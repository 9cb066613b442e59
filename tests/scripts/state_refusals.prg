* States restore refuses: wrong lengths and impossible windows and tab widths
* raise errors; a state whose text would need more lines than the memo allows
* is refused with -1 (the text is never cut to fit a view setting).
h := qdCreate(0, 0, 2, 19, "one two three" + Chr(13) + Chr(10) + "four five", 100, 3)
? qdSearch(h, "five")
s := qdSaveMemo(h)
? qdRestMemo(h, SubStr(s, 1, 165))
? qdRestMemo(h, s + Chr(0))
? qdRestMemo(h, 166)
// tab width 0 (offset 42) and pan step 0 (offset 142)
? qdRestMemo(h, SubStr(s, 1, 42) + I2Bin(0) + SubStr(s, 45))
? qdRestMemo(h, SubStr(s, 1, 142) + I2Bin(0) + SubStr(s, 145))
// top 5 below bottom 4, left 30 beyond right 19
? qdRestMemo(h, SubStr(s, 1, 2) + I2Bin(5) + SubStr(s, 5, 2) + I2Bin(4) + SubStr(s, 9))
? qdRestMemo(h, I2Bin(30) + SubStr(s, 3))
// wrap width 3 needs more than 3 lines: refused, text and lines as they were
? qdRestMemo(h, SubStr(s, 1, 8) + I2Bin(3) + SubStr(s, 11))
? qdLineCount(h), qdLinePos(h), qdColPos(h), qdGetText(h)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
// wrap width 9 fits in 3 lines and is taken
? qdRestMemo(h, SubStr(s, 1, 8) + I2Bin(9) + SubStr(s, 11))
? qdLineCount(h), qdLinePos(h), qdColPos(h)
? ScreenRow(0, 0, 19)
? ScreenRow(1, 0, 19)
? ScreenRow(2, 0, 19)
qdDestroy(h)
