// The host services the engine relies on: arguments and results of the
// current call, fixed and virtual memory, the text terminal, errors, and the
// two platform services (keyboard shift flags, mouse driver). They are bound at
// link time to whatever runtime carries the library; the engine includes
// nothing else of it.
#pragma once

#include <cstddef>
#include <cstdint>

// Colour record exchanged with the terminal unchanged: foreground red, green,
// blue (0 or 255) and flags, then the same for the background.
struct ColourPair {
  uint8_t bytes[8];  // 0-2 fg RGB, 3 fg flags, 4-6 bg RGB, 7 bg flags
};

// Type bits reported by hostArgType.
enum : unsigned {
  kHostCharacter = 0x001,
  kHostNumeric = 0x002,
  kHostLogical = 0x004,
  kHostDate = 0x008,
  kHostByRef = 0x020,  // added to the type of an argument passed by reference
  kHostArray = 0x200,
  kHostOther = 0x1000,  // any other type (code block, hash...): no template character accepts it
};

// Arguments of the current call, numbered from 1.
int hostArgCount();                   // number of arguments passed
unsigned hostArgType(int n);          // type bits; 0 when absent or NIL
int16_t hostArgInt(int n);            // truncated toward 0, saturated to 16 bits; 0 unless numeric
int32_t hostArgLong(int n);           // truncated toward 0, saturated to 32 bits; 0 unless numeric
const uint8_t* hostArgString(int n);  // the string's bytes for the whole call; null unless a string
uint32_t hostArgLength(int n);        // the string's length in bytes; 0 unless a string
int hostArgLogical(int n);            // non-zero for true; read after hostArgType showed a logical

// Result of the current call; the host sees NIL until one of these is called.
void hostReturnInt(int16_t value);
void hostReturnLong(int32_t value);
void hostReturnLogical(int value);
void hostReturnString(const char* text);  // NUL-terminated
void hostReturnBytes(const void* bytes, size_t count);

// Fixed memory; never returns null (exhaustion ends the program).
void* hostAlloc(size_t size);
void hostFree(void* block);

// Swappable segments: handle 0 means none. A locked segment's address is
// valid only until its matching unlock; locks nest by count.
uint16_t vmAlloc(uint32_t size);
void* vmLock(uint16_t handle);
void vmUnlock(uint16_t handle);
int vmLockCount(uint16_t handle);
void vmFree(uint16_t handle);

// The text terminal. Output reaches the screen at the outermost batch end.
void termBatchBegin();
void termBatchEnd();
void termWriteAt(int row, int col, const uint8_t* bytes, size_t count);  // in the current colour
void termSetCursorPos(int row, int col);
int termGetCursorShape();  // 0 hidden
void termSetCursorShape(int shape);
void termGetSize(int* rows, int* cols);  // the screen's size in rows and columns
void termGetColour(ColourPair* colour);
void termSetColour(const ColourPair* colour);

// Error objects, filled field by field and launched to the application's handler.
struct HostError;
HostError* hostErrorNew();
void hostErrorSetOperation(HostError* error, const char* operation);
void hostErrorSetSubCode(HostError* error, int code);
void hostErrorSetSeverity(HostError* error, int severity);
void hostErrorSetSubSystem(HostError* error, const char* subSystem);
void hostErrorSetDescription(HostError* error, const char* description);
void hostErrorLaunch(HostError* error);  // runs the handler; returns when it does
void hostErrorRelease(HostError* error);
[[noreturn]] void hostInternalError(int number);  // reports the number and ends the program

// Platform services.
uint32_t hostMouseVector();        // the mouse interrupt vector as segment:offset; 0 without a driver
void hostMouseCall(int function);  // mouse driver function: kMouseShowPointer or kMouseHidePointer
uint8_t hostShiftFlags();          // keyboard flags: the kShift bits below

// Mouse driver functions.
enum : int {
  kMouseShowPointer = 1,
  kMouseHidePointer = 2,
};

// Keyboard shift-flag bits.
enum : uint8_t {
  kRightShiftKey = 0x01,
  kLeftShiftKey = 0x02,
  kCtrlKey = 0x04,
  kAltKey = 0x08,
};
