// One editing session of `qadrel edit`: the document, the memos on the screen
// and what the editor remembers between keys. Everything on the screen is a
// memo of the library: the status bar, the desk behind the text, the text and
// every dialog.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/document.h"
#include "cli/memoapi.h"
#include "term/codepage.h"

namespace qadrel::cli {

// The kind of block marked in the text, as far as the editor's keys go.
enum class BlockKind : uint8_t {
  kNone,
  kShift,  // marked with Shift and a motion key (type 2, typing replaces it); a plain motion ends it
  kLine,   // whole lines (type 4) from Alt-L; motion extends it until Alt-L or Alt-U
};

struct SearchSettings {
  std::string find;        // the text looked for, in the code page
  std::string replace;     // what replaces it
  bool matchCase = false;  // letters must match in case
  bool forward = true;     // towards the end of the text
  bool inBlock = false;    // only inside the marked block
  int foundAt = -1;        // where the last search left the cursor on a match; -1 none
};

// The colours of the editor's memos: text colour, block colour.
constexpr const char* kTextColours = "W/B,N/W";
constexpr const char* kStatusColours = "N/BG,N/BG";
constexpr const char* kDeskColours = "B/N,B/N";
constexpr const char* kBoxColours = "N/W,N/W";
constexpr const char* kFieldColours = "W+/B,N/BG";
constexpr const char* kListColours = "N/W,W+/B";

// INKEY codes of the Alt-letters and function keys the editor's keys use.
enum : int {
  kAltA = 286,
  kAltB = 304,
  kAltC = 302,
  kAltD = 288,
  kAltF = 289,
  kAltG = 290,
  kAltJ = 292,
  kAltL = 294,
  kAltM = 306,
  kAltN = 305,
  kAltR = 275,
  kAltU = 278,
  kAltV = 303,
  kAltW = 273,
  kAltX = 301,
  kAltY = 277,
  kAltZ = 300,
  kKeyF2 = -1,
  kShiftF2 = -11,
  kKeyF3 = -2,
  kCtrlL = 12,
  kCtrlT = 20,
  kCtrlY = 25,
};

// Cursor shapes of the terminal.
constexpr int kMemoTabWidth = 4;  // the tab stops of every memo: the library's default, never changed
constexpr int kCursorHidden = 0;
constexpr int kCursorOverwrite = 1;
constexpr int kCursorInsert = 2;

// Block types of the library the editor marks with.
constexpr int kBlockReplacing = 2;  // typing replaces it; its end is exclusive
constexpr int kBlockLines = 4;      // whole lines

constexpr int kWideLines = 4096;  // a wrap width no line of the editor's one-line memos reaches
constexpr int kSpaceMark = ' ';   // an end-of-text mark that does not show

// Memo sizes of the text: the largest the library allows.
constexpr int kTextBuffer = 65500;
constexpr int kTextUndo = 65536;  // bytes of undo history the text keeps (the library's default)
constexpr int kTextLines = 32765;

struct Session {
  term::CodePage page = term::CodePage::k437;
  Document doc;
  bool scratch = false;  // no file: the welcome memo
  int status = -1;       // memo handles: the status bar, the desk, the text
  int desk = -1;
  int main = -1;
  bool fullWindow = true;  // the text's window fills the screen under the status bar
  Rect window;             // where the user last put the text's window (when not fullWindow)
  std::string savedText;   // the text as loaded or last saved
  bool changed = false;    // the text differs from savedText
  std::string clipboard;
  SearchSettings search;
  bool searched = false;  // a search was made, so F3 can repeat it
  BlockKind block = BlockKind::kNone;
  std::string message;        // shown in the status bar until the next key
  std::vector<int> overlays;  // dialog memos over the text, bottom first
  int focus = -1;             // the memo whose cursor the terminal shows
  int focusShape = kCursorInsert;
  std::string shownStatus;  // the status bar's text as last set
  bool quit = false;
};

// Whether a block is marked in the text.
bool blockMarked(const Session& s);
// Unmarks the text's block.
void unmarkText(Session& s);

// The screen area under the status bar.
Rect textArea();
// Redraws everything: desk, text, dialogs, status bar; leaves the cursor on the focus.
void repaintAll(Session& s);
// Brings the status bar up to date and puts the cursor on the focus memo.
void updateStatus(Session& s);
// Makes handle the memo whose cursor shows, with shape.
void focusOn(Session& s, int handle, int shape);
// The cursor shape of the text's insert mode.
int textCursorShape(const Session& s);
// Saves the text to its file (asking for a name first when there is none,
// and before overwriting a file changed on disk since it was read); offers
// another name when saving fails. False when it was not saved (the message
// says why).
bool saveText(Session& s);
// Asks for a name and saves the text there; the document is that file from
// then on. False when it was not saved.
bool saveAs(Session& s);
// On hangup or termination: unsaved changes go to a new file FILE.save
// (FILE.save.2 ... when those exist; in the state folder when FILE's folder
// takes no new file; qadrel.save for the scratch memo). Returns the line
// telling the user where, or "" when nothing had to be saved.
std::string emergencySave(const Session& s);
// On opening: says so when a save of the file did not finish (its backup is
// left) or earlier emergency saves of it exist, and offers to show or delete
// the last of each.
void mentionEarlierSaves(Session& s);
// A count of bytes as messages give it: "1 byte", "12 bytes".
std::string byteCount(size_t count);
// Keeps the memo's state for the next session when the text is saved.
void keepState(const Session& s);
// Fits the memos to a screen of a new size.
void fitScreen(Session& s);

// A dialog box: a framed memo over the text.
struct Box {
  int handle = -1;
  Rect rect;
};
// Opens a box of height rows and width columns in the middle of the screen,
// with title in its frame and lines inside it.
// With avoidRow (a screen row) the box goes below or above that row when the
// middle would cover it.
Box openBox(Session& s, int height, int width, std::string_view title, const std::vector<std::string>& lines,
            int avoidRow = -1);
// Closes the memos of a dialog (the box and the memos on it) and repaints.
void closeDialog(Session& s, const std::vector<int>& memos);
// One-line memo for typing a text in, on row at columns left..right.
int openField(Session& s, int row, int left, int right, std::string_view text);
// Applies an editing key to a one-line field; false for keys it does not take.
bool fieldKey(Session& s, int field, int key);

// The key loop of every dialog and mode: shows message in the status bar, then
// reads keys (the status bar and the focus's cursor brought up to date before
// each) and passes each to onKey until it returns false; the message goes then.
void modalLoop(Session& s, std::string_view message, const std::function<bool(int key)>& onKey);

// Asks question in a box; returns the upper-case letter of choices pressed, or 27 for Esc.
// With avoidRow, the box leaves that screen row uncovered where it can.
int ask(Session& s, std::string_view question, std::string_view hint, std::string_view choices,
        int avoidRow = -1);
// Asks for a line of text in a box; false when Esc cancelled it.
bool askLine(Session& s, std::string_view title, std::string& value);

// Shows text in a memo over the whole text area, to read and scroll, until
// Esc or Enter; message is the status bar's.
void showPage(Session& s, const std::string& text, std::string_view message);

// The dialogs and modes of the editor.
void showHelp(Session& s);
void searchDialog(Session& s);
void searchAgain(Session& s);
void bookmarkList(Session& s);
void windowMode(Session& s);

}  // namespace qadrel::cli
