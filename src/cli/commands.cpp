// The editor's command table, its dispatcher and the help page made from it.
#include "cli/commands.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/filelines.h"
#include "term/keys.h"
#include "term/terminal.h"

namespace qadrel::cli {

namespace {

using namespace term;  // the INKEY codes

constexpr int kWheelLines = 3;
constexpr int kLastByte = 255;
constexpr size_t kKeyColumn = 30;  // where the help page's descriptions start

// Wraps the main memo's handle as the first argument that the library's operations take.
Value text(const Session& s) { return num(s.main); }

// ---- motions ---------------------------------------------------------------

void moveUp(Session& s) { op("qdUp", {text(s)}); }
void moveDown(Session& s) { op("qdDown", {text(s)}); }
void moveLeft(Session& s) { op("qdLeft", {text(s)}); }
void moveRight(Session& s) { op("qdRight", {text(s)}); }
void moveHome(Session& s) { op("qdHome", {text(s)}); }
void moveEnd(Session& s) { op("qdEnd", {text(s)}); }
void movePageUp(Session& s) { op("qdPageUp", {text(s)}); }
void movePageDown(Session& s) { op("qdPageDown", {text(s)}); }
void moveWordLeft(Session& s) { op("qdWordLeft", {text(s)}); }
void moveWordRight(Session& s) { op("qdWordRight", {text(s)}); }
void moveTop(Session& s) { op("qdGoTop", {text(s)}); }
void moveBottom(Session& s) { op("qdGoBottom", {text(s)}); }
// A negative count moves the window towards the start of the text and a positive one towards its
// end; goToFileLine relies on the same signs.
void scrollUp(Session& s) { op("qdScroll", {text(s), num(-1)}); }
void scrollDown(Session& s) { op("qdScroll", {text(s), num(1)}); }

void moveWindowTop(Session& s) {
  // qdWinRow is the cursor's row within the window, counted from 0, so going up that many lines
  // reaches the window's first row: from row 5, up 5.
  op("qdUp", {text(s), op("qdWinRow", {text(s)})});
  op("qdHome", {text(s)});
}

// Shift with a motion key starts a block at the cursor (or goes on with the
// one marked); a motion without Shift ends a block marked with Shift.
void prepareBlock(Session& s, bool shift) {
  // Has to run before the cursor moves, because qdBlockOn anchors the block where the cursor
  // stands. A block that is already marked is left alone, so its anchor stays and the motion
  // extends it.
  if (shift) {
    if (!blockMarked(s)) {
      op("qdBlockOn", {text(s), num(kBlockReplacing)});
      s.block = BlockKind::kShift;
    }
  } else if (s.block == BlockKind::kShift) {
    // Only a kShift block ends here. A kLine block survives plain motions, which is how it grows
    // without Shift being held.
    unmarkText(s);
  }
}

// ---- typing and deleting -------------------------------------------------

void typeKey(Session& s, int key) {
  // Unmarking first keeps a typed key from acting on the marked lines. A kShift block stays
  // marked, since it was started as kBlockReplacing and the key is meant to replace it.
  if (s.block == BlockKind::kLine) unmarkText(s);
  // Negative results name their reason. A result of 0 does not by itself mean a full memo, so the
  // lengths are compared as well: with a buffer size of 1000, a text of 999 bytes gives the
  // message and one of 998 does not.
  int result = intOf(op("qdApplyKey", {text(s), num(key)}));
  if (result == -1) {
    s.message = "The text would have more lines than a memo holds";
  } else if (result == -2) {
    s.message = "That character cannot be typed into a memo";
  } else if (result == 0 && intOf(op("qdTextLen", {text(s)})) + 2 > intOf(op("qdBuffSize", {text(s)}))) {
    s.message = "The memo is full";
  }
}

void typeEnter(Session& s) { typeKey(s, kInkeyEnter); }
void typeTab(Session& s) { typeKey(s, kInkeyTab); }

void toggleInsert(Session& s) {
  // With the handle alone qdSetInsert reports the mode; with a second argument it sets it. The
  // cursor shape is worked out afterwards because it depends on the new mode.
  bool insert = !boolOf(op("qdSetInsert", {text(s)}));
  op("qdSetInsert", {text(s), flag(insert)});
  s.focusShape = textCursorShape(s);
}

// Backspace and Del delete the block when one is marked.
void deleteChar(Session& s, bool backward) {
  // With a block marked the direction does not matter: both keys go to qdDelete, which removes the
  // block. s.block is then reset to match the memo, which no longer has one.
  if (blockMarked(s)) {
    op("qdDelete", {text(s)});
    s.block = BlockKind::kNone;
  } else {
    op(backward ? "qdBackSpace" : "qdDelete", {text(s)});
  }
}

void deleteAtCursor(Session& s) { deleteChar(s, false); }
void deleteBefore(Session& s) { deleteChar(s, true); }
void deleteWordLeft(Session& s) { op("qdDelWordLeft", {text(s)}); }
void deleteWordRight(Session& s) { op("qdDelWordRight", {text(s)}); }
void deleteLine(Session& s) { op("qdDelLine", {text(s)}); }

// Undo and redo take a step of the text's history back or do it again. A
// step can bring a block back: it is then the editor's block of its kind
// again, whole lines or one that a plain motion ends.
void historyStep(Session& s, const char* operation, const char* none) {
  // A false result means the history had no step to take, so s.block is left as it was.
  if (!boolOf(op(operation, {text(s)}))) {
    s.message = none;
    return;
  }
  // Cleared first because the step may also have removed a block. The kind is then read back from
  // the memo's own state, where every anchor type other than kBlockLines counts as kShift.
  s.block = BlockKind::kNone;
  if (blockMarked(s))
    s.block =
        stateField(memoState(s.main), kStateAnchorType) == kBlockLines ? BlockKind::kLine : BlockKind::kShift;
}

void undo(Session& s) { historyStep(s, "qdUndo", "Nothing to undo"); }
void redo(Session& s) { historyStep(s, "qdRedo", "Nothing to redo"); }

// ---- blocks ----------------------------------------------------------------

bool copyMarked(Session& s) {
  // On failure the clipboard keeps its earlier content, and the false result stops cutBlock from
  // deleting text that was not copied.
  if (!blockMarked(s)) {
    s.message = "No block is marked";
    return false;
  }
  std::string marked = op("qdGetMarkedText", {text(s)}).text;
  // An empty result is ambiguous: the block may be empty or too large to return. A block size
  // other than 0 tells that it was too large.
  if (marked.empty() && intOf(op("qdBlockSize", {text(s)})) != 0) {
    s.message = "The block is too large to copy: 32767 bytes at most";
    return false;
  }
  // paste reads this copy only, so it does not depend on what copyToClipboard does with the bytes.
  s.clipboard = marked;
  copyToClipboard(marked);
  s.message = "Copied " + byteCount(marked.size());
  return true;
}

void copyBlock(Session& s) { copyMarked(s); }

void cutBlock(Session& s) {
  // The deletion must wait until the copy has succeeded. The message set at the end replaces the
  // "Copied" one from copyMarked.
  if (!copyMarked(s)) return;
  op("qdDelete", {text(s)});
  s.block = BlockKind::kNone;
  s.message = "Cut " + byteCount(s.clipboard.size());
}

// Inserts bytes at the cursor in one piece (a replacing block goes first);
// false, with a message, when only part of them fit.
bool insertAtCursor(Session& s, const std::string& bytes) {
  // The result is the number of bytes that went in, which can be less than asked for. The part
  // that fitted stays in the memo; nothing here takes it back.
  size_t n = static_cast<size_t>(intOf(op("qdInsertText", {text(s), str(bytes)})));
  // The insertion may have consumed a replacing block, so the memo is asked again instead of
  // trusting s.block.
  if (!blockMarked(s)) s.block = BlockKind::kNone;
  if (n == bytes.size()) return true;
  s.message =
      "Only " + std::to_string(n) + " of " + std::to_string(bytes.size()) + " bytes fit into the memo";
  return false;
}

void paste(Session& s) {
  if (s.clipboard.empty()) {
    s.message = "Nothing to paste: copy a block first";
    return;
  }
  // The result can be ignored, because a shortfall has already set its message.
  insertAtCursor(s, s.clipboard);
}

// Text pasted into the terminal goes in as one insertion, its line ends made CR LF.
void pasteFromTerminal(Session& s) {
  size_t missing = 0;
  LineEnds ends;
  bool mixed;
  // pastedText counts into missing the characters it could not convert. memoForm also fills ends
  // and mixed, which have no further use here.
  std::string pasted = memoForm(pastedText(missing), ends, mixed);
  // Leaving before the unmarking below means that an empty paste does not disturb a marked block.
  if (pasted.empty()) return;
  if (s.block == BlockKind::kLine) unmarkText(s);
  // The note about replaced characters appears only when everything fitted, so it cannot overwrite
  // the message about a partial insertion.
  if (insertAtCursor(s, pasted) && missing > 0) {
    s.message = "Pasted: " + std::to_string(missing) + " characters not in code page " +
                codePageName(s.page) + " became '?'";
  }
}

void toggleLineBlock(Session& s) {
  if (s.block == BlockKind::kLine) {
    unmarkText(s);
    return;
  }
  // A block of another kind is switched off first, so that the line block is anchored at the
  // cursor and not at the old start.
  if (blockMarked(s)) op("qdBlockOff", {text(s)});
  op("qdBlockOn", {text(s), num(kBlockLines)});
  s.block = BlockKind::kLine;
}

void unmark(Session& s) { unmarkText(s); }

// ---- the rest ------------------------------------------------------------

// A character typed that the code page has no byte for.
void refuseCharacter(Session& s) {
  char code[16];
  // %04X pads to at least four digits and lets longer codes through, as in U+00E9 and U+1F600.
  // Even eight digits with "U+" and the NUL take 11 of the 16 bytes.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refusedCharacter()));
  s.message = std::string("Not typed: ") + code + " is not in code page " + codePageName(s.page);
}

void setBookmark(Session& s) {
  // Slots count from 0 and a negative one means that none was free; the message counts from 1.
  int slot = intOf(op("qdSetBookmark", {text(s)}));
  if (slot < 0) {
    s.message = "All 32 bookmarks are in use: Alt-J lists them, Del frees one";
  } else {
    s.message = "Bookmark " + std::to_string(slot + 1) + " set on line " +
                std::to_string(fileLineAt(memoText(s.main), memoCursor(s.main)));
  }
}

// Puts the cursor at the start of file line n (the last line when there are
// fewer) and that line in the middle of the window.
void goToFileLine(Session& s, size_t n) {
  Value h = text(s);
  // The marks take a byte offset, so the line number is first turned into the offset where that
  // line starts.
  placeMarks(s.main, static_cast<unsigned>(fileLineStart(memoText(s.main), n)), -1, 0);
  op("qdHome", {h});  // the column tracker: from here on, column 1
  // Asked only after the cursor has been placed. qdLinePos counts from 1 and qdWinRow from 0, so
  // their difference gives the window's top line counted from 0.
  int line = intOf(op("qdLinePos", {h})) - 1;
  int top = line - intOf(op("qdWinRow", {h}));
  int middle = std::max(0, line - memoWindow(s.main).height() / 2);
  if (middle != top) op("qdScroll", {h, num(middle - top)});
}

void goToLine(Session& s) {
  std::string line;
  if (!askLine(s, "Go to line", line)) return;
  // atoi gives 0 when no number leads the text, so "abc" and an empty entry are refused together
  // with 0 and negative numbers. "12x" is taken as 12.
  int n = std::atoi(line.c_str());
  if (n < 1) {
    s.message = "Not a line number: " + line;
    return;
  }
  // The command is not flagged as a motion in the table, so the Shift block is ended here, and
  // only once the entry has proved valid. A cancelled prompt leaves it marked.
  prepareBlock(s, false);
  goToFileLine(s, static_cast<size_t>(n));
}

// A click places the cursor (with Shift it extends the block).
void click(Session& s) {
  Rect w = memoWindow(s.main);
  int row = mouseRow(), col = mouseCol();
  // Clicks outside the window do nothing, not even to the block. That is why prepareBlock is
  // called below, after this test, and not by handleKey through the motion flag.
  if (row < w.top || row > w.bottom || col < w.left || col > w.right) return;
  prepareBlock(s, shiftHeld());
  op("qdScreenGoto", {text(s), num(row), num(col)});
}

// The wheel commands are not flagged as motions, so handleKey does not call prepareBlock for them
// as it does for Ctrl-Up and Ctrl-Down.
void wheelUp(Session& s) { op("qdScroll", {text(s), num(-kWheelLines)}); }
void wheelDown(Session& s) { op("qdScroll", {text(s), num(kWheelLines)}); }

void leave(Session& s) {
  if (!s.changed) {
    s.quit = true;
    return;
  }
  int answer = ask(s, "The text has changed. Save it?", "Y yes    N no    Esc back to the text", "YN");
  // Y leaves only when saveText reports success, so a failed save keeps the editor open with the
  // text. Any answer but Y and N goes back to the text.
  if (answer == 'N' || (answer == 'Y' && saveText(s))) s.quit = true;
}

void saveAndLeave(Session& s) {
  // The tests run from left to right and saveText comes last, so nothing is written for an
  // unchanged file that exists or for a read-only one. A file that does not exist yet is saved
  // even when unchanged.
  if ((!s.changed && s.doc.exists) || !s.doc.readOnly.empty() || saveText(s)) s.quit = true;
}

void save(Session& s) { saveText(s); }
void saveAsCommand(Session& s) { saveAs(s); }

// helpText prints a heading whenever the group differs from that of the row before, so the rows of
// one group must stay together in the table.
constexpr const char* kMoving = "Moving";
constexpr const char* kTyping = "Typing and deleting";
constexpr const char* kBlocks = "Blocks";
constexpr const char* kFinding = "Finding, bookmarks, the window";
constexpr const char* kFile = "The file";

// The INKEY code of a WordStar Ctrl-letter is that of a cursor key (Ctrl-E is
// Up): one row serves both, and the help names both.
constexpr Command kCommands[] = {
    {kInkeyUp, kNeedNone, "up", "Up, Ctrl-E", "a line up", kMoving, moveUp, false, true},
    {kInkeyDown, kNeedNone, "down", "Down, Ctrl-X", "a line down", kMoving, moveDown, false, true},
    {kInkeyLeft, kNeedNone, "left", "Left, Ctrl-S", "a character left", kMoving, moveLeft, false, true},
    {kInkeyRight, kNeedNone, "right", "Right, Ctrl-D", "a character right", kMoving, moveRight, false, true},
    {kInkeyCtrlLeft, kNeedNone, "word-left", "Ctrl-Left, Ctrl-Z", "a word left", kMoving, moveWordLeft, false,
     true},
    {kInkeyHome, kNeedCtrl, "word-left-ws", "Ctrl-A", "a word left", kMoving, moveWordLeft, false, true},
    {kInkeyCtrlRight, kNeedNone, "word-right", "Ctrl-Right, Ctrl-B", "a word right", kMoving, moveWordRight,
     false, true},
    {kInkeyEnd, kNeedCtrl, "word-right-ws", "Ctrl-F", "a word right", kMoving, moveWordRight, false, true},
    {kInkeyHome, kNeedNone, "home", "Home", "the start of the line", kMoving, moveHome, false, true},
    {kInkeyEnd, kNeedNone, "end", "End", "the end of the line", kMoving, moveEnd, false, true},
    {kInkeyPgUp, kNeedNone, "page-up", "PgUp, Ctrl-R", "a window up", kMoving, movePageUp, false, true},
    {kInkeyPgDn, kNeedNone, "page-down", "PgDn, Ctrl-C", "a window down", kMoving, movePageDown, false, true},
    {kInkeyCtrlHome, kNeedNone, "window-top", "Ctrl-Home", "the top of the window", kMoving, moveWindowTop,
     false, true},
    {kInkeyCtrlPgUp, kNeedNone, "text-start", "Ctrl-PgUp", "the start of the text", kMoving, moveTop, false,
     true},
    {kInkeyCtrlPgDn, kNeedNone, "text-end", "Ctrl-PgDn", "the end of the text", kMoving, moveBottom, false,
     true},
    {kInkeyCtrlUp, kNeedNone, "scroll-up", "Ctrl-Up", "scroll the text a line down", kMoving, scrollUp, false,
     true},
    {kInkeyCtrlDown, kNeedNone, "scroll-down", "Ctrl-Down", "scroll the text a line up", kMoving, scrollDown,
     false, true},
    {kAltG, kNeedNone, "go-to-line", "Alt-G", "go to a line of the file, shown mid-window", kMoving, goToLine,
     false, false},
    {kInkeyLeftDown, kNeedNone, "click", "Mouse click", "place the cursor (Shift-click marks)", kMoving,
     click, false, false},
    {kInkeyWheelUp, kNeedNone, "wheel-up", "Mouse wheel up", "scroll the text down", kMoving, wheelUp, false,
     false},
    {kInkeyWheelDown, kNeedNone, "wheel-down", "Mouse wheel down", "scroll the text up", kMoving, wheelDown,
     false, false},

    {kInkeyIns, kNeedNone, "insert-mode", "Ins, Ctrl-V", "insert or overwrite (the cursor shows which)",
     kTyping, toggleInsert, false, false},
    {kInkeyEnter, kNeedNone, "new-line", "Enter", "a new line; overwriting, to the next line", kTyping,
     typeEnter, true, false},
    {kInkeyTab, kNeedNone, "tab", "Tab", "a tab; overwriting, to the next tab stop", kTyping, typeTab, true,
     false},
    {kInkeyDel, kNeedNone, "delete", "Del, Ctrl-G", "delete the character at the cursor, or the block",
     kTyping, deleteAtCursor, true, false},
    {kInkeyBackspace, kNeedNone, "backspace", "Backspace, Ctrl-H",
     "delete the character before it, or the block", kTyping, deleteBefore, true, false},
    {kInkeyAltBackspace, kNeedNone, "delete-word-left", "Alt-Backspace", "delete the word before the cursor",
     kTyping, deleteWordLeft, true, false},
    {kInkeyCtrlBackspace, kNeedNone, "delete-word-left-ctrl", "Ctrl-Backspace",
     "delete the word before the cursor, on\n"
     "terminals that send it apart from Backspace;\n"
     "most send Backspace: use Alt-Backspace there",
     kTyping, deleteWordLeft, true, false},
    {kInkeyNotInPage, kNeedNone, "not-in-page", "(other characters)",
     "refused with a message when the code page\nhas no byte for them", kTyping, refuseCharacter, false,
     false},
    {kCtrlT, kNeedNone, "delete-word-right", "Ctrl-T", "delete the word to the right", kTyping,
     deleteWordRight, true, false},
    {kCtrlY, kNeedNone, "delete-line", "Ctrl-Y", "delete the line", kTyping, deleteLine, true, false},
    {kAltZ, kNeedNone, "undo", "Alt-Z",
     "undo: take the last change back (a word,\na deletion, a replace-all)", kTyping, undo, true, false},
    {kInkeyCtrlUnderscore, kNeedNone, "undo-ctrl", "Ctrl-_", "undo, on terminals that send it (Ctrl-/ too)",
     kTyping, undo, true, false},
    {kAltY, kNeedNone, "redo", "Alt-Y", "redo: do the change undone again", kTyping, redo, true, false},

    {kInkeyPaste, kNeedNone, "paste-terminal", "(pasted into the terminal)",
     "goes in as it stands, in one piece", kBlocks, pasteFromTerminal, true, false},
    {kAltL, kNeedNone, "mark-lines", "Alt-L", "mark whole lines; moving extends, Alt-L ends", kBlocks,
     toggleLineBlock, false, false},
    {kAltU, kNeedNone, "unmark", "Alt-U", "unmark the block", kBlocks, unmark, false, false},
    {kInkeyCtrlIns, kNeedNone, "copy", "Ctrl-Ins", "copy the block", kBlocks, copyBlock, false, false},
    {kAltC, kNeedNone, "copy-alt", "Alt-C", "copy the block", kBlocks, copyBlock, false, false},
    {kInkeyDel, kNeedShift, "cut", "Shift-Del", "cut the block", kBlocks, cutBlock, true, false},
    {kAltX, kNeedNone, "cut-alt", "Alt-X", "cut the block", kBlocks, cutBlock, true, false},
    {kInkeyIns, kNeedShift, "paste", "Shift-Ins", "paste at the cursor", kBlocks, paste, true, false},
    {kAltV, kNeedNone, "paste-alt", "Alt-V", "paste at the cursor", kBlocks, paste, true, false},

    {kAltF, kNeedNone, "find", "Alt-F",
     "find and replace: Tab switches fields,\n"
     "Alt-C case, Alt-D direction, Alt-B in block;\n"
     "Enter finds (once round the end), and marks\n"
     "the match; Alt-N replaces the next match and\n"
     "stays; Alt-A asks at each; Alt-R all at once",
     kFinding, searchDialog, false, false},
    {kKeyF3, kNeedNone, "find-again", "F3", "find the next match", kFinding, searchAgain, false, false},
    {kCtrlL, kNeedNone, "find-again-ws", "Ctrl-L", "find the next match", kFinding, searchAgain, false,
     false},
    {kAltM, kNeedNone, "bookmark", "Alt-M", "set a bookmark at the cursor", kFinding, setBookmark, false,
     false},
    {kAltJ, kNeedNone, "bookmarks", "Alt-J", "list the bookmarks: Enter jumps, Del frees", kFinding,
     bookmarkList, false, false},
    {kAltW, kNeedNone, "window", "Alt-W", "move the window (arrows), resize it (Shift)", kFinding, windowMode,
     false, false},

    {kKeyF2, kNeedNone, "save", "F2", "save", kFile, save, false, false},
    {kShiftF2, kNeedNone, "save-as", "Shift-F2", "save under another name", kFile, saveAsCommand, false,
     false},
    {kInkeyCtrlEnd, kNeedNone, "save-and-leave", "Ctrl-W, Ctrl-End", "save and leave", kFile, saveAndLeave,
     false, false},
    {kInkeyEsc, kNeedNone, "leave", "Esc", "leave; asks first when the text has changed", kFile, leave, false,
     false},
    {kInkeyF1, kNeedNone, "help", "F1", "this page", kFile, showHelp, false, false},
};

// Keys that type themselves when no command has them: the characters of the code page.
bool typedCharacter(int key) { return key >= ' ' && key <= kLastByte && key != kInkeyCtrlBackspace; }

}  // namespace

std::span<const Command> editorCommands() { return kCommands; }

const Command* findCommand(int key, uint8_t held) {
  const Command* best = nullptr;
  for (const Command& c : kCommands) {
    // A row fits when all the modifiers it needs are held; extra ones do not rule it out. Shift
    // with Up therefore still finds the plain Up row, and handleKey looks at Shift separately.
    if (c.key != key || (c.needs & held) != c.needs) continue;
    // The row that needs the most modifiers wins: with Ctrl held, kInkeyHome finds "word-left-ws"
    // over "home", and Shift with Del finds "cut" over "delete". On a tie the earlier row stays.
    if (best == nullptr || std::popcount(c.needs) > std::popcount(best->needs)) best = &c;
  }
  return best;
}

// Alt is not reported, as no row of the table needs it as a modifier: Alt combinations have key
// codes of their own.
uint8_t heldModifiers() {
  return static_cast<uint8_t>((shiftHeld() ? kNeedShift : 0) | (ctrlHeld() ? kNeedCtrl : 0));
}

void handleKey(Session& s, int key) {
  // The memo may have dropped its block during the previous command, for instance when typing
  // replaced it. Bringing s.block in line first keeps the commands from acting on a stale kind.
  if (!blockMarked(s)) s.block = BlockKind::kNone;
  const Command* command = findCommand(key, heldModifiers());
  // The table goes first, so a code in the byte range that has a command is never typed as a
  // character.
  bool typed = command == nullptr && typedCharacter(key);
  if (command == nullptr && !typed) return;
  // typed must be tested first, because command is null in that case. The check precedes every
  // action, so a refused key leaves text, cursor and block alone.
  if ((typed || command->changesText) && !s.doc.readOnly.empty()) {
    s.message = "Read-only: " + s.doc.readOnly;
    return;
  }
  if (typed) {
    typeKey(s, key);
    return;
  }
  // The block is anchored before the action moves the cursor, as prepareBlock requires.
  if (command->motion) prepareBlock(s, shiftHeld());
  command->action(s);
}

std::string helpText() {
  std::string page = " qadrel edit: the keys\r\n";
  page += "\r\n   A character types itself; Shift with a motion key marks a block\r\n";
  page += "   (typing replaces it, a plain motion ends it).\r\n";
  const char* group = "";
  for (const Command& c : kCommands) {
    // Compares the characters, not the pointers. The empty initial group makes the first row print
    // its heading.
    if (std::string_view(c.group) != group) {
      group = c.group;
      page += "\r\n " + std::string(group) + "\r\n";
    }
    std::string_view help = c.help;
    std::string line = "   " + std::string(c.keys);
    // Runs once per line of the description. Testing first keeps a row with an empty description
    // on the page, with its keys alone.
    for (bool first = true; first || !help.empty(); first = false) {
      size_t cut = help.find('\n');
      // Pads to the description column, while max keeps a longer key list from being cut: "
      // Alt-Z" has 8 characters and gets 22 blanks.
      line.resize(std::max(line.size(), kKeyColumn), ' ');
      line += (first ? "" : "  ") + std::string(help.substr(0, cut));
      page += line + "\r\n";
      help = cut == std::string_view::npos ? "" : help.substr(cut + 1);
      // Later lines start empty, so they get 30 blanks of padding and two more as an indent, which
      // puts their text two columns right of the first line's.
      line.clear();
    }
  }
  return page;
}

}  // namespace qadrel::cli
