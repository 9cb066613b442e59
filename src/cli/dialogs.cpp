// The editor's dialogs and modes: boxes with fields, questions, the help page,
// find and replace, the bookmark list and moving the window. Each is made of
// memos laid over the text and has its own key loop.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/filelines.h"
#include "cli/placement.h"
#include "cli/session.h"
#include "term/keys.h"
#include "term/terminal.h"

namespace qadrel::cli {

namespace {

using namespace term;  // the INKEY codes

constexpr int kFieldBuffer = 255;  // bytes a one-line field holds
constexpr int kDialogWidth = 76;   // the widest a dialog box gets
constexpr int kPromptWidth = 60;   // a box asking for a line of text
constexpr int kAskHeight = 4;      // a question, a hint and the frame
constexpr int kPromptHeight = 3;   // a field and the frame
constexpr int kAskMargin = 6;      // the frame and a blank on either side of a question

// Frame pieces: the box-drawing character where the code page has it, else ASCII.
struct Frame {
  char topLeft, topRight, bottomLeft, bottomRight, across, down;
};

// A negative result from byteOf means the code page lacks the glyph, so the ASCII fallback stands
// in; each frame piece is decided by itself.
char frameByte(CodePage page, uint32_t glyph, char fallback) {
  int byte = byteOf(page, glyph);
  return byte < 0 ? fallback : static_cast<char>(byte);
}

Frame frameOf(CodePage page) {
  return {frameByte(page, 0x250C, '+'), frameByte(page, 0x2510, '+'), frameByte(page, 0x2514, '+'),
          frameByte(page, 0x2518, '+'), frameByte(page, 0x2500, '-'), frameByte(page, 0x2502, '|')};
}

// The text of a framed box: the title in the top edge, lines inside (cut or padded).
std::string boxText(CodePage page, int height, int width, std::string_view title,
                    const std::vector<std::string>& lines) {
  Frame f = frameOf(page);
  // Held at 0 or more, since a width of 0 or 1 would otherwise turn into a huge size_t in the
  // resizes below.
  size_t inner = static_cast<size_t>(std::max(width - 2, 0));
  std::string top = std::string(1, f.across) + " " + std::string(title) + " ";
  // One resize both cuts a long title and fills a short one with the edge character: at width 20
  // the inside is 18, and the title "Help" with its edge and blanks takes 7, leaving 11 to fill.
  top.resize(inner, f.across);
  std::string text = f.topLeft + top + f.topRight;
  for (int row = 0; row < height - 2; ++row) {
    // Rows past the end of lines come out blank, and lines past height - 2 are dropped, so the
    // text has exactly height rows.
    std::string line = static_cast<size_t>(row) < lines.size() ? lines[row] : "";
    line.resize(inner, ' ');
    text += "\r\n" + std::string(1, f.down) + line + f.down;
  }
  return text + "\r\n" + f.bottomLeft + std::string(inner, f.across) + f.bottomRight;
}

// Records a new memo in s.overlays, from which closeDialog later takes it. A negative handle is
// passed back unrecorded.
int overlay(Session& s, int handle) {
  if (handle >= 0) s.overlays.push_back(handle);
  return handle;
}

}  // namespace

// Runs onKey for each key until it returns false. The status is redrawn before each wait, so a
// message that onKey sets shows until the loop ends. The message is then cleared, so a caller with
// something to report must set it after this returns.
void modalLoop(Session& s, std::string_view message, const std::function<bool(int key)>& onKey) {
  s.message = message;
  do {
    updateStatus(s);
  } while (onKey(inkey(kWaitForever)));
  s.message.clear();
}

// Clamps the size to the text area, centres the box, then moves it off avoidRow if it would cover
// that row. The box is drawn as one memo holding the frame and lines as text; it does not take the
// focus, which is left to the caller.
Box openBox(Session& s, int height, int width, std::string_view title, const std::vector<std::string>& lines,
            int avoidRow) {
  Rect area = textArea();
  height = std::min(height, area.height());
  width = std::min(width, area.width());
  int top = area.top + (area.height() - height) / 2;
  if (avoidRow >= top && avoidRow < top + height) {
    // Below the row if it fits there, else above. With an area of rows 1 to 23 and a height of 4
    // the centred top is 10; avoidRow 12 gives 13 + 4 = 17, within 24, so the top becomes 13. A
    // box too tall for either side starts at the area's top and may still cover the row.
    top = avoidRow + 1 + height <= area.bottom + 1 ? avoidRow + 1 : std::max(area.top, avoidRow - height);
  }
  int left = area.left + (area.width() - width) / 2;
  Box box;
  box.rect = {top, left, top + height - 1, left + width - 1};
  std::string text = boxText(s.page, height, width, title, lines);
  // The text fills the box to its last column and row, and the memo is given one byte, one line
  // and one column more than that.
  MemoSettings settings{static_cast<int>(text.size()) + 1, height + 1, kBoxColours, width + 1, kSpaceMark};
  box.handle = overlay(s, memoCreate(box.rect, text, settings));
  return box;
}

// Destroys the memos in the order given (callers list the inner one before its box), then returns
// the focus to the text and repaints what they covered. Anything wanted from a memo must be read
// before this call.
void closeDialog(Session& s, const std::vector<int>& memos) {
  for (int handle : memos) {
    memoDestroy(handle);
    s.overlays.erase(std::remove(s.overlays.begin(), s.overlays.end(), handle), s.overlays.end());
  }
  focusOn(s, s.main, textCursorShape(s));
  repaintAll(s);
}

int openField(Session& s, int row, int left, int right, std::string_view text) {
  MemoSettings settings{kFieldBuffer, 1, kFieldColours, kWideLines, kSpaceMark};
  // The right edge is held at left or beyond, so a very narrow box still gives a field one column
  // wide.
  Rect r{row, left, row, std::max(left, right)};
  int field = overlay(s, memoCreate(r, text.substr(0, kFieldBuffer), settings));
  op("qdGoBottom", {num(field)});
  return field;
}

// Returns true when the key was used on the field, false when it means nothing to a field and is
// left to the caller.
bool fieldKey(Session& s, int field, int key) {
  Value h = num(field);
  bool shift = shiftHeld();
  switch (key) {
    case kInkeyLeft: op("qdLeft", {h}); return true;
    case kInkeyRight: op("qdRight", {h}); return true;
    case kInkeyHome: op("qdHome", {h}); return true;
    case kInkeyEnd: op("qdEnd", {h}); return true;
    case kInkeyBackspace: op("qdBackSpace", {h}); return true;
    case kInkeyDel: op("qdDelete", {h}); return true;
    case kCtrlY: op("qdSetText", {h, str("")}); return true;
    case kInkeyIns:
      if (!shift) {
        // Without a flag the call reports the present insert state; its opposite is then set, and
        // the cursor shape follows it.
        bool insert = !boolOf(op("qdSetInsert", {h}));
        op("qdSetInsert", {h, flag(insert)});
        focusOn(s, field, insert ? kCursorInsert : kCursorOverwrite);
        return true;
      }
      // Shift-Ins pastes the clipboard just as Alt-V does.
      [[fallthrough]];
    // A field is a single line, so the clipboard is cut at its first CR: "one\r\ntwo" gives "one".
    // Without a CR, find returns npos and the whole text goes in.
    case kAltV: op("qdInsertText", {h, str(s.clipboard.substr(0, s.clipboard.find('\r')))}); return true;
    case kInkeyPaste: {
      size_t missing = 0;
      std::string pasted = pastedText(missing);
      // Pasted text may break its lines with a bare LF, so either character ends it here.
      op("qdInsertText", {h, str(pasted.substr(0, pasted.find_first_of("\r\n")))});
      return true;
    }
    default:
      // Only codes 32 to 255 are typed as characters. Ctrl-Backspace is ruled out by name so that
      // it does not land in the text.
      if (key < ' ' || key > 255 || key == kInkeyCtrlBackspace) return false;
      op("qdApplyKey", {h, num(key)});
      return true;
  }
}

// Waits for one of choices or Esc and returns its code. Choices must hold capitals, since typed
// letters are folded: 'y' (121) becomes 'Y' (89) before the search.
int ask(Session& s, std::string_view question, std::string_view hint, std::string_view choices,
        int avoidRow) {
  int width = static_cast<int>(std::max(question.size(), hint.size())) + kAskMargin;
  Box box = openBox(s, kAskHeight, width, "qadrel", {" " + std::string(question), " " + std::string(hint)},
                    avoidRow);
  focusOn(s, box.handle, kCursorHidden);
  int answer = 0;
  // A copy of the current message, so that it stays on the status line while the question is open;
  // modalLoop clears it at the end.
  std::string kept = s.message;
  modalLoop(s, kept, [&](int key) {
    if (key == kInkeyEsc) answer = kInkeyEsc;
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    // The range check comes before the cast, which could otherwise make a character in choices out
    // of a larger key code.
    if (key > 0 && key < 128 && choices.find(static_cast<char>(key)) != std::string_view::npos) answer = key;
    return answer == 0;
  });
  closeDialog(s, {box.handle});
  return answer;
}

// value is both the starting text and the result. It is overwritten on Esc too, so the caller must
// go by the return value, true for Enter alone.
bool askLine(Session& s, std::string_view title, std::string& value) {
  Rect area = textArea();
  int width = std::min(area.width(), kPromptWidth);
  Box box = openBox(s, kPromptHeight, width, title, {""});
  // Two columns in from either side leave the frame and a blank: a box 60 wide has a field of 56.
  int field = openField(s, box.rect.top + 1, box.rect.left + 2, box.rect.right - 2, value);
  focusOn(s, field, kCursorInsert);
  int last = 0;
  modalLoop(s, std::string(title) + ": Enter takes it, Esc cancels", [&](int key) {
    last = key;
    if (key == kInkeyEnter || key == kInkeyEsc) return false;
    fieldKey(s, field, key);
    return true;
  });
  // Read before closeDialog destroys the field.
  value = memoText(field);
  closeDialog(s, {field, box.handle});
  return last == kInkeyEnter;
}

// ---- help ---------------------------------------------------------------

void showHelp(Session& s) { showPage(s, helpText(), "Help: arrows and PgUp/PgDn scroll, Esc closes"); }

void showPage(Session& s, const std::string& text, std::string_view message) {
  Rect area = textArea();
  MemoSettings settings{static_cast<int>(text.size()) + 1, kTextLines, kBoxColours, 0, kSpaceMark};
  int help = overlay(s, memoCreate(area, text, settings));
  Value h = num(help);
  focusOn(s, help, kCursorHidden);
  modalLoop(s, message, [&](int key) {
    // Checked on each key, so the page and scroll limits below are worked out from the size the
    // memo now has.
    if (!(textArea() == area)) {  // the terminal changed size
      area = textArea();
      memoPlace(help, area);
    }
    int page = area.height();
    int lines = intOf(op("qdLineCount", {h}));
    int top = intOf(op("qdLinePos", {h})) - 1 - intOf(op("qdWinRow", {h}));
    int last = std::max(0, lines - page);  // the top line of the last page
    int to = top;
    if (key == kInkeyEsc || key == kInkeyF1 || key == kInkeyEnter) return false;
    if (key == kInkeyUp || key == kInkeyWheelUp) to = top - 1;
    if (key == kInkeyDown || key == kInkeyWheelDown) to = top + 1;
    if (key == kInkeyPgUp) to = top - page;
    if (key == kInkeyPgDn) to = top + page;
    if (key == kInkeyHome || key == kInkeyCtrlPgUp) to = 0;
    if (key == kInkeyEnd || key == kInkeyCtrlPgDn) to = last;
    // After the window has grown, top may lie beyond last; the upper limit then stays at top, so a
    // key that does not scroll leaves the view where it is.
    to = std::clamp(to, 0, std::max(last, top));
    if (to != top) op("qdScroll", {h, num(to - top)});
    return true;
  });
  closeDialog(s, {help});
}

// ---- bookmarks ----------------------------------------------------------

namespace {

struct Mark {
  int slot;          // the bookmark's number, from 0
  std::string line;  // its entry in the list
};

// Each set bookmark with its line number and line text. The cursor visits them
// with display held back and goes back to where it was.
std::vector<Mark> collectMarks(const Session& s) {
  Value h = num(s.main);
  // Serves twice: its fields tell which slots are set, and it puts the cursor back at the end.
  std::string state = memoState(s.main);
  std::vector<Mark> marks;
  std::string text = memoText(s.main);
  op("qdDispBegin", {h});
  for (int slot = 0; slot < kBookmarkSlots; ++slot) {
    // Each slot takes two fields of the state, so slot 3 is found at kStateBookmarks + 6.
    if (stateField(state, kStateBookmarks + 2 * slot) == kFreeSlot) continue;
    if (!boolOf(op("qdGotoBookmark", {h, num(slot)}))) continue;
    char head[32];
    std::snprintf(head, sizeof head, " %2d  line %5zu  ", slot + 1, fileLineAt(text, memoCursor(s.main)));
    marks.push_back({slot, head + op("qdGetLine", {h, flag(true)}).text});
  }
  // Restored before the display is released, so the visits to the bookmarks do not show.
  op("qdRestMemo", {h, str(state)});
  op("qdDispEnd", {h});
  return marks;
}

// No break follows the last entry, so line N of the list is marks[N - 1]; freeMark and the Enter
// key rely on this.
std::string listText(const std::vector<Mark>& marks) {
  std::string text;
  for (const Mark& mark : marks) text += (text.empty() ? "" : "\r\n") + mark.line;
  return text;
}

// The list memo's cursor line stands out as a one-line block.
void highlight(int list) {
  // The old block goes first, so that the new one covers just the present line; this must be
  // called after each cursor move.
  op("qdBlockOff", {num(list)});
  op("qdBlockOn", {num(list), num(kBlockLines)});
}

// Frees the bookmark on the list's cursor line; false when the list is then empty.
bool freeMark(Session& s, std::vector<Mark>& marks, int list) {
  Value h = num(list);
  size_t index = static_cast<size_t>(intOf(op("qdLinePos", {h})) - 1);
  if (index >= marks.size()) return true;
  op("qdFreeBookmark", {num(s.main), num(marks[index].slot)});
  marks.erase(marks.begin() + static_cast<long>(index));
  if (marks.empty()) return false;
  op("qdSetText", {h, str(listText(marks))});
  op("qdGoto", {h, num(static_cast<double>(std::min(index, marks.size() - 1) + 1)), num(1)});
  highlight(list);
  return true;
}

}  // namespace

void bookmarkList(Session& s) {
  std::vector<Mark> marks = collectMarks(s);
  if (marks.empty()) {
    s.message = "No bookmarks are set: Alt-M sets one";
    return;
  }
  Rect area = textArea();
  int height = std::min(static_cast<int>(marks.size()) + 2, area.height());
  Box box = openBox(s, height, std::min(area.width(), kDialogWidth), "Bookmarks", {});
  const Rect& r = box.rect;
  MemoSettings settings{kTextBuffer, kBookmarkSlots + 1, kListColours, kWideLines, kSpaceMark};
  int list =
      overlay(s, memoCreate({r.top + 1, r.left + 1, r.bottom - 1, r.right - 1}, listText(marks), settings));
  Value h = num(list);
  highlight(list);
  focusOn(s, list, kCursorHidden);
  // Stays -1 unless Enter picks an entry. The jump waits until the dialog is closed, as modalLoop
  // would clear its message.
  int jump = -1;
  modalLoop(s, "Bookmarks: Enter jumps to one, Del frees it, Esc closes", [&](int key) {
    if (key == kInkeyEsc) return false;
    if (key == kInkeyUp) op("qdUp", {h});
    if (key == kInkeyDown) op("qdDown", {h});
    if (key == kInkeyPgUp) op("qdPageUp", {h});
    if (key == kInkeyPgDn) op("qdPageDown", {h});
    if (key == kInkeyUp || key == kInkeyDown || key == kInkeyPgUp || key == kInkeyPgDn) highlight(list);
    if (key == kInkeyDel) return freeMark(s, marks, list);
    if (key != kInkeyEnter) return true;
    size_t index = static_cast<size_t>(intOf(op("qdLinePos", {h})) - 1);
    if (index < marks.size()) jump = marks[index].slot;
    return false;
  });
  closeDialog(s, {list, box.handle});
  if (jump < 0) return;
  // Jumping is a motion without Shift, which ends a Shift block.
  if (s.block == BlockKind::kShift) unmarkText(s);
  if (boolOf(op("qdGotoBookmark", {num(s.main), num(jump)})))
    s.message = "Bookmark " + std::to_string(jump + 1);
}

// ---- moving the window --------------------------------------------------

void windowMode(Session& s) {
  modalLoop(s, "Window: arrows move, Shift-arrows resize, Enter ends", [&](int key) {
    int rows = key == kInkeyUp ? -1 : key == kInkeyDown ? 1 : 0;
    int cols = key == kInkeyLeft ? -1 : key == kInkeyRight ? 1 : 0;
    if (key == kInkeyEnter || key == kInkeyEsc || key == kAltW) return false;
    if (rows == 0 && cols == 0) return true;
    Rect old = memoWindow(s.main);
    Rect area = textArea();
    Rect r = movedWindow(old, area, rows, cols, shiftHeld());
    // A key that leaves the window unchanged needs no placing or repaint.
    if (r == old) return true;
    s.fullWindow = r == area;
    s.window = r;
    memoPlace(s.main, r);
    // Lines are rebroken only when the width changed. On a negative result the window keeps its
    // new place and size, and the message replaces the mode's prompt until the mode ends.
    if (r.width() != old.width() && intOf(op("qdSetLineWidth", {num(s.main), num(0)})) < 0) {
      s.message = "Too many lines for this width: the lines keep their breaks";
    }
    repaintAll(s);
    return true;
  });
}

}  // namespace qadrel::cli
