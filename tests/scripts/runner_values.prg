* How ? writes each kind of value: as a Clipper expression giving it back.
? NIL, .T., .F., .t., .f.
? 0, -0, 7, -1, 65500, 3.5, -0.25, .5, 007
// integral numbers print in full up to 1e15, then in the shortest form
? 999999999999999, 1000000000000000, 10000000000000000, 123456789012345678
? 0.1 + 0.2, 1.1 - 1, 100000000000000.5, 0.000001
? "", "abc", 'single', "it's", 'say "hi"', '"'
? "ab" + Chr(13) + Chr(10) + "cd", Chr(0), Chr(31) + " ~" + Chr(127), Chr(255) + Chr(128)
? {}, {1, "x", NIL}, {{}, {1, {2}}, .T.}
?
? "blank line above", Len(Space(3))
