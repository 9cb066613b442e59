// Keys from the terminal: the bytes a terminal sends for a key press or a
// mouse event decoded into a key with its modifiers, and that key turned into
// the INKEY code and shift flags a Clipper program reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "term/codepage.h"

namespace qadrel::term {

enum class Key : uint8_t {
  kNone,  // bytes that make no key (an unknown sequence, a stray byte)
  kChar,  // a character: TermKey::ch; Ctrl-letters arrive as the letter with kModCtrl
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kBackspace,
  kTab,
  kEnter,
  kEsc,
  kFunction,  // F1 to F12: TermKey::fn
  kMouse,     // TermKey::mouse, row, col
};

// Modifier bits, numbered as xterm numbers them (its parameter less one).
enum : uint8_t {
  kModShift = 1,
  kModAlt = 2,
  kModCtrl = 4,
};

enum class Mouse : uint8_t { kPress, kRelease, kMove, kWheelUp, kWheelDown };

struct TermKey {
  Key key = Key::kNone;
  uint8_t mods = 0;             // kMod* bits
  uint32_t ch = 0;              // kChar: the Unicode character
  int fn = 0;                   // kFunction: 1 to 12
  Mouse mouse = Mouse::kPress;  // kMouse: what happened
  int button = 0;               // kMouse: 0 left, 1 middle, 2 right
  int row = 0;                  // kMouse: screen row, from 0
  int col = 0;                  // kMouse: screen column, from 0
};

// Decodes the first key in bytes into key and returns how many bytes it took.
// Returns 0 (and leaves key alone) when bytes hold only the start of a longer
// sequence and final is false: more bytes may complete it. With final set, a
// lone ESC is the Esc key and an unfinished sequence is taken as far as it goes.
// ESC before another key is Alt with that key; ESC ESC is Esc pressed twice.
// Never returns 0 when final is set and bytes is not empty.
size_t decodeKey(std::string_view bytes, bool final, TermKey& key);

// Shift-state bits of the host (the BIOS keyboard flags).
enum : uint8_t {
  kShiftRight = 0x01,
  kShiftLeft = 0x02,
  kShiftCtrl = 0x04,
  kShiftAlt = 0x08,
};

// INKEY codes the tools of this project name.
enum : int {
  kInkeyNone = 0,
  kInkeyHome = 1,
  kInkeyCtrlRight = 2,
  kInkeyPgDn = 3,
  kInkeyRight = 4,
  kInkeyUp = 5,
  kInkeyEnd = 6,
  kInkeyDel = 7,
  kInkeyBackspace = 8,
  kInkeyTab = 9,
  kInkeyCtrlEnter = 10,
  kInkeyEnter = 13,
  kInkeyPgUp = 18,
  kInkeyLeft = 19,
  kInkeyIns = 22,
  kInkeyCtrlEnd = 23,
  kInkeyDown = 24,
  kInkeyCtrlLeft = 26,
  kInkeyEsc = 27,
  kInkeyF1 = 28,
  kInkeyCtrlHome = 29,
  kInkeyCtrlPgDn = 30,
  kInkeyCtrlPgUp = 31,
  kInkeyCtrlBackspace = 127,
  kInkeyAltEsc = 257,
  kInkeyAltBackspace = 270,
  kInkeyShiftTab = 271,
  kInkeyAltEnter = 284,
  kInkeyCtrlUp = 397,
  kInkeyCtrlDown = 401,
  kInkeyCtrlIns = 402,
  kInkeyCtrlDel = 403,
  kInkeyCtrlTab = 404,
  kInkeyMouseMove = 1001,
  kInkeyLeftDown = 1002,
  kInkeyLeftUp = 1003,
  kInkeyRightDown = 1004,
  kInkeyRightUp = 1005,
  kInkeyWheelUp = 1014,  // the wheel turned away from the user
  kInkeyWheelDown = 1015,
  // This project's own codes, beyond the mouse's, for what the terminal
  // brings that no key code stands for (term/terminal.h):
  kInkeyNotInPage = 1100,       // a character typed that the code page cannot hold
  kInkeyPaste = 1101,           // text pasted into the terminal, whole
  kInkeyCtrlUnderscore = 1102,  // Ctrl-_ (Ctrl-/ on most terminals), whose INKEY code is Ctrl-PgUp's
};

// The INKEY code of F1 to F12 (n) with the modifiers mods: F1 28, F2 to F10
// -1 to -9, F11 -40, F12 -41; Shift, Ctrl and Alt give the shifted series
// (Shift-F1 -10, Ctrl-F1 -20, Alt-F1 -30, Shift-F11 -42 ...).
int functionKeyCode(int n, uint8_t mods);
// The INKEY code of Alt with the letter or digit c (Alt-A 286, Alt-1 376), or 0.
int altKeyCode(uint32_t c);

struct KeyCode {
  int code = kInkeyNone;  // the INKEY value; 0 when the key has none
  uint8_t shift = 0;      // kShift* bits of the modifiers held with it
};

// The INKEY code of key and the shift flags that go with it. A character
// becomes its byte in page (0 when the page cannot hold it); Ctrl-letters
// 1 to 26; Alt-letters and Alt-digits the Alt codes; cursor and editing keys
// their codes, with Ctrl and Alt variants where Clipper has them (Shift alone
// changes no code but Tab's: it shows in the flags).
KeyCode inkeyCode(const TermKey& key, CodePage page);

}  // namespace qadrel::term
