// The editor's commands: one table of every key of the text (its INKEY code,
// the modifiers it needs, a name, its help, its action and whether it changes
// the text). The dispatcher and the help page (F1) are both made from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cli/session.h"

namespace qadrel::cli {

// Modifiers a command needs held with its key (Shift with a motion is not
// needed: it marks a block).
enum : uint8_t {
  kNeedNone = 0,
  kNeedShift = 1,
  kNeedCtrl = 2,
};

using Action = void (*)(Session& s);

struct Command {
  int key;            // the INKEY code
  uint8_t needs;      // kNeed* bits that must be held with the key
  const char* name;   // the command's name, one word, unique in the table
  const char* keys;   // how the help page names the key (several names of one code, comma-separated)
  const char* help;   // what it does, for the help page; "\n" starts a further indented line
  const char* group;  // the help page's heading it comes under
  Action action;      // what it does to the session
  bool changesText;   // refused while the file is read-only
  bool motion;        // a cursor motion: Shift with it marks a block, without it ends a Shift block
};

// Every command of the text, in the help page's order.
std::span<const Command> editorCommands();
// The command that key runs with the modifiers held (kNeed* bits): the one
// whose needed modifiers are all held and are the most; null when no command
// has key (a typed character, say).
const Command* findCommand(int key, uint8_t held);
// The modifiers held with the last key, as kNeed* bits.
uint8_t heldModifiers();

// Runs the command of key, or types it when it is a character: refuses what
// changes the text of a read-only file, with a message.
void handleKey(Session& s, int key);

// The help page's text, made from the table: lines of at most 79 columns (a
// narrower window wraps them).
std::string helpText();

}  // namespace qadrel::cli
