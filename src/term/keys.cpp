#include "term/keys.h"

#include <array>
#include <cstring>

namespace qadrel::term {

namespace {

constexpr uint8_t kEscByte = 0x1B;
constexpr uint8_t kDelByte = 0x7F;
constexpr uint8_t kTabByte = 0x09;
constexpr uint8_t kReturnByte = 0x0D;
constexpr uint8_t kLastControl = 0x1F;
constexpr size_t kMaxSequence = 32;  // longer escape sequences are dropped as garbage
constexpr int kMaxParams = 4;
constexpr int kParamLimit = 100000;  // a parameter is capped here while it is read

// The parts of a CSI or SS3 sequence: numeric parameters and the final byte.
struct Sequence {
  std::array<int, kMaxParams> params{};
  int count = 0;  // parameters seen (an empty one counts, as 0)
  char final = 0;
  size_t length = 0;  // bytes of the whole sequence, ESC included
};

enum class Scan { kDone, kIncomplete, kBad };

// Reads parameters from bytes[start] up to the final byte into seq.
Scan scanSequence(std::string_view bytes, size_t start, Sequence& seq) {
  bool inParam = false;
  for (size_t i = start; i < bytes.size(); ++i) {
    if (i >= kMaxSequence) return Scan::kBad;
    uint8_t c = static_cast<uint8_t>(bytes[i]);
    if (c >= '0' && c <= '9') {
      if (!inParam && seq.count < kMaxParams) ++seq.count;
      inParam = true;
      int& p = seq.params[seq.count - 1];
      if (p < kParamLimit) p = p * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      if (!inParam && seq.count < kMaxParams) ++seq.count;
      inParam = false;
    } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {
      seq.final = static_cast<char>(c);
      seq.length = i + 1;
      return Scan::kDone;
    } else if (c < 0x20 || c > 0x7E) {
      return Scan::kBad;
    }
  }
  return Scan::kIncomplete;
}

// The modifiers of an xterm modifier parameter (1 + bits; Meta counts as Alt).
uint8_t modsOf(int param) {
  if (param < 2) return 0;
  int bits = param - 1;
  uint8_t mods = static_cast<uint8_t>(bits & (kModShift | kModAlt | kModCtrl));
  if (bits & 8) mods |= kModAlt;
  return mods;
}

// The modifiers of a cursor-style sequence: "1;5A", or the older "5A".
uint8_t cursorMods(const Sequence& seq) {
  if (seq.count >= 2) return modsOf(seq.params[1]);
  return seq.count == 1 ? modsOf(seq.params[0]) : 0;
}

TermKey named(Key k, uint8_t mods) {
  TermKey key;
  key.key = k;
  key.mods = mods;
  return key;
}

TermKey character(uint32_t ch, uint8_t mods) {
  TermKey key = named(Key::kChar, mods);
  key.ch = ch;
  return key;
}

TermKey function(int n, uint8_t mods) {
  TermKey key = named(Key::kFunction, mods);
  key.fn = n;
  return key;
}

// Cursor-style finals shared by CSI and SS3: arrows, Home, End, F1 to F4.
bool cursorKey(char final, uint8_t mods, TermKey& key) {
  switch (final) {
    case 'A': key = named(Key::kUp, mods); return true;
    case 'B': key = named(Key::kDown, mods); return true;
    case 'C': key = named(Key::kRight, mods); return true;
    case 'D': key = named(Key::kLeft, mods); return true;
    case 'H': key = named(Key::kHome, mods); return true;
    case 'F': key = named(Key::kEnd, mods); return true;
    case 'P': key = function(1, mods); return true;
    case 'Q': key = function(2, mods); return true;
    case 'R': key = function(3, mods); return true;
    case 'S': key = function(4, mods); return true;
    default: return false;
  }
}

// The keys of "ESC [ n ~": editing keys and function keys by number.
TermKey tildeKey(int n, uint8_t mods) {
  switch (n) {
    case 1:
    case 7: return named(Key::kHome, mods);
    case 2: return named(Key::kIns, mods);
    case 3: return named(Key::kDel, mods);
    case 4:
    case 8: return named(Key::kEnd, mods);
    case 5: return named(Key::kPgUp, mods);
    case 6: return named(Key::kPgDn, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return function(n - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return function(n - 11, mods);
    case 23:
    case 24: return function(n - 12, mods);
    default: return named(Key::kNone, 0);
  }
}

// A key given by its character code, as "CSI code ; mods u" and
// "CSI 27 ; mods ; code ~" send it.
TermKey codedKey(int code, uint8_t mods) {
  switch (code) {
    case kTabByte: return named(Key::kTab, mods);
    case kReturnByte: return named(Key::kEnter, mods);
    case kEscByte: return named(Key::kEsc, mods);
    case kDelByte:
    case 8: return named(Key::kBackspace, mods);
    default: return code > 0 ? character(static_cast<uint32_t>(code), mods) : named(Key::kNone, 0);
  }
}

// The key of a complete CSI sequence other than a mouse report.
TermKey csiKey(const Sequence& seq) {
  TermKey key;
  if (cursorKey(seq.final, cursorMods(seq), key)) return key;
  uint8_t mods = seq.count >= 2 ? modsOf(seq.params[1]) : 0;
  switch (seq.final) {
    case 'Z': return named(Key::kTab, static_cast<uint8_t>(mods | kModShift));
    case 'a': return named(Key::kUp, kModShift);
    case 'b': return named(Key::kDown, kModShift);
    case 'c': return named(Key::kRight, kModShift);
    case 'd': return named(Key::kLeft, kModShift);
    case 'u': return codedKey(seq.params[0], mods);
    case '~':
      if (seq.params[0] == 27 && seq.count >= 3) return codedKey(seq.params[2], mods);
      return tildeKey(seq.params[0], mods);
    case '^': return tildeKey(seq.params[0], kModCtrl);  // rxvt's Ctrl variants
    case '$': return tildeKey(seq.params[0], kModShift);
    case '@': return tildeKey(seq.params[0], kModCtrl | kModShift);
    default: return named(Key::kNone, 0);
  }
}

// Mouse button bits of xterm reports: which button, motion, wheel, modifiers.
constexpr int kMouseButtons = 3;
constexpr int kMouseRelease = 3;
constexpr int kMouseShift = 4;
constexpr int kMouseMeta = 8;
constexpr int kMouseCtrl = 16;
constexpr int kMouseMotion = 32;
constexpr int kMouseWheel = 64;
constexpr int kX10Offset = 32;

TermKey mouseKey(int bits, int col, int row, bool release) {
  TermKey key = named(Key::kMouse, 0);
  if (bits & kMouseShift) key.mods |= kModShift;
  if (bits & kMouseMeta) key.mods |= kModAlt;
  if (bits & kMouseCtrl) key.mods |= kModCtrl;
  key.button = bits & kMouseButtons;
  key.row = row;
  key.col = col;
  if (bits & kMouseWheel) {
    key.mouse = key.button == 0 ? Mouse::kWheelUp : Mouse::kWheelDown;
    key.button = 0;
  } else if (bits & kMouseMotion) {
    key.mouse = Mouse::kMove;
  } else if (release || key.button == kMouseRelease) {
    key.mouse = Mouse::kRelease;
    if (key.button == kMouseRelease) key.button = 0;
  }
  return key;
}

// "ESC [ < b ; x ; y M" (press) or "... m" (release), coordinates from 1.
size_t decodeSgrMouse(std::string_view bytes, bool final, TermKey& key) {
  Sequence seq;
  Scan scan = scanSequence(bytes, 3, seq);
  if (scan == Scan::kIncomplete && !final) return 0;
  if (scan != Scan::kDone) {
    key = named(Key::kNone, 0);
    return scan == Scan::kBad ? 3 : bytes.size();
  }
  if ((seq.final != 'M' && seq.final != 'm') || seq.count < 3) {
    key = named(Key::kNone, 0);
  } else {
    key = mouseKey(seq.params[0], seq.params[1] - 1, seq.params[2] - 1, seq.final == 'm');
  }
  return seq.length;
}

// "ESC [ M b x y", each of the three a byte offset by 32 (coordinates from 1).
size_t decodeX10Mouse(std::string_view bytes, bool final, TermKey& key) {
  constexpr size_t kLength = 6;
  if (bytes.size() < kLength) {
    if (!final) return 0;
    key = named(Key::kNone, 0);
    return bytes.size();
  }
  auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]) - kX10Offset; };
  key = mouseKey(at(3), at(4) - 1, at(5) - 1, false);
  return kLength;
}

// The Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E".
size_t decodeConsoleFunction(std::string_view bytes, bool final, TermKey& key) {
  constexpr size_t kLength = 4;
  if (bytes.size() < kLength) {
    if (!final) return 0;
    key = named(Key::kNone, 0);
    return bytes.size();
  }
  char c = bytes[3];
  key = c >= 'A' && c <= 'E' ? function(c - 'A' + 1, 0) : named(Key::kNone, 0);
  return kLength;
}

// Result of the sequence decoders when the bytes so far are only the start of one.
constexpr size_t kMore = static_cast<size_t>(-1);

// A sequence that starts with "ESC [": its length, kMore when it is not
// complete yet (and not final), 0 when the bytes are no sequence.
size_t decodeCsi(std::string_view bytes, bool final, TermKey& key) {
  if (bytes.size() < 3) return final ? 0 : kMore;
  size_t n = 0;
  if (bytes[2] == '<') {
    n = decodeSgrMouse(bytes, final, key);
  } else if (bytes[2] == 'M') {
    n = decodeX10Mouse(bytes, final, key);
  } else if (bytes[2] == '[') {
    n = decodeConsoleFunction(bytes, final, key);
  } else {
    Sequence seq;
    Scan scan = scanSequence(bytes, 2, seq);
    if (scan == Scan::kIncomplete) return final ? 0 : kMore;
    if (scan == Scan::kBad) return 0;
    key = csiKey(seq);
    return seq.length;
  }
  return n == 0 ? kMore : n;
}

// A sequence that starts with "ESC O": cursor keys in application mode,
// F1 to F4 and the keypad. Returns as decodeCsi does.
size_t decodeSs3(std::string_view bytes, bool final, TermKey& key) {
  Sequence seq;
  Scan scan = scanSequence(bytes, 2, seq);
  if (scan == Scan::kIncomplete) return final ? 0 : kMore;
  if (scan == Scan::kBad) return 0;
  uint8_t mods = seq.count > 0 ? modsOf(seq.params[seq.count - 1]) : 0;
  if (cursorKey(seq.final, mods, key)) return seq.length;
  static constexpr char kKeypad[] = "*+,-./0123456789";  // finals 'j' to 'y'
  if (seq.final == 'M') {
    key = named(Key::kEnter, mods);
  } else if (seq.final >= 'j' && seq.final <= 'y') {
    key = character(static_cast<uint8_t>(kKeypad[seq.final - 'j']), mods);
  } else {
    key = named(Key::kNone, 0);
  }
  return seq.length;
}

// ESC followed by more: a sequence, or Alt with the key that follows.
size_t decodeEscape(std::string_view bytes, bool final, TermKey& key) {
  if (bytes.size() == 1) {
    if (!final) return 0;
    key = named(Key::kEsc, 0);
    return 1;
  }
  char next = bytes[1];
  if (next == '[' || next == 'O') {
    size_t n = next == '[' ? decodeCsi(bytes, final, key) : decodeSs3(bytes, final, key);
    if (n == kMore) return 0;
    if (n > 0) return n;
    key = character(static_cast<uint8_t>(next), kModAlt);  // no sequence: Alt-[ or Alt-O
    return 2;
  }
  if (next == static_cast<char>(kEscByte)) {
    // ESC ESC is Esc pressed twice, unless a sequence follows: Alt with its key.
    if (bytes.size() == 2 && !final) return 0;
    if (bytes.size() == 2 || (bytes[2] != '[' && bytes[2] != 'O')) {
      key = named(Key::kEsc, 0);
      return 1;
    }
  }
  TermKey rest;
  size_t n = decodeKey(bytes.substr(1), final, rest);
  if (n == 0) return 0;
  key = rest;
  if (key.key != Key::kNone) key.mods |= kModAlt;
  return n + 1;
}

// A control byte other than ESC: Tab, Enter, Backspace, or Ctrl with a letter or sign.
TermKey controlKey(uint8_t byte) {
  if (byte == kTabByte) return named(Key::kTab, 0);
  if (byte == kReturnByte) return named(Key::kEnter, 0);
  if (byte == kDelByte) return named(Key::kBackspace, 0);
  return character(static_cast<uint32_t>(byte) + '@', kModCtrl);  // 1 is Ctrl-A, 28 Ctrl-backslash
}

// How many bytes the UTF-8 character led by lead takes; 0 for a byte that leads none.
size_t utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

size_t decodeText(std::string_view bytes, bool final, TermKey& key) {
  uint8_t lead = static_cast<uint8_t>(bytes[0]);
  size_t want = utf8Length(lead);
  if (want == 0) {
    key = named(Key::kNone, 0);
    return 1;
  }
  if (bytes.size() < want) {
    bool continues = true;
    for (size_t i = 1; i < bytes.size(); ++i) continues = continues && (bytes[i] & 0xC0) == 0x80;
    if (continues && !final) return 0;
  }
  uint32_t ch;
  size_t n = decodeUtf8(bytes, ch);
  if (n == 0) {
    key = named(Key::kNone, 0);
    return 1;
  }
  key = character(ch, 0);
  return n;
}

// Scan codes of the letters, from which the Alt-letter codes derive (256 + scan code).
constexpr std::array<uint8_t, 26> kLetterScan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
};
constexpr int kAltBase = 256;
constexpr int kAltDigit1 = 376;  // Alt-1; Alt-9 is 384 and Alt-0 385
constexpr int kAltDigit0 = 385;

struct NamedCodes {
  Key key;
  int plain, ctrl, alt;
};

constexpr NamedCodes kNamedCodes[] = {
    {Key::kUp, kInkeyUp, kInkeyCtrlUp, 408},
    {Key::kDown, kInkeyDown, kInkeyCtrlDown, 416},
    {Key::kLeft, kInkeyLeft, kInkeyCtrlLeft, 411},
    {Key::kRight, kInkeyRight, kInkeyCtrlRight, 413},
    {Key::kHome, kInkeyHome, kInkeyCtrlHome, 407},
    {Key::kEnd, kInkeyEnd, kInkeyCtrlEnd, 415},
    {Key::kPgUp, kInkeyPgUp, kInkeyCtrlPgUp, 409},
    {Key::kPgDn, kInkeyPgDn, kInkeyCtrlPgDn, 417},
    {Key::kIns, kInkeyIns, kInkeyCtrlIns, 418},
    {Key::kDel, kInkeyDel, kInkeyCtrlDel, 419},
    {Key::kBackspace, kInkeyBackspace, kInkeyCtrlBackspace, kInkeyAltBackspace},
    {Key::kTab, kInkeyTab, kInkeyCtrlTab, 421},
    {Key::kEnter, kInkeyEnter, kInkeyCtrlEnter, kInkeyAltEnter},
    {Key::kEsc, kInkeyEsc, kInkeyEsc, kInkeyAltEsc},
};

int namedCode(Key k, uint8_t mods) {
  for (const NamedCodes& entry : kNamedCodes) {
    if (entry.key != k) continue;
    if (mods & kModAlt) return entry.alt;
    if (mods & kModCtrl) return entry.ctrl;
    if (k == Key::kTab && (mods & kModShift)) return kInkeyShiftTab;
    return entry.plain;
  }
  return kInkeyNone;
}

// Ctrl with a character: the letters give 1 to 26, the signs of the ASCII
// control row their codes (but for _, which has a code of its own); other
// characters are not changed by Ctrl.
int ctrlCode(uint32_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<int>(ch - 'a' + 1);
  if (ch == '_') return kInkeyCtrlUnderscore;                     // its INKEY code, 31, is Ctrl-PgUp's
  if (ch >= '@' && ch <= '_') return static_cast<int>(ch - '@');  // '@' A..Z [ \ ] ^
  if (ch == '?') return kInkeyCtrlBackspace;
  if (ch == ' ') return kInkeyNone;
  return -1;
}

int characterCode(const TermKey& key, CodePage page) {
  if ((key.mods & kModAlt) && altKeyCode(key.ch) != 0) return altKeyCode(key.ch);
  if (key.mods & kModCtrl) {
    int code = ctrlCode(key.ch);
    if (code >= 0) return code;
  }
  if (key.ch <= kLastControl) return static_cast<int>(key.ch);
  int byte = byteOf(page, key.ch);
  return byte < 0 ? kInkeyNone : byte;
}

int mouseCode(const TermKey& key) {
  switch (key.mouse) {
    case Mouse::kWheelUp: return kInkeyWheelUp;
    case Mouse::kWheelDown: return kInkeyWheelDown;
    case Mouse::kMove: return kInkeyMouseMove;
    case Mouse::kPress:
      return key.button == 0 ? kInkeyLeftDown : key.button == 2 ? kInkeyRightDown : kInkeyNone;
    case Mouse::kRelease:
      return key.button == 0 ? kInkeyLeftUp : key.button == 2 ? kInkeyRightUp : kInkeyNone;
  }
  return kInkeyNone;
}

uint8_t shiftFlagsOf(uint8_t mods) {
  uint8_t flags = 0;
  if (mods & kModShift) flags |= kShiftLeft;
  if (mods & kModCtrl) flags |= kShiftCtrl;
  if (mods & kModAlt) flags |= kShiftAlt;
  return flags;
}

}  // namespace

size_t decodeKey(std::string_view bytes, bool final, TermKey& key) {
  if (bytes.empty()) return 0;
  uint8_t lead = static_cast<uint8_t>(bytes[0]);
  if (lead == kEscByte) {
    size_t n = decodeEscape(bytes, final, key);
    if (n == 0 && bytes.size() >= kMaxSequence) {
      key = named(Key::kEsc, 0);  // an endless sequence: give up on it at its ESC
      return 1;
    }
    return n;
  }
  if (lead <= kLastControl || lead == kDelByte) {
    key = controlKey(lead);
    return 1;
  }
  if (lead < 0x80) {
    key = character(lead, 0);
    return 1;
  }
  return decodeText(bytes, final, key);
}

int functionKeyCode(int n, uint8_t mods) {
  constexpr int kShiftStep = 10, kCtrlStep = 20, kAltStep = 30;  // offsets of the F1 to F10 series
  if (n >= 11 && n <= 12) {
    int index = n - 11;  // F11 -40, F12 -41, then Shift -42/-43, Ctrl -44/-45, Alt -46/-47
    int series = (mods & kModAlt) ? 3 : (mods & kModCtrl) ? 2 : (mods & kModShift) ? 1 : 0;
    return -40 - 2 * series - index;
  }
  if (n < 1 || n > 10) return kInkeyNone;
  if (mods & kModAlt) return -(kAltStep - 1 + n);
  if (mods & kModCtrl) return -(kCtrlStep - 1 + n);
  if (mods & kModShift) return -(kShiftStep - 1 + n);
  return n == 1 ? kInkeyF1 : -(n - 1);
}

int altKeyCode(uint32_t c) {
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c >= 'A' && c <= 'Z') return kAltBase + kLetterScan[c - 'A'];
  if (c == '0') return kAltDigit0;
  if (c >= '1' && c <= '9') return kAltDigit1 + static_cast<int>(c - '1');
  return kInkeyNone;
}

KeyCode inkeyCode(const TermKey& key, CodePage page) {
  KeyCode out;
  out.shift = shiftFlagsOf(key.mods);
  switch (key.key) {
    case Key::kNone: break;
    case Key::kChar: out.code = characterCode(key, page); break;
    case Key::kFunction: out.code = functionKeyCode(key.fn, key.mods); break;
    case Key::kMouse: out.code = mouseCode(key); break;
    default: out.code = namedCode(key.key, key.mods); break;
  }
  return out;
}

}  // namespace qadrel::term
