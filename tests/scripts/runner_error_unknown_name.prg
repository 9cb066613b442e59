* A called name that is neither a built-in nor an operation ends the run.
? "before"
? SetColor("GR/B"), qdNoSuchOperation(1)
? "not reached"
