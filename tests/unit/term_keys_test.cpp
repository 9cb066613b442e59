// The terminal's bytes decoded into keys, and keys into INKEY codes and
// shift flags, for the sequences xterm, tmux, rxvt and the Linux console send.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "term/keys.h"

namespace {

using qadrel::term::CodePage;
using qadrel::term::decodeKey;
using qadrel::term::inkeyCode;
using qadrel::term::TermKey;
namespace term = qadrel::term;

// The sequences don't say which Shift key was held, so the tables expect the left one's flag
// wherever a shift is reported.
constexpr uint8_t kShift = term::kShiftLeft;
constexpr uint8_t kCtrl = term::kShiftCtrl;
constexpr uint8_t kAlt = term::kShiftAlt;

// The bytes come from a literal, so the view ends at its first NUL; a case holding a zero byte
// would need a view with an explicit length.
struct Case {
  std::string_view bytes;
  int code;       // the INKEY code of the first key
  uint8_t shift;  // the shift flags that go with it
  size_t length;  // bytes the key takes; 0 for all of them
};

// Passing true tells decodeKey that no more bytes are coming, so a lone ESC or a cut sequence must
// still yield something. With false it may return 0 and wait, as the tests further down check.
void expectDecodes(const Case& c, CodePage page = CodePage::k437) {
  TermKey key;
  size_t n = decodeKey(c.bytes, true, key);
  term::KeyCode code = inkeyCode(key, page);
  std::string shown;
  // ESC is spelt out so that a failure message doesn't send a live sequence to the terminal
  // showing it.
  for (char ch : c.bytes) shown += ch == '\x1b' ? std::string("\\e") : std::string(1, ch);
  EXPECT_EQ(code.code, c.code) << shown;
  EXPECT_EQ(code.shift, c.shift) << shown;
  EXPECT_EQ(n, c.length == 0 ? c.bytes.size() : c.length) << shown;
}

TEST(KeyDecoder, CursorAndEditingKeysGiveClipperCodes) {
  // One key has several spellings among the terminals: Home arrives in four forms here, and each
  // must give 1. Shift-Tab's sequence has no modifier number, yet the Shift flag is expected with
  // its 271.
  const Case cases[] = {
      {"\x1b[A", 5, 0, 0},        {"\x1bOA", 5, 0, 0},  {"\x1b[B", 24, 0, 0},  {"\x1b[D", 19, 0, 0},
      {"\x1b[C", 4, 0, 0},        {"\x1b[H", 1, 0, 0},  {"\x1b[1~", 1, 0, 0},  {"\x1bOH", 1, 0, 0},
      {"\x1b[7~", 1, 0, 0},       {"\x1b[F", 6, 0, 0},  {"\x1b[4~", 6, 0, 0},  {"\x1b[8~", 6, 0, 0},
      {"\x1b[5~", 18, 0, 0},      {"\x1b[6~", 3, 0, 0}, {"\x1b[2~", 22, 0, 0}, {"\x1b[3~", 7, 0, 0},
      {"\x7f", 8, 0, 0},          {"\t", 9, 0, 0},      {"\r", 13, 0, 0},      {"\x1b", 27, 0, 0},
      {"\x1b[Z", 271, kShift, 0}, {"\x1bOM", 13, 0, 0},
  };
  for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoder, CtrlVariantsAndTheirSharedCodes) {
  // The modifier number is 1 plus a bit sum of Shift 1, Alt 2 and Ctrl 4, so 5 means Ctrl. Raw
  // control bytes in this table keep their own value and gain the Ctrl flag, except 0x1f. The last
  // two rows name a character instead: 97 is 'a', giving 1, and 119 is 'w', giving 23.
  const Case cases[] = {
      {"\x1b[1;5C", 2, kCtrl, 0},   // Ctrl-Right ...
      {"\x02", 2, kCtrl, 0},        // ... and Ctrl-B share 2
      {"\x1b[1;5D", 26, kCtrl, 0},  // Ctrl-Left, Ctrl-Z
      {"\x1b[1;5H", 29, kCtrl, 0},  // Ctrl-Home
      {"\x1b[1;5F", 23, kCtrl, 0},  // Ctrl-End, Ctrl-W
      {"\x17", 23, kCtrl, 0},
      {"\x1b[5;5~", 31, kCtrl, 0},                     // Ctrl-PgUp
      {"\x1f", term::kInkeyCtrlUnderscore, kCtrl, 0},  // Ctrl-_ has a code apart from Ctrl-PgUp's 31
      {"\x1b[6;5~", 30, kCtrl, 0},                     // Ctrl-PgDn
      {"\x1b[1;5A", 397, kCtrl, 0},                    // Ctrl-Up
      {"\x1b[1;5B", 401, kCtrl, 0},
      {"\x1b[2;5~", 402, kCtrl, 0},  // Ctrl-Ins
      {"\x1b[3;5~", 403, kCtrl, 0},
      {"\x1b[2^", 402, kCtrl, 0},  // rxvt's Ctrl-Ins
      {"\x01", 1, kCtrl, 0},       // Ctrl-A: Home's code, told apart by the Ctrl flag
      {"\x04", 4, kCtrl, 0},       // Ctrl-D and Right
      {"\x1a", 26, kCtrl, 0},
      {"\x08", 8, kCtrl, 0},   // Ctrl-H is Backspace's 8
      {"\x0a", 10, kCtrl, 0},  // Ctrl-J, Ctrl-Enter
      {"\x1c", 28, kCtrl, 0},  // Ctrl-backslash: F1's 28, as on the PC
      {"\x1d", 29, kCtrl, 0},
      {"\x1b[97;5u", 1, kCtrl, 0},       // Ctrl-a in the CSI u form
      {"\x1b[27;5;119~", 23, kCtrl, 0},  // Ctrl-w as modifyOtherKeys sends it
  };
  for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoder, ShiftChangesNoCodeButShowsInTheFlags) {
  // Modifier 2 is 1 + Shift, and 6 is 1 + Shift + Ctrl, which keeps Ctrl-Right's code 2 and sets
  // both flags. The lower-case final letter in ESC [ a carries the shift without a number.
  const Case cases[] = {
      {"\x1b[1;2A", 5, kShift, 0},         {"\x1b[1;2D", 19, kShift, 0}, {"\x1b[a", 5, kShift, 0},
      {"\x1b[1;2H", 1, kShift, 0},         {"\x1b[3;2~", 7, kShift, 0},  {"\x1b[2;2~", 22, kShift, 0},
      {"\x1b[1;6C", 2, kShift | kCtrl, 0},  // Ctrl-Shift-Right
      {"\x1b[2$", 22, kShift, 0},           // rxvt's Shift-Ins
  };
  for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoder, AltLettersDigitsAndKeys) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\x1ba" would
  // be one oversized character, not ESC and 'a'. An ESC before a key adds Alt, even before a whole
  // sequence such as Up's. Modifier 3 is 1 + Alt, and 9, which xterm uses for Meta, also counts as
  // Alt. ESC [ with nothing to follow is Alt-[, which keeps the character's own code.
  const Case cases[] = {
      {"\x1b"
       "a",
       286, kAlt, 0},
      {"\x1bX", 301, kAlt, 0},
      {"\x1b"
       "1",
       376, kAlt, 0},
      {"\x1b"
       "9",
       384, kAlt, 0},
      {"\x1b"
       "0",
       385, kAlt, 0},
      {"\x1b[1;3A", 408, kAlt, 0},
      {"\x1b[1;3D", 411, kAlt, 0},
      {"\x1b[2;3~", 418, kAlt, 0},
      {"\x1b[3;3~", 419, kAlt, 0},
      {"\x1b\x7f", 270, kAlt, 0},
      {"\x1b\x1b[A", 408, kAlt, 0},
      {"\x1b\x1bOA", 408, kAlt, 0},
      {"\x1b[13;3u", 284, kAlt, 0},
      {"\x1b[", '[', kAlt, 0},
      {"\x1b[1;9A", 408, kAlt, 0},
  };
  for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoder, FunctionKeys) {
  // The numbers before the tilde have gaps: 15 is F5 but 17 is F6, and 21 is F10 but 23 is F11, so
  // the key can't be had by one subtraction. The forms with two brackets are the Linux console's.
  const Case cases[] = {
      {"\x1bOP", 28, 0, 0},         {"\x1bOQ", -1, 0, 0},           {"\x1bOR", -2, 0, 0},
      {"\x1bOS", -3, 0, 0},         {"\x1b[11~", 28, 0, 0},         {"\x1b[15~", -4, 0, 0},
      {"\x1b[17~", -5, 0, 0},       {"\x1b[21~", -9, 0, 0},         {"\x1b[23~", -40, 0, 0},
      {"\x1b[24~", -41, 0, 0},      {"\x1b[1;2R", -12, kShift, 0},  {"\x1b[15;5~", -24, kCtrl, 0},
      {"\x1b[21;3~", -39, kAlt, 0}, {"\x1b[24;2~", -43, kShift, 0}, {"\x1b[[A", 28, 0, 0},
      {"\x1b[[E", -4, 0, 0},
  };
  for (const Case& c : cases) expectDecodes(c);
}

TEST(KeyDecoder, FunctionKeyCodesFollowClippersSeries) {
  // F1 to F10 follow -(n - 1) - 10 * set, with sets 0 to 3 for plain, Shift, Ctrl and Alt: Alt-F10
  // is -9 - 30 = -39. Plain F1 would be 0, the code for no key, and is 28 instead. F11 and F12 sit
  // in pairs from -40, so Ctrl-F12 is -41 - 4 = -45.
  struct Row {
    uint8_t mods;
    int f1, f2, f10, f11, f12;
  };
  const Row rows[] = {
      {0, 28, -1, -9, -40, -41},
      {term::kModShift, -10, -11, -19, -42, -43},
      {term::kModCtrl, -20, -21, -29, -44, -45},
      {term::kModAlt, -30, -31, -39, -46, -47},
  };
  // The modifiers are cast to int in the messages because a uint8_t would print as a character.
  for (const Row& r : rows) {
    EXPECT_EQ(term::functionKeyCode(1, r.mods), r.f1) << int(r.mods);
    EXPECT_EQ(term::functionKeyCode(2, r.mods), r.f2) << int(r.mods);
    EXPECT_EQ(term::functionKeyCode(10, r.mods), r.f10) << int(r.mods);
    EXPECT_EQ(term::functionKeyCode(11, r.mods), r.f11) << int(r.mods);
    EXPECT_EQ(term::functionKeyCode(12, r.mods), r.f12) << int(r.mods);
  }
}

TEST(KeyDecoder, AltLetterCodesAreClippers) {
  // K_ALT_A to K_ALT_Z of Clipper's inkey.ch.
  const int codes[26] = {286, 304, 302, 288, 274, 289, 290, 291, 279, 292, 293, 294, 306,
                         305, 280, 281, 272, 275, 287, 276, 278, 303, 273, 301, 277, 300};
  // The codes are 256 plus the key's PC scan code (A is 256 + 30 = 286), so they follow the
  // keyboard's rows and not the alphabet. Either case of a letter must give the same code.
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(term::altKeyCode('A' + i), codes[i]) << char('A' + i);
    EXPECT_EQ(term::altKeyCode('a' + i), codes[i]) << char('a' + i);
  }
  EXPECT_EQ(term::altKeyCode('-'), 0);
}

TEST(KeyDecoder, CharactersBecomeBytesOfTheCodePage) {
  // A character the page lacks gives code 0 but still uses up its bytes, since length 0 here asks
  // for all of them. Otherwise the same bytes would be decoded again and again.
  expectDecodes({"a", 'a', 0, 0});
  expectDecodes({"\xc3\xa9", 0x82, 0, 0});  // é in 437
  expectDecodes({"\xc3\xa9", 0xE9, 0, 0}, CodePage::k1252);
  expectDecodes({"\xe2\x82\xac", 0, 0, 0});  // the euro sign: not in 437
  expectDecodes({"\xe2\x82\xac", 0x80, 0, 0}, CodePage::k1252);
  expectDecodes({"\xc4\xb1", 0xD5, 0, 0}, CodePage::k850);  // dotless i
  expectDecodes({"\xe2\x94\x80", 0xC4, 0, 0});              // a box-drawing line
  expectDecodes({"\x80", 0, 0, 0});                         // a stray continuation byte
}

TEST(KeyDecoder, MouseReports) {
  struct MouseCase {
    std::string_view bytes;
    int code;
    int row, col;
  };
  const MouseCase cases[] = {
      {"\x1b[<0;10;5M", term::kInkeyLeftDown, 4, 9},  {"\x1b[<0;10;5m", term::kInkeyLeftUp, 4, 9},
      {"\x1b[<2;1;1M", term::kInkeyRightDown, 0, 0},  {"\x1b[<64;3;4M", term::kInkeyWheelUp, 3, 2},
      {"\x1b[<65;3;4M", term::kInkeyWheelDown, 3, 2}, {"\x1b[<32;7;8M", term::kInkeyMouseMove, 7, 6},
      {"\x1b[M !!", term::kInkeyLeftDown, 0, 0},  // X10: bytes offset by 32, from 1
      {"\x1b[M#*%", term::kInkeyLeftUp, 4, 9},
  };
  // Reports give the column first and count from 1, so 10;5 becomes row 4, column 9. In the last
  // X10 case '#' is 35 - 32 = 3, a release that names no button and is expected as the left one's,
  // while '*' and '%' give 10 and 5.
  for (const MouseCase& c : cases) {
    TermKey key;
    EXPECT_EQ(decodeKey(c.bytes, true, key), c.bytes.size());
    EXPECT_EQ(inkeyCode(key, CodePage::k437).code, c.code);
    EXPECT_EQ(key.row, c.row);
    EXPECT_EQ(key.col, c.col);
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  // Each entry could still grow into a longer key. Without the final flag the decoder must return
  // 0, leaving the bytes for a retry with more input; with it, it must take at least one, or a
  // reading loop would stall.
  const std::string_view starts[] = {"\x1b",    "\x1b[",  "\x1b[1;5", "\x1bO",    "\x1b[<0;10",
                                     "\x1b[M!", "\x1b[[", "\xc3",     "\xe2\x82", "\x1b\x1b"};
  for (std::string_view bytes : starts) {
    TermKey key;
    EXPECT_EQ(decodeKey(bytes, false, key), 0u) << bytes.size();
    EXPECT_GT(decodeKey(bytes, true, key), 0u) << bytes.size();
  }
}

TEST(KeyDecoder, EscTwiceIsTwoKeys) {
  // Only the first ESC is taken, and the second stays to be decoded with what follows it.
  expectDecodes({"\x1b\x1b", 27, 0, 1});
  expectDecodes({"\x1b\x1bx", 27, 0, 1});
  TermKey key;
  EXPECT_EQ(decodeKey("\x1b\x1b", false, key), 0u);  // ESC ESC [ A may follow: Alt-Up
}

TEST(KeyDecoder, TakesOneKeyAtATime) {
  expectDecodes({"ab", 'a', 0, 1});
  expectDecodes({"\x1b[Ax", 5, 0, 3});
  expectDecodes({"\x1b[1;5Cz", 2, kCtrl, 6});
  expectDecodes({"\xc3\xa9z", 0x82, 0, 2});
  expectDecodes({"\x1b[99~", 0, 0, 0});  // an unknown sequence makes no key
  expectDecodes({"\xc3(", 0, 0, 1});     // a broken character: its first byte is dropped
}

TEST(KeyDecoder, AnEndlessSequenceIsGivenUp) {
  // Forty digits never reach a final letter, and waiting for one would hold up later keys for
  // good. The decoder must give up even though more input may come, taking two bytes at most, so
  // the digits remain as input.
  std::string bytes = "\x1b[" + std::string(40, '1');
  TermKey key;
  size_t n = decodeKey(bytes, false, key);
  EXPECT_GT(n, 0u);
  EXPECT_LE(n, 2u);
}

}  // namespace
