/*
 * Gives scripts a fixed set of functions, each one a row of a constant table that findBuiltin
 * searches and callBuiltin runs through the row's function pointer. The functions read their
 * arguments through shared readers, which throw a Misuse holding only the position and the wanted
 * type. callBuiltin, which knows the row, turns that into the ScriptError a script sees. Screen,
 * colour and keyboard state stays in the library and is reached through its public calls. The one
 * variable kept here is gFileAccess, written by setFileAccess and read by the two file functions.
 */
#include "cli/builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/script.h"

namespace qadrel::cli {

namespace {

using Args = std::vector<Value>;

// 2^30 lies inside int on both sides of zero, so the cast in integer is defined and adding one to
// a clamped value cannot overflow.
constexpr double kIntLimit = 1 << 30;  // numbers are clamped to +-this before use as counts or positions
constexpr int kMaxScreenSide = 1000;   // largest row or column count SetMode accepts
constexpr double kByteModulus = 256;
constexpr double kWordModulus = 65536;
constexpr size_t kReadChunk = 8192;

// An argument of the wrong type: which one, and what the built-in wanted
// there. callBuiltin turns it into the script error that names the built-in.
struct Misuse {
  size_t index;        // 0 for the first argument
  const char* wanted;  // "a number", "a string", ...
};

// Being noreturn, this lets a function such as len end with the call and give no value on that
// path.
[[noreturn]] void argumentError(size_t i, const char* wanted) { throw Misuse{i, wanted}; }

// Raises a plain ScriptError, not a Misuse, so callBuiltin passes it on without adding the
// built-in's name and syntax.
void checkLength(size_t length) {
  if (length > kMaxStringLength) throw ScriptError("string too long");
}

// An argument past the end reads as a shared NIL, so omitting one and passing NIL are the same to
// every reader below. The reference lives as long as args.
const Value& arg(const Args& args, size_t i) {
  static const Value kNil;
  return i < args.size() ? args[i] : kNil;
}

// A missing argument is NIL and so fails here too: a required number cannot be left out.
double number(const Args& args, size_t i) {
  if (arg(args, i).type != Type::Numeric) argumentError(i, "a number");
  return arg(args, i).number;
}

// The number truncated toward 0 and clamped, safe to use as an int.
int integer(const Args& args, size_t i) {
  // NaN has to go first: clamp would pass it through, and converting it to int is undefined.
  // Infinities need no test, since clamp brings them to the limit. So -2.7 gives -2 and 1e12 gives
  // 1073741824.
  double n = number(args, i);
  if (std::isnan(n)) return 0;
  return static_cast<int>(std::clamp(std::trunc(n), -kIntLimit, kIntLimit));
}

// An optional number: none for NIL, an argument error for another type.
std::optional<int> optionalInteger(const Args& args, size_t i) {
  if (arg(args, i).isNil()) return std::nullopt;
  return integer(args, i);
}

// The string is not copied; the reference points into args and must not outlive it.
const std::string& text(const Args& args, size_t i) {
  if (arg(args, i).type != Type::Character) argumentError(i, "a string");
  return arg(args, i).text;
}

// The low bits of the truncated number, as Clipper keeps them: n modulo modulus.
unsigned wrapped(double n, double modulus) {
  // fmod of an infinity is NaN, which has no defined conversion to unsigned.
  if (!std::isfinite(n)) return 0;
  // fmod keeps the sign of its first operand, hence the correction on the next line: with modulus
  // 256, 300 gives 44, while -1 gives -1 and then 255.
  double m = std::fmod(std::trunc(n), modulus);
  return static_cast<unsigned>(m < 0 ? m + modulus : m);
}

Value chr(const Args& args) {
  // The length of 1 is passed on explicitly, so code 0 gives a string of one NUL byte and not an
  // empty one. Code 321 gives 65, the byte "A".
  char byte = static_cast<char>(wrapped(number(args, 0), kByteModulus));
  return Value::character(std::string_view(&byte, 1));
}

Value asc(const Args& args) {
  const std::string& c = text(args, 0);
  // Going through unsigned char keeps bytes above 127 at 128..255 where plain char is signed.
  return Value::numeric(c.empty() ? 0 : static_cast<unsigned char>(c[0]));
}

Value len(const Args& args) {
  const Value& v = arg(args, 0);
  if (v.type == Type::Character) return Value::numeric(static_cast<double>(v.text.size()));
  if (v.type == Type::Array) return Value::numeric(static_cast<double>(v.items.size()));
  argumentError(0, "a string or an array");
}

Value space(const Args& args) {
  int n = integer(args, 0);
  if (n <= 0) return Value::character("");
  // Checked before the string is built, so an oversized count allocates nothing.
  checkLength(static_cast<size_t>(n));
  return Value::character(std::string(static_cast<size_t>(n), ' '));
}

Value replicate(const Args& args) {
  const std::string& c = text(args, 0);
  int n = integer(args, 1);
  if (n <= 0 || c.empty()) return Value::character("");
  // Dividing avoids a product that could overflow, and n is above 0 here. The rounded-down
  // quotient still refuses exactly the products over the limit.
  if (c.size() > kMaxStringLength / static_cast<size_t>(n)) throw ScriptError("string too long");
  std::string out;
  out.reserve(c.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += c;
  return Value::character(out);
}

// SubStr: start 0 acts as 1, a negative start counts from the end (and stops
// at the first byte), a count beyond the end is cut, a negative count gives "".
Value subStr(const Args& args) {
  const std::string& c = text(args, 0);
  // Signed, because start + size may fall below 0. With "abcdef", a start of -2 becomes offset 4
  // and gives "ef", -10 becomes -4 and then 0, and 3 becomes offset 2.
  long size = static_cast<long>(c.size());
  long start = integer(args, 1);
  std::optional<int> count = optionalInteger(args, 2);
  if (start < 0) {
    start = std::max(0L, start + size);
  } else if (start > 0) {
    --start;
  }
  // Also keeps substr below from throwing out_of_range, and covers the empty string.
  if (start >= size) return Value::character("");
  long length = size - start;
  if (count) length = std::min(length, static_cast<long>(*count));
  if (length <= 0) return Value::character("");
  return Value::character(
      std::string_view(c).substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

Value i2Bin(const Args& args) {
  // -2 wraps to 65534, hex FFFE, and is stored as the bytes FE FF.
  unsigned word = wrapped(number(args, 0), kWordModulus);
  char bytes[2] = {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
  return Value::character(std::string_view(bytes, 2));
}

// The first two bytes of the argument, little-endian; missing bytes count as 0.
uint16_t firstWord(const Args& args) {
  const std::string& c = text(args, 0);
  unsigned low = c.size() > 0 ? static_cast<unsigned char>(c[0]) : 0;
  unsigned high = c.size() > 1 ? static_cast<unsigned char>(c[1]) : 0;
  return static_cast<uint16_t>(low | high << 8);
}

// The cast to int16_t makes the upper half of the range negative: the bytes FE FF read as 65534
// and become -2, where bin2W keeps 65534.
Value bin2I(const Args& args) { return Value::numeric(static_cast<int16_t>(firstWord(args))); }

Value bin2W(const Args& args) { return Value::numeric(firstWord(args)); }

Value setColor(const Args& args) {
  // Read before the change, so the caller gets the old setting and can put it back later.
  Value before = Value::character(colourSetting());
  if (!arg(args, 0).isNil()) setColourSetting(text(args, 0));
  return before;
}

// SetMode: .F. and nothing changes for a size the screen cannot take.
Value setMode(const Args& args) {
  int rows = integer(args, 0);
  int cols = integer(args, 1);
  if (rows < 1 || cols < 1 || rows > kMaxScreenSide || cols > kMaxScreenSide) return Value::boolean(false);
  setScreenSize(rows, cols);
  return Value::boolean(true);
}

// Rows count from 0, so a screen of 25 rows gives 24.
Value maxRow(const Args&) { return Value::numeric(screenRows() - 1); }

Value maxCol(const Args&) { return Value::numeric(screenCols() - 1); }

Value row(const Args&) { return Value::numeric(cursorRow()); }

Value col(const Args&) { return Value::numeric(cursorCol()); }

Value setCursor(const Args& args) {
  Value before = Value::numeric(cursorShape());
  // The condition tests whether a number was given, not its value, so shape 0, the hidden cursor,
  // is applied too.
  if (std::optional<int> shape = optionalInteger(args, 0)) setCursorShape(*shape);
  return before;
}

Value scroll(const Args&) {
  clearScreen(standardColour());
  return Value::nil();
}

Value dispOutAt(const Args& args) {
  int r = integer(args, 0);
  int c = integer(args, 1);
  const std::string& s = text(args, 2);
  Colour colour = standardColour();
  if (!arg(args, 3).isNil()) {
    std::string_view setting = text(args, 3);
    // parseColour takes a single pair, so a full setting is cut at its first comma: "W+/B,N/W"
    // gives "W+/B". Without a comma, find returns npos and substr keeps everything.
    colour = parseColour(setting.substr(0, setting.find(',')));
  }
  writeAt(r, c, s, colour);
  return Value::nil();
}

// ScreenRow: the whole row, or its columns nLeft..nRight clipped to the row.
Value screenRowOf(const Args& args) {
  std::string line = screenRow(integer(args, 0));
  // For a row outside the screen the line is empty and last is -1. Right then cannot exceed -1
  // while left is at least 0, so the result is "".
  long last = static_cast<long>(line.size()) - 1;
  long left = std::max(0L, static_cast<long>(optionalInteger(args, 1).value_or(0)));
  long right = std::min(last, static_cast<long>(optionalInteger(args, 2).value_or(static_cast<int>(last))));
  if (left > right) return Value::character("");
  // Both columns are included, hence the + 1: columns 5..9 take 5 bytes from offset 5.
  return Value::character(
      std::string_view(line).substr(static_cast<size_t>(left), static_cast<size_t>(right - left + 1)));
}

Value screenColor(const Args& args) {
  int r = integer(args, 0);
  int c = integer(args, 1);
  return Value::character(colourText(screenCell(r, c).colour));
}

Value shiftStateOf(const Args& args) {
  Value before = Value::numeric(shiftState());
  // Uses the wrapped number rather than integer, so only the low byte counts: 257 sets the same
  // flags as 1.
  if (!arg(args, 0).isNil()) setShiftState(static_cast<uint8_t>(wrapped(number(args, 0), kByteModulus)));
  return before;
}

bool gFileAccess = true;  // MemoRead and MemoWrit reach the file system

// MemoRead: the file's bytes, "" when it cannot be read.
Value memoRead(const Args& args) {
  const std::string& name = text(args, 0);
  if (!gFileAccess) return Value::character("");
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return Value::character("");
  std::string bytes;
  char chunk[kReadChunk];
  size_t got;
  // Stops once the limit is passed, so a huge file costs at most one chunk more than the limit
  // before checkLength refuses it.
  while (bytes.size() <= kMaxStringLength && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  // The error flag has to be read while the file is open. The close then comes before checkLength,
  // whose exception would otherwise leave the file open.
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  checkLength(bytes.size());
  return Value::character(failed ? "" : bytes);
}

Value memoWrit(const Args& args) {
  const std::string& name = text(args, 0);
  const std::string& bytes = text(args, 1);
  if (!gFileAccess) return Value::boolean(false);
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return Value::boolean(false);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that it runs even after a short write. It also flushes the buffer, so a
  // full disk may show up only here.
  written = std::fclose(file) == 0 && written;
  return Value::boolean(written);
}

// The order of the rows is the order of the help. Symbols are compared exactly, so a longer name
// must be stored already cut, as SCREENCOLO is for ScreenColor.
constexpr BuiltinInfo kBuiltins[] = {
    {"CHR", "Chr", "Chr(<nCode>) --> cByte", "the byte nCode modulo 256", chr},
    {"ASC", "Asc", "Asc(<cString>) --> nCode", "the code of the first byte; 0 for \"\"", asc},
    {"LEN", "Len", "Len(<cString>|<aArray>) --> nCount", "bytes of a string, elements of an array", len},
    {"SPACE", "Space", "Space(<nCount>) --> cBlanks", "nCount blanks", space},
    {"REPLICATE", "Replicate", "Replicate(<cString>, <nTimes>) --> cRepeated", "cString nTimes over",
     replicate},
    {"SUBSTR", "SubStr", "SubStr(<cString>, <nStart>, [<nCount>]) --> cPart",
     "nCount bytes from nStart (1 first; negative counts from the end)", subStr},
    {"I2BIN", "I2Bin", "I2Bin(<nWord>) --> cTwoBytes", "nWord modulo 65536 as two bytes, low first", i2Bin},
    {"BIN2I", "Bin2I", "Bin2I(<cTwoBytes>) --> nSigned", "two bytes, low first, as -32768..32767", bin2I},
    {"BIN2W", "Bin2W", "Bin2W(<cTwoBytes>) --> nUnsigned", "two bytes, low first, as 0..65535", bin2W},
    {"SETCOLOR", "SetColor", "SetColor([<cColors>]) --> cBefore", "the colour setting; sets it when given",
     setColor},
    {"SETMODE", "SetMode", "SetMode(<nRows>, <nCols>) --> lDone", "resizes the screen (1..1000 each side)",
     setMode},
    {"MAXROW", "MaxRow", "MaxRow() --> nRow", "the last screen row", maxRow},
    {"MAXCOL", "MaxCol", "MaxCol() --> nCol", "the last screen column", maxCol},
    {"ROW", "Row", "Row() --> nRow", "the cursor's row", row},
    {"COL", "Col", "Col() --> nCol", "the cursor's column", col},
    {"SETCURSOR", "SetCursor", "SetCursor([<nShape>]) --> nBefore", "the cursor's shape; sets it when given",
     setCursor},
    {"SCROLL", "Scroll", "Scroll() --> NIL", "clears the screen in the standard colour", scroll},
    {"DISPOUTAT", "DispOutAt", "DispOutAt(<nRow>, <nCol>, <cText>, [<cColor>]) --> NIL",
     "writes cText at a place; the cursor stays where it was", dispOutAt},
    {"SCREENROW", "ScreenRow", "ScreenRow(<nRow>, [<nLeft>], [<nRight>]) --> cCells",
     "the characters of a screen row, or of its columns nLeft..nRight", screenRowOf},
    {"SCREENCOLO", "ScreenColor", "ScreenColor(<nRow>, <nCol>) --> cColor", "the colour of one screen cell",
     screenColor},
    {"SHIFTSTATE", "ShiftState", "ShiftState([<nFlags>]) --> nBefore",
     "the keyboard's shift flags (1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt); sets them when given",
     shiftStateOf},
    {"MEMOREAD", "MemoRead", "MemoRead(<cFile>) --> cBytes", "a file's bytes; \"\" when it cannot be read",
     memoRead},
    {"MEMOWRIT", "MemoWrit", "MemoWrit(<cFile>, <cBytes>) --> lWritten", "writes a file whole", memoWrit},
};

}  // namespace

void setFileAccess(bool allowed) { gFileAccess = allowed; }

// The pointer refers to the constant table and stays valid for the whole run.
const BuiltinInfo* findBuiltin(std::string_view symbol) {
  for (const BuiltinInfo& entry : kBuiltins) {
    if (entry.symbol == symbol) return &entry;
  }
  return nullptr;
}

std::span<const BuiltinInfo> builtins() { return kBuiltins; }

Value callBuiltin(const BuiltinInfo& builtin, const std::vector<Value>& args) {
  try {
    return builtin.function(args);
  } catch (const Misuse& misuse) {
    // Only Misuse is caught; a ScriptError from the function passes through as it is. Len(5) gives
    // "argument error: Len wants a string or an array as argument 1; " and then the syntax.
    throw ScriptError("argument error: " + std::string(builtin.name) + " wants " + misuse.wanted +
                      " as argument " + std::to_string(misuse.index + 1) + "; " +
                      std::string(builtin.syntax));
  }
}

}  // namespace qadrel::cli
