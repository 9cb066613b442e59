// `qadrel edit [--codepage=437|850|1252] [--no-mouse] [FILE]`: the text editor
// made of the library's memos, on the real terminal.
#pragma once

#include "term/codepage.h"

namespace qadrel::cli {

struct EditOptions {
  term::CodePage page = term::CodePage::k437;  // the code page the text is in
  bool pageGiven = false;                      // --codepage chose it; else a UTF-8 file's characters do
  bool mouse = true;                           // report mouse events (--no-mouse turns it off)
  const char* file = nullptr;                  // the file to edit; null for the scratch memo
};

// Reads the editor's command-line words (a null-ended list) into options:
// --codepage=437|850|1252, --no-mouse and at most one file name, in any
// order. False for any other word, an unknown code page or a second file.
bool parseEditOptions(char** operands, EditOptions& options);

// Runs the editor with the command-line words after "edit" (a null-ended
// list). Returns the exit status: 0 when the session ended normally, 1 when
// the file could not be opened or is too large for a memo, 2 for a wrong
// command line.
int editCommand(char** operands);

}  // namespace qadrel::cli
