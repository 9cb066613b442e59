// Creating memos from host arguments and taking them apart again.
#pragma once

#include <cstdint>

struct Memo;

// Host operation QDCREATE, template "N,N,N,N,C,N,N,.L,C": returns the new
// memo's handle, -1 when it cannot be made, NIL when the arguments are refused.
void qdCreate();
// Host operation QDDESTROY, template "N": frees the memo and its handle.
void qdDestroy(Memo& memo);

// Frees the text buffer and the line table of a record; a locked buffer is an
// internal fault.
void memoRelease(Memo& memo);
