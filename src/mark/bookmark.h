// Bookmarks: 32 remembered cursor positions per memo that the host sets,
// jumps back to and releases. Edits move them with the text (the splice
// layer's position rules); they are never drawn.
#pragma once

struct Memo;

// QDSETBOOKM "N": stores the cursor in the lowest free slot and returns its
// number (0-31), or -1 when every slot is in use. Draws nothing.
void qdSetBookmark(Memo& memo);
// QDGOTOBOOK "N,N": moves the cursor to the bookmark in slot argument 2 and
// redraws; false, with nothing moved, for a slot outside 0-31, a free slot or
// one that lies beyond the text. The bookmark stays set.
void qdGotoBookmark(Memo& memo);
// QDFREEBOOK "N,N": frees slot argument 2; false when it is outside 0-31 or
// already free. Draws nothing.
void qdFreeBookmark(Memo& memo);
