* + joins strings or adds numbers; any other mix is a script error.
? 1 + 2, "a" + "b"
? "a" - "b"
