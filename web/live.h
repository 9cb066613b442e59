// The page's live memo: one memo over the whole screen that takes the page's
// keys as the editor takes them from the terminal, and keeps the calls it
// made as a script that `qadrel run` runs to the same screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "term/codepage.h"

namespace qadrel::web {

// Creates the live memo with text over the whole screen, in the editor's
// colours; keys are read in page. The script starts afresh.
void liveStart(term::CodePage page, std::string_view text);

// Applies one key of the page: name is the browser's key name ("ArrowUp",
// "Enter", ...) or the character typed ("a", "é"); mods holds the term::kMod*
// bits. Returns false for a key the memo does not take (the browser keeps it).
bool liveKey(std::string_view name, uint8_t mods);

// The memo's queries for the line under the screen: line and column, lines,
// length and buffer, insert mode, the block.
std::string liveStatus();

// Every call the keys made since liveStart, one statement a line, the memo
// named h.
const std::string& liveScript();

}  // namespace qadrel::web
