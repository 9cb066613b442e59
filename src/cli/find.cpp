// Find and replace in the editor's text: the dialog, find again, replace the
// next match, replace them all, and replace asking at each match.
//
// A search inside the block looks, as the library does, from the block's
// start (forward) or end (backward), and moves the cursor's end of the block
// onto the match. A block of whole lines reaches from the start of its first
// line whatever its anchor, so the search would find a match there again and
// again: before searching, such a block becomes a plain block of the same
// bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "cli/find.h"
#include "cli/session.h"
#include "term/keys.h"
#include "term/terminal.h"

namespace qadrel::cli {

namespace {

using namespace term;  // the INKEY codes

constexpr int kDialogWidth = 76;  // the widest the dialog gets
constexpr int kSearchHeight = 7;  // find, replace, options, the keys, the frame
constexpr int kFieldColumn = 11;  // where the find and replace fields start in their box
constexpr int kBlockPlain = 0;    // a block type that typing does not replace; its end is exclusive

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

bool searchesBlock(const Session& s) { return s.search.inBlock && blockMarked(s); }

// The block's bytes, [start, end), as the library reckons its extent.
struct Span {
  unsigned start = 0, end = 0;
};

Span blockSpan(const Session& s) {
  Value h = num(s.main);
  std::string state = memoState(s.main);
  unsigned cursor = stateField(state, kStateCursor), anchor = stateField(state, kStateAnchor);
  unsigned length = static_cast<unsigned>(intOf(op("qdBlockSize", {h})));
  unsigned start = std::min(cursor, anchor);
  if (stateField(state, kStateAnchorType) == kBlockLines) {
    placeMarks(s.main, start, static_cast<int>(anchor), kBlockLines);
    op("qdHome", {h});
    start = memoCursor(s.main);
    placeMarks(s.main, cursor, static_cast<int>(anchor), kBlockLines);
  }
  return {start, start + length};
}

// Keeps the block's ends where a search inside it needs them: the cursor at
// the block's start for a forward search, at its end for a backward one. A
// block of whole lines becomes a plain block of its bytes.
void orderBlockEnds(const Session& s) {
  if (!searchesBlock(s)) return;
  std::string state = memoState(s.main);
  if (stateField(state, kStateAnchorType) == kBlockLines) {
    Span span = blockSpan(s);
    unsigned from = s.search.forward ? span.start : span.end, to = s.search.forward ? span.end : span.start;
    placeMarks(s.main, from, static_cast<int>(to), kBlockPlain);
    return;
  }
  bool cursorFirst = stateField(state, kStateCursor) < stateField(state, kStateAnchor);
  if (cursorFirst != s.search.forward) op("qdBlockSwap", {num(s.main)});
}

bool findFrom(const Session& s) {
  return boolOf(op("qdSearch", {num(s.main), str(s.search.find), flag(s.search.forward),
                                flag(s.search.matchCase), flag(s.search.inBlock)}));
}

// Marks the match at the cursor as a block that typing replaces (outside a
// block search, whose block stays the one searched), and remembers where it is.
void markMatch(Session& s) {
  unsigned at = memoCursor(s.main);
  s.search.foundAt = static_cast<int>(at);
  if (s.search.inBlock) return;
  placeMarks(s.main, at, static_cast<int>(at + s.search.find.size()), kBlockReplacing);
  s.block = BlockKind::kShift;
}

// Outside the block, a marked block would be replaced by the first text that
// goes in: it is unmarked first.
void unmarkUnlessSearched(Session& s) {
  if (!s.search.inBlock && blockMarked(s)) unmarkText(s);
}

// Replaces the match at the cursor: the new text goes in before it, then the
// match goes, so that an end of the block just after the match moves with
// the text. The block being searched becomes, for the time being, a block
// that typing does not replace. A forward search goes on after the new text,
// a backward one before it.
bool replaceAtCursor(Session& s) {
  Value h = num(s.main);
  bool block = searchesBlock(s);
  unsigned type = block ? stateField(memoState(s.main), kStateAnchorType) : 0;
  if (block) op("qdBlockOn", {h, num(kBlockPlain)});
  size_t put = static_cast<size_t>(intOf(op("qdInsertText", {h, str(s.search.replace)})));
  bool whole = put == s.search.replace.size();
  if (whole) {
    op("qdDelete", {h, num(static_cast<double>(s.search.find.size()))});
  } else {
    op("qdLeft", {h, num(static_cast<double>(put))});
    op("qdDelete", {h, num(static_cast<double>(put))});
    s.message = "The memo is full: the replacement did not fit";
  }
  if (!s.search.forward && whole) op("qdLeft", {h, num(static_cast<double>(put))});
  if (block) op("qdBlockOn", {h, num(type)});
  s.search.foundAt = -1;
  return whole;
}

// Finds a match from the cursor, the one at the cursor passed over when
// skipCurrent is set; with wrap, a search outside the block that reaches the
// end (or the start) goes on once from the other end, and says so. The cursor
// and the block stay when there is none.
bool findMatch(Session& s, bool skipCurrent, bool wrap) {
  Value h = num(s.main);
  std::string state = memoState(s.main);
  op("qdDispBegin", {h});
  orderBlockEnds(s);
  BlockKind kind = s.block;
  if (!s.search.inBlock && blockMarked(s) && s.block == BlockKind::kShift) unmarkText(s);
  if (skipCurrent && s.search.forward) op("qdRight", {h});
  bool found = findFrom(s);
  if (!found && wrap && !searchesBlock(s)) {
    op(s.search.forward ? "qdGoTop" : "qdGoBottom", {h});
    found = findFrom(s);
    if (found) s.message = s.search.forward ? "Wrapped around to the start" : "Wrapped around to the end";
  }
  if (found) {
    markMatch(s);
  } else {
    op("qdRestMemo", {h, str(state)});
    s.block = kind;
    s.message = "Not found: " + quoted(s.search.find);
  }
  op("qdDispEnd", {h});
  return found;
}

// The match to replace next: the one the last search marked at the cursor
// (a backward search would pass over it), else the next one from the cursor.
bool matchToReplace(Session& s) {
  unsigned at = memoCursor(s.main);
  if (s.search.foundAt == static_cast<int>(at) &&
      matchesAt(memoText(s.main), at, s.search.find, s.search.matchCase)) {
    unmarkUnlessSearched(s);
    return true;
  }
  unmarkUnlessSearched(s);
  orderBlockEnds(s);
  return findFrom(s);
}

// Replaces the match at the cursor, or the next one, and marks the one after
// it, so that the dialog's Alt-N goes from one to the next.
void replaceNext(Session& s) {
  Value h = num(s.main);
  std::string state = memoState(s.main);
  op("qdDispBegin", {h});
  if (!matchToReplace(s)) {
    op("qdRestMemo", {h, str(state)});
    s.message = "Not found: " + quoted(s.search.find);
  } else if (replaceAtCursor(s)) {
    bool more = findMatch(s, false, false);
    s.message = more ? "Replaced: the next match is marked" : "Replaced the last match";
  }
  op("qdDispEnd", {h});
}

// A bookmark at the byte offset at (the cursor goes there); its slot, or -1 when all are in use.
int bookmarkAt(const Session& s, unsigned at) {
  placeMarks(s.main, at, -1, 0);
  return intOf(op("qdSetBookmark", {num(s.main)}));
}

// Where the bookmark in slot has moved to; it is freed.
unsigned takeBookmark(const Session& s, int slot) {
  op("qdGotoBookmark", {num(s.main), num(slot)});
  op("qdFreeBookmark", {num(s.main), num(slot)});
  return memoCursor(s.main);
}

// The later end of a block of type over the bytes [start, end): end itself
// where the type's end is exclusive, else its last byte (never the LF of a
// CR LF pair).
unsigned laterEnd(const Session& s, unsigned start, unsigned end, unsigned type) {
  if (type == kBlockPlain || type == kBlockReplacing || end <= start) return end;
  unsigned last = end - 1;
  std::string text = memoText(s.main);
  if (last > start && text[last] == '\n' && text[last - 1] == '\r') --last;
  return last;
}

// Replaces every match of the block, each once: the block becomes a plain
// block of its bytes with the cursor at its start, and each replacement moves
// its start on past the new text. Its two ends, kept in bookmarks (which
// follow the text as the anchor does), then take back their places and the
// block its type. Returns the number of replacements.
int replaceAllInBlock(Session& s) {
  std::string state = memoState(s.main);
  unsigned type = stateField(state, kStateAnchorType);
  unsigned cursor = stateField(state, kStateCursor), anchor = stateField(state, kStateAnchor);
  Span span = blockSpan(s);
  int ends[2] = {bookmarkAt(s, cursor), bookmarkAt(s, anchor)};
  placeMarks(s.main, span.start, static_cast<int>(span.end), kBlockPlain);
  int count = 0;
  while (count < kTextBuffer && findFrom(s) && replaceAtCursor(s)) ++count;
  unsigned last = laterEnd(s, span.start, stateField(memoState(s.main), kStateAnchor), type);
  bool cursorFirst = cursor < anchor;
  // Without two free bookmarks the ends are the changed span's.
  cursor = cursorFirst ? span.start : last;
  anchor = cursorFirst ? last : span.start;
  if (ends[0] >= 0) cursor = takeBookmark(s, ends[0]);
  if (ends[1] >= 0) anchor = takeBookmark(s, ends[1]);
  placeMarks(s.main, cursor, static_cast<int>(anchor), static_cast<int>(type));
  return count;
}

// Replaces every match of the whole text from its start; the cursor ends where it was.
int replaceAllInText(Session& s) {
  Value h = num(s.main);
  unmarkUnlessSearched(s);
  int mark = intOf(op("qdSetBookmark", {h}));
  op("qdGoTop", {h});
  int count = 0;
  while (count < kTextBuffer && findFrom(s) && replaceAtCursor(s)) ++count;
  if (mark >= 0) {
    op("qdGotoBookmark", {h, num(mark)});
    op("qdFreeBookmark", {h, num(mark)});
  }
  return count;
}

void reportReplaced(Session& s, int count) {
  if (!s.message.empty()) return;
  s.message =
      "Replaced " + quoted(s.search.find) + ": " + std::to_string(count) + (count == 1 ? " time" : " times");
}

void replaceAll(Session& s) {
  Value h = num(s.main);
  op("qdDispBegin", {h});
  undoGroupBegin(s.main);  // every replacement in one step of the history
  bool forward = s.search.forward;
  s.search.forward = true;
  int count = searchesBlock(s) ? replaceAllInBlock(s) : replaceAllInText(s);
  s.search.forward = forward;
  undoGroupEnd(s.main);
  op("qdDispEnd", {h});
  reportReplaced(s, count);
}

// Goes from match to match, forward or backward from the cursor, asking at
// each whether to replace it: yes, no, all the rest, or quit.
void replaceAsking(Session& s) {
  int count = 0;
  bool all = false;
  unmarkUnlessSearched(s);
  for (bool skip = false; findMatch(s, skip, false);) {
    int row = memoWindow(s.main).top + intOf(op("qdWinRow", {num(s.main)}));  // the match's, left in view
    int answer =
        all ? 'Y' : ask(s, "Replace this match?", "Y yes   N no   A all the rest   Q quit", "YNAQ", row);
    if (answer == 'Q' || answer == kInkeyEsc) break;
    all = all || answer == 'A';
    if (answer == 'N') {
      skip = true;
      continue;
    }
    unmarkUnlessSearched(s);
    if (!replaceAtCursor(s)) break;
    ++count;
    skip = false;
  }
  if (!blockMarked(s)) s.block = BlockKind::kNone;
  if (s.block == BlockKind::kShift && !s.search.inBlock) unmarkText(s);
  if (s.message.starts_with("Not found")) s.message.clear();
  reportReplaced(s, count);
}

std::string optionsText(const SearchSettings& search) {
  return std::string("Alt-C case: ") + (search.matchCase ? "match" : "ignore") +
         "   Alt-D direction: " + (search.forward ? "forward" : "backward") +
         "   Alt-B in block: " + (search.inBlock ? "yes" : "no");
}

enum class SearchAction { kCancel, kFind, kReplaceAll, kReplaceAsking };

// The dialog's memos: the box, the find and replace fields, the options line.
struct SearchBox {
  Box box;
  int fields[2] = {-1, -1};
  int options = -1;
  int current = 0;  // the field typed into
};

SearchBox openSearchBox(Session& s) {
  Rect area = textArea();
  int width = std::min(area.width(), kDialogWidth);
  SearchBox d;
  d.box = openBox(
      s, kSearchHeight, width, "Find and replace",
      {" Find:", " Replace:", "", "", " Enter find  Alt-N replace next  Alt-A ask at each  Alt-R all  Esc"});
  const Rect& r = d.box.rect;
  d.fields[0] = openField(s, r.top + 1, r.left + kFieldColumn, r.right - 2, s.search.find);
  d.fields[1] = openField(s, r.top + 2, r.left + kFieldColumn, r.right - 2, s.search.replace);
  MemoSettings settings{255, 1, kBoxColours, kWideLines, kSpaceMark};
  d.options = memoCreate({r.top + 3, r.left + 2, r.top + 3, r.right - 2}, optionsText(s.search), settings);
  s.overlays.push_back(d.options);
  focusOn(s, d.fields[0], kCursorInsert);
  return d;
}

// Takes the fields' texts into the settings; false (with a message) when there is nothing to find.
bool takeFields(Session& s, const SearchBox& d) {
  s.search.find = memoText(d.fields[0]);
  s.search.replace = memoText(d.fields[1]);
  if (!s.search.find.empty()) return true;
  s.message = "Nothing to find";
  return false;
}

// Alt-N inside the dialog: the text changes under it, the dialog stays.
void replaceFromDialog(Session& s, const SearchBox& d) {
  if (!takeFields(s, d)) return;
  if (!s.doc.readOnly.empty()) {
    s.message = "Read-only: " + s.doc.readOnly;
    return;
  }
  s.searched = true;
  replaceNext(s);
  repaintAll(s);
}

// The dialog's keys: false when a key ends it with action.
bool searchKey(Session& s, int key, SearchBox& d, SearchAction& action) {
  switch (key) {
    case kInkeyEsc: action = SearchAction::kCancel; return false;
    case kInkeyEnter: action = SearchAction::kFind; return false;
    case kAltR: action = SearchAction::kReplaceAll; return false;
    case kAltA: action = SearchAction::kReplaceAsking; return false;
    case kAltN: replaceFromDialog(s, d); return true;
    case kInkeyTab:
    case kInkeyShiftTab:
    case kInkeyUp:
    case kInkeyDown:
      d.current = 1 - d.current;
      focusOn(s, d.fields[d.current], kCursorInsert);
      return true;
    case kAltC: s.search.matchCase = !s.search.matchCase; break;
    case kAltD: s.search.forward = !s.search.forward; break;
    case kAltB: s.search.inBlock = !s.search.inBlock; break;
    default: fieldKey(s, d.fields[d.current], key); return true;
  }
  op("qdSetText", {num(d.options), str(optionsText(s.search))});
  return true;
}

}  // namespace

bool matchesAt(std::string_view text, size_t at, std::string_view pattern, bool matchCase) {
  if (pattern.empty() || at > text.size() || text.size() - at < pattern.size()) return false;
  auto fold = [matchCase](unsigned char c) {
    return !matchCase && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  };
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (fold(static_cast<unsigned char>(text[at + i])) != fold(static_cast<unsigned char>(pattern[i])))
      return false;
  }
  return true;
}

void searchDialog(Session& s) {
  SearchBox d = openSearchBox(s);
  SearchAction action = SearchAction::kCancel;
  modalLoop(s, "Find and replace: Tab goes to the other field",
            [&](int key) { return searchKey(s, key, d, action); });
  bool filled = takeFields(s, d);  // kept for the next time, even when cancelled
  if (action == SearchAction::kCancel) s.message.clear();
  closeDialog(s, {d.options, d.fields[1], d.fields[0], d.box.handle});
  if (action == SearchAction::kCancel || !filled) return;
  s.searched = true;
  if (action != SearchAction::kFind && !s.doc.readOnly.empty()) {
    s.message = "Read-only: " + s.doc.readOnly;
  } else if (action == SearchAction::kFind) {
    findMatch(s, true, true);
  } else if (action == SearchAction::kReplaceAll) {
    replaceAll(s);
  } else {
    replaceAsking(s);
  }
}

void searchAgain(Session& s) {
  if (!s.searched) {
    searchDialog(s);
  } else {
    findMatch(s, true, true);
  }
}

}  // namespace qadrel::cli
