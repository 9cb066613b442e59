// The editor's key map as the help page shows it.
#include <string>

#include "cli/session.h"

namespace qadrel::cli {

namespace {

// An empty keys makes the row a heading, unless action begins with a blank: then it carries on the
// row above.
struct KeyHelp {
  const char* keys;    // the keys, or "" for a heading
  const char* action;  // what they do, or the heading's text
};

// Rows are shown in this order, so a continuation row must directly follow the one it continues.
constexpr KeyHelp kKeyMap[] = {
    {"", "Moving"},
    {"Arrows, Ctrl-E X S D", "a line up or down, a character left or right"},
    {"Ctrl-Left/Right, Ctrl-A F", "a word left or right"},
    {"Home, End", "the start or end of the line"},
    {"PgUp, PgDn, Ctrl-R C", "a window up or down"},
    {"Ctrl-Home", "the top of the window"},
    {"Ctrl-PgUp, Ctrl-PgDn", "the start or end of the text"},
    {"Ctrl-Up, Ctrl-Down", "scroll the text by a line"},
    {"Alt-G", "go to a line by its number"},
    {"Mouse", "a click places the cursor, the wheel scrolls"},
    {"", "Typing and deleting"},
    {"Ins, Ctrl-V", "insert or overwrite (the cursor shows which)"},
    {"Enter", "a new line; overwriting, to the next line"},
    {"Tab", "a tab; overwriting, to the next tab stop"},
    {"Del, Ctrl-G", "delete the character at the cursor, or the block"},
    {"Backspace", "delete the character before it, or the block"},
    {"Ctrl-Backspace", "delete the word before the cursor"},
    {"Ctrl-T", "delete the word to the right"},
    {"Ctrl-Y", "delete the line"},
    {"", "Blocks"},
    {"Shift + a motion key", "mark a block (Shift-click too)"},
    {"", "  typing replaces it, a plain motion ends it"},
    {"Alt-L", "mark whole lines; moving extends, Alt-L ends"},
    {"Alt-U", "unmark the block"},
    {"Ctrl-Ins, Alt-C", "copy the block"},
    {"Shift-Del, Alt-X", "cut the block"},
    {"Shift-Ins, Alt-V", "paste at the cursor"},
    {"", "Finding, bookmarks, the window"},
    {"Alt-F", "find and replace: Tab switches fields,"},
    {"", "  Alt-C case, Alt-D direction, Alt-B in block;"},
    {"", "  Enter finds, Alt-N replaces the next match,"},
    {"", "  Alt-R replaces them all"},
    {"F3, Ctrl-L", "find again"},
    {"Alt-M", "set a bookmark at the cursor"},
    {"Alt-J", "list the bookmarks: Enter jumps, Del frees"},
    {"Alt-W", "move the window (arrows), resize it (Shift)"},
    {"", "The file"},
    {"F2", "save"},
    {"Ctrl-W, Ctrl-End", "save and leave"},
    {"Esc", "leave; asks first when the text has changed"},
    {"F1", "this page"},
};

// Counts the three-blank indent too: the longest keys, "Ctrl-Left/Right, Ctrl-A F" at 25
// characters, end at column 28 and leave two blanks before their action.
constexpr size_t kKeyColumn = 30;  // where the actions start

}  // namespace

// Builds the whole page anew on each call in one pass over kKeyMap, ending every line with CR LF.
std::string helpText() {
  std::string text = " qadrel edit: the keys\r\n";
  for (const KeyHelp& entry : kKeyMap) {
    std::string line;
    // {"", "Blocks"} is a heading; {"", "  Enter finds, ..."} is not, as its first character is a
    // blank.
    bool heading = entry.keys[0] == '\0' && entry.action[0] != ' ';
    if (heading) {
      // Puts an empty line before each group, which also parts the first one from the title.
      text += "\r\n";
      line = " " + std::string(entry.action);
    } else {
      line = "   " + std::string(entry.keys);
      // resize() pads short keys but would cut any longer than 27 characters. A continuation row
      // gets 30 blanks here, and its own two then indent it to column 32.
      line.resize(kKeyColumn, ' ');
      line += entry.action;
    }
    text += line + "\r\n";
  }
  return text;
}

}  // namespace qadrel::cli
