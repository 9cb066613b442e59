#include "edit/history.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "display/render.h"
#include "edit/keys.h"
#include "edit/splice.h"
#include "host/frame.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/layout.h"
#include "memo/memo.h"
#include "nav/lines.h"

namespace {

constexpr uint32_t kFirstWorkArea = 1024;  // bytes of a new history's work area
constexpr uint32_t kHandOver = 4096;       // a tail this large gives its work area to the list
constexpr int kLocalPieces = 16;           // piece offsets kept on the stack when replaying

// The head of a step's record; its pieces follow it in the same block, each
// a PieceHead and the bytes it removed. The bytes that took their place stay
// in the text until undo takes the step back, which first copies them after
// each piece's removed bytes (captured), for redo.
struct Step {
  Step* prev;           // older step, or null
  Step* next;           // newer step, or null
  uint32_t bytes;       // the whole record with the inserted bytes: its cost against the limit
  uint32_t cap;         // bytes of the block that holds it
  uint32_t id;          // serial number
  uint32_t pieces;      // pieces that follow
  uint32_t inserted;    // bytes the pieces inserted
  uint32_t captured;    // 1 once the inserted bytes follow the removed ones
  MarkSnapshot before;  // as the step found them
  MarkSnapshot after;   // as the step left them
};

// One stretch a step replaced: at pos, removed old bytes gave way to
// inserted new ones.
struct PieceHead {
  uint16_t pos;       // offset of the stretch
  uint16_t removed;   // old bytes, which follow the head
  uint16_t inserted;  // new bytes, which follow the old ones once captured
};

}  // namespace

struct History {
  uint32_t limit;        // most bytes the steps may hold; 0 is off
  uint32_t frozen;       // bytes of the steps in the list
  Step* oldest;          // list of steps, oldest first; null when empty
  Step* newest;          // newest step of the list
  Step* done;            // newest step of the list not undone; null when none
  uint8_t* work;         // work area: the step being recorded, or the tail
  Step* spare;           // a large dropped step's block, kept to serve as the next large work area
  uint32_t workCap;      // bytes the work area holds
  uint32_t workLen;      // bytes of it in use
  bool tail;             // the work area holds the newest done step, outside the list
  StepKind tailKind;     // kind of call that made the tail
  int16_t tailInsert;    // insert mode of the tail's last key
  int16_t tailKey;       // the tail's last key
  uint32_t tailRedraws;  // nRedraws when the tail's last key was done
  uint32_t tailPieceAt;  // offset of the tail's last piece in the work area
  int depth;             // historyBegin calls not yet ended
  bool ahead;            // a removal reported ahead: its report from the removal itself is ignored
  uint16_t aheadPos;     // where it starts
  uint16_t aheadCount;   // bytes it removes
  bool open;             // the outermost historyBegin opened a step
  bool touched;          // the open step has seen a change
  bool merging;          // the open step adds to the tail
  bool overflow;         // the open step outgrew the limit: nothing of it is kept
  bool pieceOpen;        // the last piece may still grow
  StepKind kind;         // kind of the open step
  int16_t key;           // key of the open step
  uint32_t pieceAt;      // offset of the open piece's head in the work area
  PieceHead piece;  // the open piece: its removed bytes are in the work area, the inserted ones in the text
  uint32_t stepInserted;  // bytes the open step's closed pieces inserted
  MarkSnapshot before;    // marks when the open step began
  uint32_t nextId;        // serial number of the next step
  uint32_t changes;       // steps recorded and keys merged so far
};

namespace {

Step* workStep(const History& h) { return reinterpret_cast<Step*>(h.work); }

PieceHead pieceAt(const uint8_t* at) {
  PieceHead p;
  std::memcpy(&p, at, sizeof p);
  return p;
}

// Bytes of a piece in a record, with its inserted bytes or without them.
uint32_t pieceBytes(const PieceHead& p, bool captured) {
  return sizeof(PieceHead) + p.removed + (captured ? p.inserted : 0);
}

uint32_t usedBytes(const History& h) { return h.frozen + (h.tail ? workStep(h)->bytes : 0); }

// A block for a work area of at least cap bytes: the spare when it is large
// enough, else a new one; cap comes back as the block's size.
uint8_t* workBlock(History& h, uint32_t& cap) {
  if (h.spare == nullptr || h.spare->cap < cap) return static_cast<uint8_t*>(hostAlloc(cap));
  uint8_t* block = reinterpret_cast<uint8_t*>(h.spare);
  cap = h.spare->cap;
  h.spare = nullptr;
  return block;
}

// Makes room for count more bytes in the work area, which grows by doubling.
void workRoom(History& h, uint32_t count) {
  if (h.workLen + count <= h.workCap) return;
  uint32_t cap = std::max(h.workCap * 2, h.workLen + count);
  uint8_t* grown = workBlock(h, cap);
  std::memcpy(grown, h.work, h.workLen);
  hostFree(h.work);
  h.work = grown;
  h.workCap = cap;
}

// A dropped step's block: kept as the spare when it is large (so that a
// history full of large steps allocates nothing as it goes on), else freed.
void retire(History& h, Step* s) {
  if (s->cap < kHandOver || (h.spare != nullptr && h.spare->cap >= s->cap)) {
    hostFree(s);
    return;
  }
  hostFree(h.spare);
  h.spare = s;
}

void unlink(History& h, Step* s) {
  (s->prev ? s->prev->next : h.oldest) = s->next;
  (s->next ? s->next->prev : h.newest) = s->prev;
  if (h.done == s) h.done = s->prev;
  h.frozen -= s->bytes;
  retire(h, s);
}

// Moves the tail from the work area into a block of its own at the end of
// the list. A large tail that fills most of the work area takes the area
// itself, and a new one is made, so that a large step is not copied again.
void freezeTail(History& h) {
  if (!h.tail) return;
  Step* s = nullptr;
  if (h.workLen >= kHandOver && h.workLen >= h.workCap - h.workCap / 4) {
    s = workStep(h);
    s->cap = h.workCap;
    uint32_t cap = kFirstWorkArea;
    h.work = workBlock(h, cap);
    h.workCap = cap;
  } else {
    s = static_cast<Step*>(hostAlloc(h.workLen));
    std::memcpy(s, h.work, h.workLen);
    s->cap = h.workLen;
  }
  s->prev = h.newest;
  s->next = nullptr;
  (h.newest ? h.newest->next : h.oldest) = s;
  h.newest = s;
  h.done = s;
  h.frozen += s->bytes;
  h.tail = false;
  h.workLen = 0;
}

// Drops the steps undo has taken back.
void dropUndone(History& h) {
  Step* first = h.done ? h.done->next : h.oldest;
  while (first != nullptr) {
    Step* next = first->next;
    unlink(h, first);
    first = next;
  }
}

void dropAll(History& h) {
  while (h.oldest != nullptr) unlink(h, h.oldest);
  h.tail = false;
  h.workLen = 0;
}

// Drops the oldest steps until the rest fit the limit; a tail larger than the
// limit by itself leaves the history empty.
void fitLimit(History& h) {
  while (usedBytes(h) > h.limit && h.oldest != nullptr) unlink(h, h.oldest);
  if (usedBytes(h) > h.limit) dropAll(h);
}

// A step that outgrows the limit while it is recorded keeps nothing.
bool overflows(History& h, uint32_t count) {
  if (h.overflow) return true;
  const uint32_t pending = h.stepInserted + (h.pieceOpen ? h.piece.inserted : 0);
  if (static_cast<uint64_t>(h.workLen) + count + pending <= h.limit) return false;
  h.overflow = true;
  h.pieceOpen = false;
  h.workLen = 0;
  return true;
}

// The open piece's head goes into the work area, before its removed bytes.
void closePiece(History& h) {
  if (!h.pieceOpen || overflows(h, 0)) return;
  h.pieceOpen = false;
  std::memcpy(h.work + h.pieceAt, &h.piece, sizeof h.piece);
  h.stepInserted += h.piece.inserted;
  h.tailPieceAt = h.pieceAt;
  ++workStep(h)->pieces;
}

void openPiece(History& h, const uint8_t* text, uint16_t pos, uint16_t removed, uint16_t inserted) {
  if (overflows(h, sizeof(PieceHead) + removed)) return;
  workRoom(h, sizeof(PieceHead) + removed);
  h.pieceAt = h.workLen;
  h.piece = {pos, removed, inserted};
  std::memcpy(h.work + h.workLen + sizeof(PieceHead), text + pos, removed);
  h.workLen += sizeof(PieceHead) + removed;
  h.pieceOpen = true;
}

// The tail's last piece, the last bytes of the work area, opens again so
// that its removed bytes can grow.
void reopenTail(History& h) {
  h.tail = false;
  h.pieceAt = h.tailPieceAt;
  h.piece = pieceAt(h.work + h.pieceAt);
  h.stepInserted = workStep(h)->inserted - h.piece.inserted;
  --workStep(h)->pieces;
  h.pieceOpen = true;
}

// The first change of an open step: it adds to the tail, or it starts a new
// record in the work area (the tail, if any, moving into the list first).
// Undone steps stay until the step turns out to change something.
void touch(History& h) {
  if (h.touched) return;
  h.touched = true;
  if (h.merging) {
    reopenTail(h);
    return;
  }
  freezeTail(h);
  h.workLen = 0;
  h.stepInserted = 0;
  if (overflows(h, sizeof(Step))) return;
  workRoom(h, sizeof(Step));
  Step* s = workStep(h);
  *s = Step{};
  s->before = h.before;
  h.workLen = sizeof(Step);
}

bool recording(const Memo& memo) {
  const History* h = memo.pHistory;
  return h != nullptr && h->depth > 0 && h->open;
}

bool isBlank(int16_t key) { return key == kSpace || key == kTab; }

// Consecutive typed keys merge while each is typed where the previous one
// left the cursor, in the same insert mode, with nothing drawn in between
// (every cursor placement and every other change redraws); Enter, a key
// that replaces a block and a blank after a non-blank start a new step.
bool mergesWithTail(const Memo& memo, const History& h, int16_t key) {
  if (!h.tail || h.tailKind != StepKind::kTyping || workStep(h)->pieces == 0) return false;
  if (memo.lInsert != h.tailInsert || memo.nRedraws != h.tailRedraws) return false;
  if (memo.nCursorPos != workStep(h)->after.cursor) return false;
  if (key == kKeyEnter || (isBlank(key) && !isBlank(h.tailKey))) return false;
  const int16_t type = memo.aAnchorType[0];
  return memo.aAnchorPos[0] == kNoPos || (type != kBlockReplace && type != kBlockReplaceIncl);
}

// Whether the record in the work area changed the text: a piece that put
// other bytes than it removed in place. (Of pieces that overlap, a later one
// may have changed what an earlier one put there; the step then counts as a
// change, which at worst records one that undo finds nothing to do for.)
bool changesText(const History& h, const uint8_t* text) {
  const uint8_t* at = h.work + sizeof(Step);
  for (uint32_t i = 0; i < workStep(h)->pieces; ++i) {
    const PieceHead p = pieceAt(at);
    if (p.removed != p.inserted || std::memcmp(at + sizeof p, text + p.pos, p.removed) != 0) return true;
    at += pieceBytes(p, false);
  }
  return false;
}

// Ends the open step: a new one that changed nothing is forgotten; one that
// changed something drops the undone steps and becomes the tail.
void closeStep(Memo& memo, History& h) {
  closePiece(h);
  if (h.overflow) {
    dropAll(h);
    return;
  }
  Step* s = workStep(h);
  s->after = takeSnapshot(memo);
  if (!h.merging) {
    const uint8_t* text = static_cast<const uint8_t*>(vmLock(memo.hText));
    const bool changed = !sameSnapshot(s->before, s->after) || changesText(h, text);
    vmUnlock(memo.hText);
    if (!changed) {
      h.workLen = 0;
      return;
    }
    dropUndone(h);
    s->id = ++h.nextId;
    h.tailKind = h.kind;
  }
  s->inserted = h.stepInserted;
  s->bytes = h.workLen + h.stepInserted;
  ++h.changes;
  h.tail = true;
  h.tailInsert = memo.lInsert;
  h.tailKey = h.key;
  h.tailRedraws = memo.nRedraws;
  fitLimit(h);
}

// Offsets of a step's pieces from its start, in order: as the record holds
// them (captured or not), and as they lie once captured.
void pieceOffsets(const Step* s, uint32_t* offsets, uint32_t* capturedOffsets) {
  uint32_t at = sizeof(Step);
  uint32_t whole = sizeof(Step);
  for (uint32_t i = 0; i < s->pieces; ++i) {
    offsets[i] = at;
    capturedOffsets[i] = whole;
    const PieceHead p = pieceAt(reinterpret_cast<const uint8_t*>(s) + at);
    at += pieceBytes(p, s->captured != 0);
    whole += pieceBytes(p, true);
  }
}

// Whether the pieces, applied in the given direction from the text length
// len, each find their stretch inside the text and the result fits the buffer.
bool piecesFit(const Memo& memo, const Step* s, const uint32_t* offsets, bool forward) {
  int32_t len = memo.nTextLen;
  for (uint32_t n = 0; n < s->pieces; ++n) {
    const uint32_t i = forward ? n : s->pieces - 1 - n;
    const PieceHead p = pieceAt(reinterpret_cast<const uint8_t*>(s) + offsets[i]);
    const uint16_t out = forward ? p.removed : p.inserted;
    const uint16_t in = forward ? p.inserted : p.removed;
    if (p.pos + out > len) return false;
    len += in - out;
    if (len > memo.nBuffSize) return false;
  }
  return true;
}

// Splices the pieces in: forward puts the new bytes in place of the old (the
// step is captured), backward the old in place of the new, last piece first.
// Going backward into a capture, each piece and the bytes it inserted, as
// the text holds them just before they go, are copied to its place there.
void applyPieces(Memo& memo, uint8_t* text, const Step* s, const uint32_t* offsets, bool forward,
                 uint8_t* capture = nullptr, const uint32_t* captureOffsets = nullptr) {
  for (uint32_t n = 0; n < s->pieces; ++n) {
    const uint32_t i = forward ? n : s->pieces - 1 - n;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(s) + offsets[i];
    const PieceHead p = pieceAt(at);
    const uint8_t* old = at + sizeof p;
    if (forward) {
      spliceText(memo, p.removed, p.inserted, text, old + p.removed, p.pos);
      continue;
    }
    if (capture != nullptr) {
      uint8_t* to = capture + captureOffsets[i];
      std::memcpy(to, at, sizeof p + p.removed);
      std::memcpy(to + sizeof p + p.removed, text + p.pos, p.inserted);
    }
    spliceText(memo, p.inserted, p.removed, text, old, p.pos);
  }
}

// Puts the captured copy of step s in its place in the list.
Step* replaceStep(History& h, Step* s, uint8_t* capture) {
  Step* c = reinterpret_cast<Step*>(capture);
  std::memcpy(c, s, sizeof(Step));
  c->captured = 1;
  c->cap = s->bytes;
  (c->prev ? c->prev->next : h.oldest) = c;
  (c->next ? c->next->prev : h.newest) = c;
  if (h.done == s) h.done = c;
  hostFree(s);
  return c;
}

// Takes a step back (forward false) or does it again. The text changes
// first; when it would not fit the line limit it changes back and the memo
// stays as it was. Otherwise the marks and the scroll position of that side
// come back, and the memo is laid out and drawn as after any cursor placement.
// The first undo of a step captures the bytes it inserted (the step's block
// is replaced by a larger one), so s may change.
bool replay(Memo& memo, History& h, Step*& s, bool forward) {
  uint32_t local[2 * kLocalPieces];
  uint32_t* offsets =
      s->pieces <= kLocalPieces ? local : static_cast<uint32_t*>(hostAlloc(2 * s->pieces * sizeof(uint32_t)));
  uint32_t* capturedOffsets = offsets + s->pieces;
  pieceOffsets(s, offsets, capturedOffsets);
  bool done = piecesFit(memo, s, offsets, forward);
  if (done) {
    uint8_t* text = static_cast<uint8_t*>(vmLock(memo.hText));
    const int16_t changed = memo.lChanged;
    const int16_t stale = memo.lStaleLines;
    const int16_t repaint = memo.lRedrawAll;
    uint8_t* capture = s->captured ? nullptr : static_cast<uint8_t*>(hostAlloc(s->bytes));
    applyPieces(memo, text, s, offsets, forward, capture, capturedOffsets);
    if (capture != nullptr) {
      s = replaceStep(h, s, capture);
      std::copy(capturedOffsets, capturedOffsets + s->pieces, offsets);
    }
    if (layout(memo, text, 0) > memo.nMaxLines + 1u) {
      applyPieces(memo, text, s, offsets, !forward);
      memo.lChanged = changed;
      memo.lStaleLines = stale;
      layoutUnchanged(memo, text);
      if (stale) scrollToCursor(memo, text);
      memo.lRedrawAll = repaint;  // the same lines as before: nothing to repaint
      done = false;
    } else {
      putBack(memo, forward ? s->after : s->before);
      memo.lKeepRow = 0;
      memo.lChanged = 1;
      memo.lRedrawAll = 1;
      memoRedraw(memo);
      trackerUpdate(memo);
    }
    vmUnlock(memo.hText);
  }
  if (offsets != local) hostFree(offsets);
  return done;
}

}  // namespace

History* historyNew() {
  History* h = static_cast<History*>(hostAlloc(sizeof(History)));
  *h = History{};
  h->limit = kDefaultUndoLimit;
  h->work = static_cast<uint8_t*>(hostAlloc(kFirstWorkArea));
  h->workCap = kFirstWorkArea;
  return h;
}

void historyFree(History* history) {
  if (history == nullptr) return;
  dropAll(*history);
  hostFree(history->spare);
  hostFree(history->work);
  hostFree(history);
}

void historyBegin(Memo& memo, StepKind kind, int16_t key) {
  History* h = memo.pHistory;
  if (h == nullptr || h->depth++ > 0) return;
  h->open = h->limit > 0;
  if (!h->open) return;
  h->touched = false;
  h->overflow = false;
  h->ahead = false;
  h->pieceOpen = false;
  h->kind = kind;
  h->key = key;
  h->merging = kind == StepKind::kTyping && mergesWithTail(memo, *h, key);
  if (!h->merging) h->before = takeSnapshot(memo);
}

void historyEnd(Memo& memo) {
  History* h = memo.pHistory;
  if (h == nullptr || h->depth == 0 || --h->depth > 0) return;
  const bool touched = h->open && h->touched;
  h->open = false;
  if (touched) closeStep(memo, *h);
}

namespace {

// A removal that reaches into the open piece's new bytes takes them out of
// it; one that starts at its end or inside it and goes on past the end adds
// the old bytes beyond to what the piece removed. Any other starts a piece;
// then the removed bytes in the work area come back, else null.
const uint8_t* noteRemove(History& h, const uint8_t* text, uint16_t pos, uint16_t count) {
  touch(h);
  if (h.overflow) return nullptr;
  const uint32_t end = h.piece.pos + h.piece.inserted;
  if (h.pieceOpen && pos >= h.piece.pos && pos <= end) {
    const uint16_t inside = static_cast<uint16_t>(std::min<uint32_t>(count, end - pos));
    const uint16_t beyond = static_cast<uint16_t>(count - inside);
    h.piece.inserted = static_cast<uint16_t>(h.piece.inserted - inside);
    if (beyond == 0 || overflows(h, beyond)) return nullptr;
    workRoom(h, beyond);
    std::memcpy(h.work + h.workLen, text + pos + inside, beyond);
    h.workLen += beyond;
    h.piece.removed = static_cast<uint16_t>(h.piece.removed + beyond);
    return nullptr;
  }
  closePiece(h);
  openPiece(h, text, pos, count, 0);
  return h.pieceOpen && !h.overflow ? h.work + h.pieceAt + sizeof(PieceHead) : nullptr;
}

}  // namespace

void historyNoteRemove(Memo& memo, const uint8_t* text, uint16_t pos, uint16_t count) {
  if (!recording(memo) || count == 0) return;  // no change of the text, no step
  History& h = *memo.pHistory;
  if (h.ahead && pos == h.aheadPos && count == h.aheadCount) {
    h.ahead = false;
    return;
  }
  noteRemove(h, text, pos, count);
}

const uint8_t* historyNoteRemoveAhead(Memo& memo, const uint8_t* text, uint16_t pos, uint16_t count) {
  if (!recording(memo) || count == 0 || pos + count > memo.nTextLen) return nullptr;
  History& h = *memo.pHistory;
  const uint8_t* kept = noteRemove(h, text, pos, count);
  h.ahead = true;
  h.aheadPos = pos;
  h.aheadCount = count;
  return kept;
}

void historyExpect(Memo& memo, uint32_t count) {
  if (!recording(memo) || count == 0) return;
  History& h = *memo.pHistory;
  touch(h);
  overflows(h, count);
}

void historyNoteInsert(Memo& memo, const uint8_t* text, uint16_t pos, uint16_t count) {
  if (!recording(memo) || count == 0) return;  // no change of the text, no step
  History& h = *memo.pHistory;
  touch(h);
  if (h.overflow) return;
  if (h.pieceOpen && pos >= h.piece.pos && pos <= h.piece.pos + h.piece.inserted) {
    h.piece.inserted = static_cast<uint16_t>(h.piece.inserted + count);
    overflows(h, 0);
    return;
  }
  closePiece(h);
  openPiece(h, text, pos, 0, count);
}

bool undoStep(Memo& memo) {
  History* h = memo.pHistory;
  if (h == nullptr || h->depth > 0) return false;
  freezeTail(*h);
  Step* s = h->done;
  if (s == nullptr || !replay(memo, *h, s, false)) return false;
  h->done = s->prev;
  return true;
}

bool redoStep(Memo& memo) {
  History* h = memo.pHistory;
  if (h == nullptr || h->depth > 0) return false;
  Step* s = h->done != nullptr ? h->done->next : h->oldest;
  if (h->tail || s == nullptr || !replay(memo, *h, s, true)) return false;
  h->done = s;
  return true;
}

uint32_t historyLimit(const Memo& memo) { return memo.pHistory ? memo.pHistory->limit : 0; }

void historySetLimit(Memo& memo, uint32_t limit) {
  History* h = memo.pHistory;
  if (h == nullptr) return;
  h->limit = limit;
  fitLimit(*h);
  if (limit == 0) {
    hostFree(h->spare);
    h->spare = nullptr;
  }
}

uint32_t historyBytes(const Memo& memo) { return memo.pHistory ? usedBytes(*memo.pHistory) : 0; }

uint32_t historyUndoId(const Memo& memo) {
  const History* h = memo.pHistory;
  if (h == nullptr) return 0;
  if (h->tail) return reinterpret_cast<const Step*>(h->work)->id;
  return h->done ? h->done->id : 0;
}

uint32_t historyRedoId(const Memo& memo) {
  const History* h = memo.pHistory;
  if (h == nullptr || h->tail) return 0;
  const Step* s = h->done ? h->done->next : h->oldest;
  return s ? s->id : 0;
}

uint32_t historyChanges(const Memo& memo) { return memo.pHistory ? memo.pHistory->changes : 0; }

void qdUndo(Memo& memo) { hostReturnLogical(undoStep(memo)); }

void qdRedo(Memo& memo) { hostReturnLogical(redoStep(memo)); }

void qdSetUndo(Memo& memo) {
  const int32_t limit = hostArgLong(2);
  if (limit < 0) {
    raiseError(kErrArgument, currentOperation());
    return;
  }
  hostReturnLong(static_cast<int32_t>(historyLimit(memo)));
  historySetLimit(memo, static_cast<uint32_t>(limit));
}
