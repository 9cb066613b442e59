* Lines may end in CR LF, and the last needs no line end.
? "a"
  x := 1   

? x, "b"