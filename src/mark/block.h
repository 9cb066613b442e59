// Host operations on the marked block and the anchor stack: starting,
// retyping and ending the block, pushing and popping anchors of the host's
// own, and asking for the block's size and bytes.
#pragma once

struct Memo;

// QDBLOCKON "N,.N": starts a block of the given type (0-4, default 0) at the
// cursor, or retypes the active one in place; redraws. NIL.
void qdBlockOn(Memo& memo);
// QDBLOCKOFF "N": pops the top anchor (the previous one, if any, becomes the
// block's anchor); always redraws. NIL.
void qdBlockOff(Memo& memo);
// QDDROPANCH "N,.N": pushes an anchor of the given type (0-4, default 0) at the
// cursor; returns whether it was pushed (false with eight); always redraws.
void qdDropAnchor(Memo& memo);
// QDRAISEANC "N": pops the top anchor and redraws; does nothing on an empty stack. NIL.
void qdRaiseAnchor(Memo& memo);
// QDISBLOCK "N": whether a block is active.
void qdIsBlock(Memo& memo);
// QDBLOCKSIZ "N": the block's length in bytes as an unsigned count; 0 without a block.
void qdBlockSize(Memo& memo);
// QDBLOCKSWA "N": swaps the cursor and the block's anchor, so the cursor jumps
// to the block's other end; does nothing without a block. NIL.
void qdBlockSwap(Memo& memo);
// QDGETMARKE "N": the block's bytes, however many; "" without a block.
void qdGetMarkedText(Memo& memo);
