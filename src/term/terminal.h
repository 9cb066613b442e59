// The real terminal: presents the runtime's screen grid on the terminal of
// standard input and output through ncursesw, and reads its keys and mouse
// events as INKEY codes. The grid stays the one truth; the presenter only
// mirrors it, at the end of every outermost output batch and before it waits
// for a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "term/codepage.h"

namespace qadrel::term {

struct TerminalOptions {
  CodePage page = CodePage::k437;  // how the grid's bytes are drawn and typed characters read
  bool mouse = true;               // report mouse events where the terminal can
};

// Takes over the terminal: full screen, raw keys, colours, mouse reporting
// (the runtime's mouse-driver flag follows it), the screen grid sized to the
// terminal and cleared. Returns false with the reason in error when standard
// input or output is not a terminal or the terminal type is unknown.
bool openTerminal(const TerminalOptions& options, std::string& error);
// Gives the terminal back as it was found; does nothing when it is not open.
// Also runs at exit, and (in the restoring part that is safe there) on a
// fatal signal.
void closeTerminal();
bool terminalOpen();

// Sends the cells of the grid that changed since the last time, and the
// cursor with its shape, to the terminal.
void present();

constexpr int kWaitForever = -1;
// Waits up to timeoutMs (kWaitForever: no limit; 0: just looks) for a key and
// returns its INKEY code, 0 when none came. Presents the grid first. Sets the
// runtime's shift state to the modifiers held with the key (on the Linux
// console, to the real state of the keyboard). A window size change resizes
// the grid, redraws every memo, runs the resize hook and goes on waiting. A
// termination signal (hangup, terminate, interrupt, quit) or the end of the
// input holds those signals back, runs the terminate hook, closes the
// terminal, prints what the hook returned on standard error and exits with
// 128 + the signal's number.
int inkey(int timeoutMs);
// The character of the last kInkeyNotInPage (a Unicode scalar value).
uint32_t refusedCharacter();
// The text of the last kInkeyPaste, in the code page: its line ends CR LF,
// characters the page cannot hold as '?'; missing counts them.
std::string pastedText(size_t& missing);

// Puts text (in the code page) on the system clipboard through the
// terminal's OSC 52 sequence, as UTF-8 with LF line ends; false when the
// terminal's description has none (the terminal may still ignore it).
bool copyToClipboard(std::string_view text);

// The screen position of the last mouse event, from 0.
int mouseRow();
int mouseCol();

// Runs after a window size change, once the grid has its new size and every memo is redrawn.
void setResizeHook(std::function<void()> hook);
// Runs with the signal's number before the terminal is closed, with the
// termination signals held back; returns a message for standard error ("" for
// none). The terminal may be gone already: the hook draws nothing.
void setTerminateHook(std::function<std::string(int signal)> hook);

// Redraws every memo in full, in the order of their handles.
void redrawEveryMemo();

}  // namespace qadrel::term
