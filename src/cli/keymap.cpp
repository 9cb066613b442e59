// The editor's key map as the help page shows it.
#include <string>

#include "cli/session.h"

namespace qadrel::cli {

namespace {

struct KeyHelp {
  const char* keys;    // the keys, or "" for a heading
  const char* action;  // what they do, or the heading's text
};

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
    {"Enter", "a new line; in overwrite mode, to the next line"},
    {"Tab", "a tab; in overwrite mode, to the next tab stop"},
    {"Del, Ctrl-G", "delete the character at the cursor, or the block"},
    {"Backspace", "delete the character before the cursor, or the block"},
    {"Ctrl-Backspace", "delete the word before the cursor"},
    {"Ctrl-T", "delete the word to the right"},
    {"Ctrl-Y", "delete the line"},
    {"", "Blocks"},
    {"Shift + a motion key", "mark a block (a click with Shift too); typing replaces it"},
    {"Alt-L", "mark whole lines; move to extend, Alt-L again ends"},
    {"Alt-U", "unmark the block"},
    {"Ctrl-Ins, Alt-C", "copy the block"},
    {"Shift-Del, Alt-X", "cut the block"},
    {"Shift-Ins, Alt-V", "paste at the cursor (replacing a block marked with Shift)"},
    {"", "Finding, bookmarks, the window"},
    {"Alt-F", "find and replace: Tab switches fields, Alt-C case,"},
    {"", "  Alt-D direction, Alt-B in the block; Enter finds,"},
    {"", "  Alt-N replaces the next match, Alt-R replaces all"},
    {"F3, Ctrl-L", "find again"},
    {"Alt-M", "set a bookmark at the cursor"},
    {"Alt-J", "list the bookmarks: Enter jumps to one, Del frees it"},
    {"Alt-W", "move the window (arrows) and resize it (Shift-arrows)"},
    {"", "The file"},
    {"F2", "save"},
    {"Ctrl-W, Ctrl-End", "save and leave"},
    {"Esc", "leave; asks first when the text has changed"},
    {"F1", "this page"},
};

constexpr size_t kKeyColumn = 31;  // where the actions start

}  // namespace

std::string helpText(int width) {
  std::string text = " qadrel edit: the keys\r\n";
  for (const KeyHelp& entry : kKeyMap) {
    std::string line;
    bool heading = entry.keys[0] == '\0' && entry.action[0] != ' ';
    if (heading) {
      text += "\r\n";
      line = " " + std::string(entry.action);
    } else {
      line = "   " + std::string(entry.keys);
      line.resize(kKeyColumn, ' ');
      line += entry.action;
    }
    if (width > 0 && line.size() > static_cast<size_t>(width)) line.resize(static_cast<size_t>(width));
    text += line + "\r\n";
  }
  return text;
}

}  // namespace qadrel::cli
