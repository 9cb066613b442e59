#include "cli/editor.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/editstate.h"
#include "cli/filelines.h"
#include "cli/placement.h"
#include "cli/session.h"
#include "term/keys.h"
#include "term/terminal.h"

namespace qadrel::cli {

namespace {

using namespace term;  // the INKEY codes

constexpr int kStatusRefused = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusBuffer = 4096;
constexpr uint32_t kDeskPattern = 0x2591;  // light shade, where the code page has it
constexpr const char* kUsage = "usage: qadrel edit [--codepage=437|850|1252] [--no-mouse] [FILE]\n";
constexpr std::string_view kCodePageOption = "--codepage=";

constexpr const char* kWelcome =
    "Welcome to qadrel edit, a text editor made of memos.\n"
    "\n"
    "This is a scratch memo: type to write here. F1 lists the keys, F2 saves\n"
    "(asking for a file name), Esc leaves. Shift with the arrow keys marks a\n"
    "block; Alt-F finds and replaces; Alt-M sets a bookmark, Alt-J lists them.\n";

}  // namespace

bool parseEditOptions(char** operands, EditOptions& options) {
  for (char** word = operands; *word != nullptr; ++word) {
    std::string_view text = *word;
    if (text.starts_with(kCodePageOption)) {
      if (!parseCodePage(text.substr(kCodePageOption.size()), options.page)) return false;
      options.pageGiven = true;
    } else if (text == "--no-mouse") {
      options.mouse = false;
    } else if (text.empty() || text.starts_with("-") || options.file != nullptr) {
      return false;
    } else {
      options.file = *word;
    }
  }
  return true;
}

namespace {

// The desk behind the text: the screen under the status bar in a light shade.
std::string deskText(const Session& s, const Rect& area) {
  int shade = byteOf(s.page, kDeskPattern);
  std::string row(static_cast<size_t>(area.width()), static_cast<char>(shade < 0 ? ' ' : shade));
  std::string text;
  for (int r = 0; r < area.height(); ++r) text += (r == 0 ? "" : "\r\n") + row;
  return text;
}

int openDesk(const Session& s, const Rect& area) {
  std::string text = deskText(s, area);
  MemoSettings desk{static_cast<int>(text.size()) + 1, area.height() + 1, kDeskColours, area.width() + 1,
                    kSpaceMark};
  return memoCreate(area, text, desk);
}

// Creates the status bar, the desk and the text memo; false when the text
// needs more lines than a memo holds.
bool openScreens(Session& s, const std::string& text) {
  Rect area = textArea();
  MemoSettings status{kStatusBuffer, 1, kStatusColours, kWideLines, kSpaceMark};
  s.status = memoCreate({0, 0, 0, area.right}, "", status);
  s.desk = openDesk(s, area);
  s.main = memoCreate(area, text, {kTextBuffer, kTextLines, kTextColours, 0, -1, kTextUndo});
  if (s.main < 0) return false;
  s.focus = s.main;
  return static_cast<size_t>(intOf(op("qdTextLen", {num(s.main)}))) == text.size();
}

// Puts back the cursor, block, bookmarks and insert mode of the last session
// when the text is the one they belong to; the window stays as it is now.
void restoreState(Session& s) {
  if (s.doc.path.empty() || !s.doc.exists) return;
  std::string saved = loadEditState(s.doc.target, textHash(s.savedText));
  if (saved.empty()) return;
  std::string state = memoState(s.main);
  struct Span {
    size_t from, to;
  };
  // cursor, window row and column; insert mode; bookmarks; top anchor; its type; top line; left column
  constexpr Span kKept[] = {{10, 16}, {40, 42}, {44, 110}, {124, 126}, {140, 142}, {144, 146}};
  for (const Span& span : kKept)
    state.replace(span.from, span.to - span.from, saved, span.from, span.to - span.from);
  if (intOf(op("qdRestMemo", {num(s.main), str(state)})) != 0) return;
  unsigned type = stateField(state, kStateAnchorType);
  bool block = stateField(state, kStateAnchor) != kFreeSlot;
  s.block = !block ? BlockKind::kNone : type == kBlockLines ? BlockKind::kLine : BlockKind::kShift;
  s.focusShape = textCursorShape(s);
}

// The first message of a session: why the file is read-only, or what saving
// will do to its line ends.
std::string openingMessage(const Session& s) {
  if (!s.doc.readOnly.empty()) return "Read-only: " + s.doc.readOnly;
  if (s.doc.exists && !s.doc.utf8) {
    return std::string("Not UTF-8: read as bytes of code page ") + codePageName(s.page);
  }
  if (s.doc.mixedEnds) {
    const char* kind = s.doc.ends == LineEnds::kCRLF ? "CR LF" : s.doc.ends == LineEnds::kCR ? "CR" : "LF";
    return std::string("Mixed line ends: saving writes ") + kind + " throughout";
  }
  return "";
}

void run(Session& s) {
  if (s.message.empty()) s.message = openingMessage(s);
  focusOn(s, s.main, textCursorShape(s));
  while (!s.quit) {
    updateStatus(s);
    int key = inkey(kWaitForever);
    s.message.clear();
    handleKey(s, key);
  }
}

// The code page a file opens in when none is asked for: for a UTF-8 file the
// first of 437, 850 and 1252 that holds all its characters, else 437. (A file
// that cannot be read is left to the loading, which says why.)
CodePage pageForFile(const std::string& path) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::string bytes, error;
  if (!readSmallFile(path, kMaxFileBytes, bytes, error)) return CodePage::k437;
  std::string_view body = bytes;
  if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
  return isUtf8(body) ? chooseCodePage(body) : CodePage::k437;
}

// Loads the file (or the welcome text) into the session; false with a message printed.
bool loadSession(Session& s, const EditOptions& options, std::string& text) {
  s.page = options.page;
  if (options.file == nullptr) {
    s.scratch = true;
    LineEnds ends;
    bool mixed;
    text = memoForm(kWelcome, ends, mixed);
    return true;
  }
  std::string error;
  if (!options.pageGiven) s.page = pageForFile(options.file);
  if (!loadDocument(options.file, s.page, s.doc, text, error)) {
    std::fprintf(stderr, "qadrel: %s\n", error.c_str());
    return false;
  }
  return true;
}

}  // namespace

void keepState(const Session& s) {
  if (s.doc.path.empty() || !s.doc.exists) return;
  std::string text = memoText(s.main);
  if (text != s.savedText) return;
  saveEditState(s.doc.target, textHash(text), memoState(s.main));
}

bool blockMarked(const Session& s) { return boolOf(op("qdIsBlock", {num(s.main)})); }

void unmarkText(Session& s) {
  op("qdBlockOff", {num(s.main)});
  s.block = BlockKind::kNone;
}

int textCursorShape(const Session& s) {
  return boolOf(op("qdSetInsert", {num(s.main)})) ? kCursorInsert : kCursorOverwrite;
}

Rect textArea() {
  int rows = screenRows(), cols = screenCols();
  return {1, 0, std::max(1, rows - 1), cols - 1};
}

void focusOn(Session& s, int handle, int shape) {
  s.focus = handle;
  s.focusShape = shape;
}

// The status bar: the file's name with its marks (or the message of the
// moment) on the left; the file line and the column in it (as if the line were
// not wrapped), insert mode, the code page and the main keys on the right.
void updateStatus(Session& s) {
  Value h = num(s.main);
  std::string text = memoText(s.main);
  s.changed = text != s.savedText;
  std::string name = s.doc.path.empty() ? "(scratch memo)" : displayName(s.doc.path, s.page);
  std::string left = " " + (s.message.empty() ? name + (s.changed ? " *" : "") +
                                                    (s.doc.readOnly.empty() ? "" : " [read-only]")
                                              : s.message);
  const unsigned cursor = memoCursor(s.main);
  std::string position = "Ln " + std::to_string(fileLineAt(text, cursor)) + "/" +
                         std::to_string(fileLineCount(text)) + "  Col " +
                         std::to_string(fileColumnAt(text, cursor, kMemoTabWidth));
  std::string mode = boolOf(op("qdSetInsert", {h})) ? "  Ins" : "  Ovr";
  std::string page = std::string("  cp") + codePageName(s.page);
  size_t cols = static_cast<size_t>(std::min(screenCols(), kStatusBuffer - 1));
  // The right part gives way to a long left part: the keys first, then the
  // code page, then the mode.
  const std::string kWays[] = {position + mode + page + "  F1 Help  F2 Save  Esc Leave ",
                               position + mode + page + "  F1 Help ", position + mode + page + " ",
                               position + mode + " ", position + " "};
  std::string right;
  // A blank always stands between the two parts.
  for (const std::string& way : kWays) {
    right = way;
    if (left.size() + 1 + right.size() <= cols) break;
  }
  if (left.size() + 1 + right.size() > cols)
    left.resize(cols > right.size() + 1 ? cols - right.size() - 1 : 0);
  left += ' ';
  std::string bar = left + std::string(cols - std::min(cols, left.size() + right.size()), ' ') + right;
  bar.resize(cols, ' ');
  if (bar != s.shownStatus) {
    op("qdSetText", {num(s.status), str(bar)});
    s.shownStatus = bar;
  }
  op("QDFIXCURSO", {num(s.focus)});
  setCursorShape(s.focusShape);
}

void repaintAll(Session& s) {
  if (!s.fullWindow) memoRepaint(s.desk);
  memoRepaint(s.main);
  for (int handle : s.overlays) memoRepaint(handle);
  memoRepaint(s.status);
  updateStatus(s);
}

void fitScreen(Session& s) {
  Rect area = textArea();
  memoPlace(s.status, {0, 0, 0, area.right});
  s.shownStatus.clear();
  memoDestroy(s.desk);
  s.desk = openDesk(s, area);
  memoPlace(s.main, s.fullWindow ? area : placedWindow(s.window, area));
  op("qdSetLineWidth", {num(s.main), num(0)});
  repaintAll(s);
}

int editCommand(char** operands) {
  EditOptions options;
  if (!parseEditOptions(operands, options)) {
    std::fputs(kUsage, stderr);
    return kStatusUsage;
  }
  // A file-size limit makes a write fail with EFBIG, reported like a full
  // disk, instead of ending the editor.
  std::signal(SIGXFSZ, SIG_IGN);
  Session s;
  std::string text;
  if (!loadSession(s, options, text)) return kStatusRefused;
  s.savedText = text;
  std::string error;
  if (!openTerminal({s.page, options.mouse}, error)) {
    std::fprintf(stderr, "qadrel: %s\n", error.c_str());
    return kStatusRefused;
  }
  if (!openScreens(s, text)) {
    closeTerminal();
    std::fprintf(stderr, "qadrel: %s has more lines than a memo holds (%d at this window's width)\n",
                 options.file, kTextLines);
    return kStatusRefused;
  }
  restoreState(s);
  mentionEarlierSaves(s);
  setTerminateHook([&s](int) { return emergencySave(s); });
  setResizeHook([&s] { fitScreen(s); });
  run(s);
  keepState(s);
  setTerminateHook(nullptr);
  setResizeHook(nullptr);
  closeTerminal();
  return 0;
}

}  // namespace qadrel::cli
