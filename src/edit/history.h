// The memo's history of changes: every call that changes the text is a step
// that undo takes back and redo does again. A step holds the pieces of text
// it replaced (position, the bytes removed, the bytes that took their place,
// which it copies from the text only when undo takes it back) and the cursor,
// anchors, bookmarks and scroll position before and after it.
// The history hangs off the memo record, outside its saved-state image.
//
//   done steps ............ undone steps
//   [oldest] <-> ... <-> [done] <-> ... <-> [newest]
//                           ^ undo takes this one back, redo does the next
//
// The newest done step stays in a reusable work area until another step
// begins, so that consecutive typed keys merge into it without allocating.
#pragma once

#include <cstdint>

struct Memo;
struct History;

constexpr uint32_t kDefaultUndoLimit = 65536;  // bytes a new memo's history may hold

// What kind of call a step comes from: typed keys merge, nothing else does.
enum class StepKind : uint8_t {
  kTyping,  // qdApplyKey
  kOther,   // every other change of the text
};

// A new history with the default limit, and its release with every step.
History* historyNew();
void historyFree(History* history);

// Opens a step before a call changes the text and closes it after; calls
// nest, and only the outermost pair makes a step. A typed key (kTyping, its
// code in key) merges into the newest step when that one holds the keys
// typed just before it (see the rules in history.cpp). A memo without a
// history, or with the history off, records nothing.
void historyBegin(Memo& memo, StepKind kind, int16_t key = 0);
void historyEnd(Memo& memo);

// Every change of the text inside an open step reports itself: count bytes
// about to be removed at pos (still in text), and count bytes just opened at
// pos (their content may be written later in the same call).
void historyNoteRemove(Memo& memo, const uint8_t* text, uint16_t pos, uint16_t count);
// A removal that its caller may have to take back reports itself before it
// is made, as historyNoteRemove would, and its report from the removal
// itself is then ignored. Returns the history's copy of the count bytes at
// pos when the step keeps them as a piece of their own, for the caller to put
// back (valid until the history records more bytes); else null.
const uint8_t* historyNoteRemoveAhead(Memo& memo, const uint8_t* text, uint16_t pos, uint16_t count);
void historyNoteInsert(Memo& memo, const uint8_t* text, uint16_t pos, uint16_t count);
// A call about to remove and insert count bytes in all says so first: when
// that outgrows the limit, the step keeps nothing and copies nothing.
void historyExpect(Memo& memo, uint32_t count);

// Takes the newest done step back, or does the oldest undone step again:
// text, cursor, anchors and block types, bookmarks and scroll position as
// they were before (after) the step; then the lines are laid out, the window
// redrawn and the column tracker updated. False, with nothing changed, when
// there is no such step or the text would not fit the buffer or the line limit.
bool undoStep(Memo& memo);
bool redoStep(Memo& memo);

// The size limit in bytes (0: off), and setting it: 0 empties the history,
// a smaller limit drops the oldest steps until the rest fit.
uint32_t historyLimit(const Memo& memo);
void historySetLimit(Memo& memo, uint32_t limit);

// Bytes the steps hold now, as counted against the limit: the bytes removed
// and inserted, a fixed amount per step and a few bytes per piece.
uint32_t historyBytes(const Memo& memo);
// Serial numbers of the steps that undo and redo would take; 0 for none. A
// step keeps its number while keys merge into it.
uint32_t historyUndoId(const Memo& memo);
uint32_t historyRedoId(const Memo& memo);
// How many times a step was recorded or a key merged into one: tells a call
// that added to the newest step from one that recorded nothing.
uint32_t historyChanges(const Memo& memo);

// Host operations QDUNDO "N" and QDREDO "N" (logical: a step was taken back
// or done again) and QDSETUNDO "N,N" (the limit before the call; a negative
// limit raises 7202 and changes nothing).
void qdUndo(Memo& memo);
void qdRedo(Memo& memo);
void qdSetUndo(Memo& memo);
