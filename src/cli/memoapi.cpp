#include "cli/memoapi.h"

#include <cmath>

namespace qadrel::cli {

Value op(std::string_view name, std::vector<Value> args) { return call(name, std::move(args)); }

Value num(double n) { return Value::numeric(n); }

Value str(std::string_view bytes) { return Value::character(bytes); }

Value flag(bool b) { return Value::boolean(b); }

int intOf(const Value& v) {
  if (v.type != Type::Numeric || !std::isfinite(v.number)) return 0;
  return static_cast<int>(v.number);
}

bool boolOf(const Value& v) { return v.type == Type::Logical && v.logical; }

// With a wrap width of its own, the memo gets its text only once the width is
// set: laid out at the window's width, the text could need more lines than
// the memo holds and be cut.
int memoCreate(const Rect& r, std::string_view text, const MemoSettings& settings) {
  bool ownWidth = settings.lineWidth != 0;
  Value handle =
      op("qdCreate", {num(r.top), num(r.left), num(r.bottom), num(r.right), str(ownWidth ? "" : text),
                      num(settings.buffSize), num(settings.maxLines), flag(false), str(settings.colours)});
  if (handle.type != Type::Numeric || handle.number < 0) return -1;
  op("qdSetUndo", {handle, num(settings.undoLimit)});
  if (ownWidth) {
    op("qdSetLineWidth", {handle, num(settings.lineWidth)});
    op("qdSetText", {handle, str(text)});
  }
  if (settings.eofMark >= 0) op("qdSetEOFMark", {handle, num(settings.eofMark)});
  op("qdDispEnd", {handle});
  return intOf(handle);
}

void memoDestroy(int handle) {
  if (handle >= 0) op("qdDestroy", {num(handle)});
}

Rect memoWindow(int handle) {
  Value h = num(handle);
  return {intOf(op("qdSetTop", {h})), intOf(op("qdSetLeft", {h})), intOf(op("qdSetBottom", {h})),
          intOf(op("qdSetRight", {h}))};
}

// Each edge is set in the order that keeps top <= bottom and left <= right on
// the way; display is held back so that the memo is drawn once, at the end.
void memoPlace(int handle, const Rect& r) {
  Value h = num(handle);
  Rect old = memoWindow(handle);
  op("qdDispBegin", {h});
  if (r.top > old.bottom) {
    op("qdSetBottom", {h, num(r.bottom)});
    op("qdSetTop", {h, num(r.top)});
  } else {
    op("qdSetTop", {h, num(r.top)});
    op("qdSetBottom", {h, num(r.bottom)});
  }
  if (r.left > old.right) {
    op("qdSetRight", {h, num(r.right)});
    op("qdSetLeft", {h, num(r.left)});
  } else {
    op("qdSetLeft", {h, num(r.left)});
    op("qdSetRight", {h, num(r.right)});
  }
  op("qdDispEnd", {h});
}

// Setting an edge to the value it has redraws the whole window.
void memoRepaint(int handle) {
  Value h = num(handle);
  op("qdSetTop", {h, op("qdSetTop", {h})});
}

std::string memoText(int handle) { return op("qdGetText", {num(handle)}).text; }

std::string memoState(int handle) { return op("qdSaveMemo", {num(handle)}).text; }

unsigned memoCursor(int handle) { return stateField(memoState(handle), kStateCursor); }

unsigned stateField(std::string_view state, size_t offset) {
  if (offset + 1 >= state.size()) return kFreeSlot;
  return static_cast<uint8_t>(state[offset]) | static_cast<unsigned>(static_cast<uint8_t>(state[offset + 1]))
                                                   << 8;
}

namespace {

void setStateField(std::string& state, size_t offset, unsigned value) {
  if (offset + 1 >= state.size()) return;
  state[offset] = static_cast<char>(value & 0xFF);
  state[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

}  // namespace

bool placeMarks(int handle, unsigned cursor, int anchor, int type) {
  std::string state = memoState(handle);
  setStateField(state, kStateCursor, cursor);
  if (anchor >= 0) {
    setStateField(state, kStateAnchor, static_cast<unsigned>(anchor));
    setStateField(state, kStateAnchorType, static_cast<unsigned>(type));
  }
  return intOf(op("qdRestMemo", {num(handle), str(state)})) == 0;
}

bool shiftHeld() { return boolOf(op("qdIsShift")); }

bool ctrlHeld() { return boolOf(op("qdIsCtrl")); }

bool altHeld() { return boolOf(op("qdIsAlt")); }

}  // namespace qadrel::cli
