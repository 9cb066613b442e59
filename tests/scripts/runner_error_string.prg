* A string literal must end on its own line.
? "ok"

? "unterminated
"
