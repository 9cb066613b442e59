// Qadrel's application-facing C++ API.
//
// A program calls any operation of the library by its host symbol with host
// values and receives the result, installs the handler that receives the
// library's errors, and reads the text screen the library draws on.
//
//   #include <qadrel/qadrel.h>
//   using qadrel::Value;
//   qadrel::setErrorHandler([](const qadrel::ErrorInfo& e) { std::printf("%d\n", e.subCode); });
//   Value h = qadrel::call("qdCreate", {Value::numeric(0), Value::numeric(0), Value::numeric(9),
//                                       Value::numeric(39), Value::character("Hello"),
//                                       Value::numeric(1000), Value::numeric(100)});
//   qadrel::call("qdApplyKey", {h, Value::numeric('!')});
//   std::string text = qadrel::call("qdGetText", {h}).text;    // "!Hello"
//   std::string row0 = qadrel::screenRow(0);                    // the screen's first row
//   qadrel::call("qdDestroy", {h});
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qadrel {

enum class Type : uint8_t { Nil, Character, Numeric, Logical, Date, Array };

// A host value. Only the member that belongs to the type is meaningful.
struct Value {
  Type type = Type::Nil;
  bool byRef = false;        // passed by reference: the argument's type gains bit 0x20
  double number = 0;         // Numeric
  bool logical = false;      // Logical
  int32_t date = 0;          // Date, as a day number
  std::string text;          // Character: any bytes, NUL included
  std::vector<Value> items;  // Array

  static Value nil() { return {}; }
  static Value character(std::string_view bytes);
  static Value numeric(double n);
  static Value boolean(bool b);
  static Value dateValue(int32_t day);
  static Value array(std::vector<Value> elements);

  bool isNil() const { return type == Type::Nil; }
  bool operator==(const Value& other) const = default;
};

// A colour as the terminal keeps it: foreground red, green, blue (0 or 255)
// and flags (0x20 bright, 0x40 underline, 0x80 blink), then the background's
// red, green, blue and flags (0x20 bright).
using Colour = std::array<uint8_t, 8>;

// One launched error, as the application's handler receives it.
struct ErrorInfo {
  std::string operation;    // e.g. "QDAPPLYKEY"
  int subCode = 0;          // e.g. 7202
  int severity = 0;         // 2 for the library's errors
  std::string subSystem;    // "Qadrel"
  std::string description;  // empty when the error has none
};

// Receives every error an operation launches; when it returns, the operation
// goes on (and normally returns NIL).
using ErrorHandler = std::function<void(const ErrorInfo&)>;

// Thrown by call() for a name that no operation is registered under.
class UnknownSymbol : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The host symbol of a name: upper case, cut to ten characters.
std::string symbolOf(std::string_view name);
// True when an operation is registered under the symbol of name.
bool isOperation(std::string_view name);
// Calls the operation registered under the symbol of name with args and
// returns its result (NIL when it set none). Throws UnknownSymbol.
Value call(std::string_view name, std::vector<Value> args);
// Installs the error handler; an empty handler ignores errors.
void setErrorHandler(ErrorHandler handler);
// Everything the operations change in the memo of handle between
// undoGroupBegin and undoGroupEnd makes one step of its history, which
// qdUndo takes back whole and qdRedo does again whole. Pairs nest; a handle
// that names no memo is ignored.
void undoGroupBegin(int handle);
void undoGroupEnd(int handle);

// The text screen: 25 rows of 80 columns at start.
struct Cell {
  uint8_t ch = ' ';
  Colour colour{};
};
void setScreenSize(int rows, int cols);  // resizes and clears to blanks in the standard colour
int screenRows();
int screenCols();
Cell screenCell(int row, int col);  // a blank cell outside the screen
std::string screenRow(int row);     // the characters of a whole row; "" outside the screen
void clearScreen(const Colour& colour);
void writeAt(int row, int col, std::string_view bytes, const Colour& colour);  // clipped; cursor stays
int cursorRow();
int cursorCol();
int cursorShape();  // 0 hidden, 1 normal at start
void setCursorShape(int shape);
// Called at the end of every outermost output batch, when output reaches the
// screen; a real terminal mirrors the grid there.
void setPresentHook(std::function<void()> hook);

// The application's colour setting, "W/N,N/W,N,N,N/W" at start; setting it also
// makes its first part the terminal's current colour.
std::string colourSetting();
void setColourSetting(std::string_view setting);
Colour standardColour();                       // the first part of the setting
Colour parseColour(std::string_view pair);     // one pair such as "W+/B"
std::string colourText(const Colour& colour);  // written back, e.g. "W+/B"

// Platform stand-ins.
uint8_t shiftState();  // bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt
void setShiftState(uint8_t flags);
void setMouseDriver(bool present);  // whether a mouse driver is installed
bool mouseDriver();

}  // namespace qadrel
