// `qadrel edit [--codepage=437|850|1252] [--no-mouse] [FILE]`: the text editor
// made of the library's memos, on the real terminal.
#pragma once

namespace qadrel::cli {

// Runs the editor with the command-line words after "edit" (a null-ended
// list). Returns the exit status: 0 when the session ended normally, 1 when
// the file could not be opened or is too large for a memo, 2 for a wrong
// command line.
int editCommand(char** operands);

}  // namespace qadrel::cli
