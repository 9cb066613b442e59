* Lines, comments, names and expressions.
   * a comment line may be indented
? "code" // a comment after a statement
? "and" && another kind
? "// and && inside a string stay", '&&'

	?	"tabs count as blanks"   
x := 1
X := x + 1          // names ignore case
_under_1 := "u"
? x, X, _under_1
? 10 - 3 - 2, 1 - -1, -(2 + 3), - - 4, +5
? "ab" + "cd" + "", ((("deep")))
Len("expression statement: value dropped")
qdErrCode()
? Len("abc")     , LEN("abc"), lEn({1, 2})
// called names are cut to ten characters
? ScreenColo(0, 0), SCREENCOLOR(0, 0), ScreenColorWhatever(0, 0)
// empty arguments pass NIL; @ passes a variable by reference
? SubStr("abcdef", 3, ), SubStr("abcdef", 3)
s := "hello"
? Len(@s), SubStr(@s, 2, 2)
? {1, {2, 3}}, Len({NIL, NIL, {}})
?
? qdErrCode(), qdErrOp(), QDERRCODE(), qderrop(1, , 3)
