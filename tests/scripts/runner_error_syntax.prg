* A syntax error ends the run with status 2, after the lines before it.
? "before"
? SetColor("GR/B") )
? "not reached"
