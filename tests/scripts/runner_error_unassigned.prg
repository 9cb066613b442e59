* Using a variable that was never assigned; ? prints nothing of the line.
a := 1
? a
? a, b
? "not reached"
