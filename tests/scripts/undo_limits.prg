// The history's size limit: the default, a smaller limit that drops the
// oldest steps, switching it off, a refused undo and the errors.
h := qdCreate(0, 0, 3, 19, "", 2000, 2)
? "default limit", qdSetUndo(h, 800)
typed := qdInsertText(h, "one ") + qdInsertText(h, "two ") + qdInsertText(h, "three ") + qdInsertText(h, "four ")
? "four steps, three kept", qdUndo(h), qdUndo(h), qdUndo(h), qdUndo(h), qdGetText(h)
? "off", qdSetUndo(h, 0), qdRedo(h), qdGetText(h)
qdApplyKey(h, 88)
? "nothing recorded", qdUndo(h), qdGetText(h)
? "on again", qdSetUndo(h, 65536)
// a step that no longer fits the line limit is refused and stays
qdSetText(h, "aaaa bbbb cccc")
qdGoto(h, 1, 6)
qdDelWordRight(h)
? "narrowed", qdSetLineWidth(h, 5), qdGetText(h), qdLineCount(h)
? "undo refused", qdUndo(h), qdGetText(h)
? "widened", qdSetLineWidth(h, 0), qdUndo(h), qdGetText(h)
// errors
? "no limit", qdSetUndo(h), qdErrCode(), qdErrOp()
? "negative", qdSetUndo(h, -1), qdErrCode(), qdSetUndo(h, "10"), qdErrCode()
? "no memo", qdUndo(77), qdErrCode(), qdErrOp(), qdRedo(), qdErrCode(), qdErrOp()
? "limit unchanged", qdSetUndo(h, 100)
qdDestroy(h)
