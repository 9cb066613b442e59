// The editor's view of the library: its operations called by name through the
// application API, as a Clipper program calls them, with a few helpers that
// combine them (create with settings, move a window, repaint one).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qadrel/qadrel.h"

namespace qadrel::cli {

// A window on the screen, edges inclusive.
struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool operator==(const Rect&) const = default;
  int height() const { return bottom - top + 1; }
  int width() const { return right - left + 1; }
};

// Calls the library's operation name with args; its result (NIL when it set none).
Value op(std::string_view name, std::vector<Value> args = {});
Value num(double n);
Value str(std::string_view bytes);
Value flag(bool b);
int intOf(const Value& v);    // 0 unless numeric
bool boolOf(const Value& v);  // false unless logical and true

// How a new memo is set up.
struct MemoSettings {
  int buffSize = 1;
  int maxLines = 1;
  std::string colours;  // text and block colours, e.g. "W/B,N/W"
  int lineWidth = 0;    // wrap width; 0 wraps at the window's width
  int eofMark = -1;     // the end-of-text mark's byte; -1 keeps the library's
  int undoLimit = 0;    // bytes its undo history may hold; 0 keeps none
};

// Creates a memo in r with text and settings, drawn once when it is ready;
// its handle, or -1 when the library refused it.
int memoCreate(const Rect& r, std::string_view text, const MemoSettings& settings);
void memoDestroy(int handle);
Rect memoWindow(int handle);
// Moves and resizes the memo's window to r with one redraw.
void memoPlace(int handle, const Rect& r);
// Redraws the memo's whole window.
void memoRepaint(int handle);
std::string memoText(int handle);
// The memo's 166-byte state string (qdSaveMemo).
std::string memoState(int handle);
// The memo's cursor, as a byte offset into its text.
unsigned memoCursor(int handle);
// A 16-bit field of a state string at offset, unsigned.
unsigned stateField(std::string_view state, size_t offset);

// Puts the memo's cursor at the byte offset cursor and the block's anchor at
// anchor with type (anchor -1: the block stays as it is), through its state
// string; false when the memo refused the offsets.
bool placeMarks(int handle, unsigned cursor, int anchor, int type);

// Offsets of the state-string fields the editor reads.
enum : size_t {
  kStateCursor = 10,
  kStateInsert = 40,
  kStateBookmarks = 44,
  kStateAnchor = 108,
  kStateAnchorType = 124,
};
constexpr int kBookmarkSlots = 32;
constexpr unsigned kFreeSlot = 0xFFFF;

// The modifier keys held with the last key, as the library's key tests see them.
bool shiftHeld();
bool ctrlHeld();
bool altHeld();

}  // namespace qadrel::cli
