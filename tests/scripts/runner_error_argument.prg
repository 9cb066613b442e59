* A built-in given an argument of the wrong type.
? Len("abc")
? Len(5)
