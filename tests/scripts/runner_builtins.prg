* The string and number built-ins, with Clipper's edge cases.
// Chr takes n modulo 256 (fractions cut); Asc of "" is 0
? Chr(65), Chr(321), Chr(-1), Chr(66.9), Asc("A"), Asc(Chr(200) + "x"), Asc("")
? Len(""), Len("abc" + Chr(0)), Len({}), Len({{1, 2}, 3})
// Space and Replicate give "" for n <= 0
? Space(3), Space(0), Space(-2), Replicate("ab", 3), Replicate("ab", 0), Replicate("", 5), Replicate("x", -1)
// SubStr: start 0 acts as 1, a negative start counts from the end,
// a count beyond the end is cut, a negative count gives ""
? SubStr("hello", 2), SubStr("hello", 2, 3), SubStr("hello", 0, 2), SubStr("hello", 1, 0)
? SubStr("hello", -3), SubStr("hello", -3, 2), SubStr("hello", -9), SubStr("hello", -9, 2)
? SubStr("hello", 5), SubStr("hello", 6), SubStr("hello", 4, 99), SubStr("hello", 2, -1), SubStr("", 1)
// I2Bin writes two bytes little-endian; Bin2I reads them signed, Bin2W unsigned
? I2Bin(0), I2Bin(258), I2Bin(-1), I2Bin(65536 + 65), I2Bin(32767)
? Bin2I(I2Bin(-2)), Bin2W(I2Bin(-2)), Bin2I(Chr(0) + Chr(128)), Bin2W("A"), Bin2I(""), Bin2I("AB" + "CD")
// MemoRead gives "" for a file it cannot read; MemoWrit writes exactly the bytes
? MemoRead("no such file.txt"), MemoRead("."), SubStr(MemoRead("runner_builtins.prg"), 3, 10)
? MemoWrit("/nonexistent-folder/x.txt", "x")
f := "/tmp/qadrel-runner-builtins.txt"
? MemoWrit(f, "one" + Chr(13) + Chr(10) + Chr(0) + "two"), MemoRead(f)
? MemoWrit(f, ""), MemoRead(f)
