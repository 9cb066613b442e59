* The screen, colour, cursor and keyboard-flag built-ins.
// 25 x 80 at start, the cursor at 0,0, shape 1
? MaxRow(), MaxCol(), Row(), Col(), SetCursor()
? SetCursor(0), SetCursor(), SetCursor(1)
? SetColor(), SetColor("W+/B,GR+/R"), SetColor(NIL), SetColor()
// DispOutAt writes in the first colour of SetColor() or in its own, and
// never moves the cursor
? DispOutAt(2, 3, "Hello"), Row(), Col()
? ScreenRow(2, 0, 9), ScreenColor(2, 3), ScreenColor(2, 7), ScreenColor(2, 8)
DispOutAt(3, 0, "abc", "N/W,W/N")
? ScreenRow(3, 0, 3), ScreenColor(3, 2), ScreenColor(3, 3)
// output is clipped to the screen
DispOutAt(4, 77, "12345")
DispOutAt(-1, 0, "gone")
? ScreenRow(4, 75), ScreenRow(4, 78, 99), ScreenRow(25), ScreenRow(4, 5, 4)
? Len(ScreenRow(0)), ScreenRow(2, 3), ScreenRow(2, , 4)
// Scroll clears the screen in the first colour of SetColor()
SetColor("GR/B")
? Scroll(), ScreenRow(2, 0, 9), ScreenColor(2, 3), ScreenColor(24, 79)
// SetMode resizes and clears the screen
? SetMode(10, 20), MaxRow(), MaxCol(), Len(ScreenRow(9)), ScreenRow(10), ScreenColor(9, 19)
// ShiftState: the flags before the call, set when a number is given
? ShiftState(), ShiftState(4), ShiftState(), ShiftState(8 + 2 + 1), ShiftState(NIL), ShiftState(256)
? ShiftState()
