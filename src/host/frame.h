// The frame of every host-callable operation: argument templates, the memo
// handle table, error raising and the last-error state, and the table of
// operations the host can call by symbol.
#pragma once

#include <cstdint>

#include "host/host.h"

struct Memo;

// Library error codes.
enum : int {
  kErrArgument = 7202,     // "Missing or Invalid argument"
  kErrCoordinates = 7203,  // "Screen coordinates are invalid"
  kErrTooMany = 7204,      // "Too many memo objects"
  kErrMemo = 7233,         // "Memo argument invalid"
};

// Internal faults that end the program.
enum : int {
  kFaultLockedDestroy = 14654,  // a memo destroyed while its text is locked
  kFaultDeleteRange = 16156,    // a stretch to remove outside the text
  kFaultInsertPos = 16157,      // an insertion point beyond the text
};

constexpr int kHandleSlots = 256;
constexpr int kOpNameLength = 10;  // host symbols and error operation names

// True when the current call's arguments fit the template: comma-separated
// patterns of C N L D A (types), '.' (absent or NIL) and '?' (anything).
bool argsMatch(const char* pattern);

// A template turned into what each argument's pattern accepts, so that a
// call's check parses nothing: one set of kAccept bits per argument.
constexpr int kTemplateArgs = 12;           // the most arguments a compiled template holds
constexpr uint8_t kTemplateTooLong = 0xFF;  // count of a template with more: it is checked as text

enum : uint16_t {
  kAcceptNil = 0x4000,  // '.': an absent or NIL argument, by reference or not
  kAcceptAny = 0xFFFF,  // '?': every argument, NIL and other types included
};

struct ArgTemplate {
  uint8_t count = 0;                  // patterns in the template, or kTemplateTooLong
  uint16_t accepts[kTemplateArgs]{};  // per pattern: the host type bits it accepts, kAcceptNil, or kAcceptAny
};

// The set of arguments one pattern (the characters from begin to end) accepts.
constexpr uint16_t patternAccepts(const char* begin, const char* end) {
  uint16_t accepts = 0;
  for (const char* p = begin; p < end; ++p) {
    switch (*p) {
      case 'C': accepts |= kHostCharacter; break;
      case 'N': accepts |= kHostNumeric; break;
      case 'L': accepts |= kHostLogical; break;
      case 'D': accepts |= kHostDate; break;
      case 'A': accepts |= kHostArray; break;
      case '.': accepts |= kAcceptNil; break;
      case '?': accepts |= kAcceptAny; break;
      default: break;
    }
  }
  return accepts;
}

// The template pattern compiled; a template of more than kTemplateArgs
// patterns gets the count kTemplateTooLong.
constexpr ArgTemplate compileTemplate(const char* pattern) {
  ArgTemplate compiled;
  int count = 0;
  for (const char* p = pattern; *p != '\0'; ++count) {
    const char* end = p;
    while (*end != '\0' && *end != ',') ++end;
    if (count == kTemplateArgs) return ArgTemplate{kTemplateTooLong, {}};
    compiled.accepts[count] = patternAccepts(p, end);
    p = *end == ',' ? end + 1 : end;
  }
  compiled.count = static_cast<uint8_t>(count);
  return compiled;
}

// Whether an argument of host type bits type is in the set accepts.
constexpr bool typeAccepted(uint16_t accepts, unsigned type) {
  return (accepts & ((type & ~unsigned{kHostByRef}) == 0 ? unsigned{kAcceptNil} : type)) != 0;
}

// Puts the memo into the lowest empty slot; returns its number or -1 when all are taken.
int handleAlloc(Memo* memo);
// Empties slot handle; 1 when handle is 0..255, else 0 and nothing changes.
int handleFree(int handle);
// The memo in slot handle, or null for an empty slot or a handle outside 0..255.
Memo* handleLookup(int handle);

// Raises a host error of subsystem "Qadrel" (severity 2) and records it as the
// last error; returns after the application's handler has run.
void raiseError(int code, const char* opName);
int16_t lastErrorCode();    // code of the most recent error; 0 before any
const char* lastErrorOp();  // operation name of the most recent error; "" before any

// Host operations QDERRCODE and QDERROP: the last error's code and operation name.
void qdErrCode();
void qdErrOp();

// How the frame prepares a call before the operation's entry runs.
enum class FrameKind : uint8_t {
  kMemo,      // template check, then argument 1 names the memo
  kArgsOnly,  // template check only
  kNone,      // no check at all
};

struct HostOperation {
  char symbol[kOpNameLength + 1];  // host symbol: the name upper-cased and cut to 10 characters
  const char* pattern;             // argument template
  FrameKind kind;                  // what the frame checks before the entry
  void (*memoEntry)(Memo&);        // entry for kMemo
  void (*plainEntry)();            // entry for kArgsOnly and kNone
  const char* name = nullptr;      // the name in full as applications write it; null: the symbol
  ArgTemplate compiled = compileTemplate(pattern);  // pattern as the frame checks it
};

// Every operation the library registers with the host.
extern const HostOperation kHostOperations[];
extern const int kHostOperationCount;

// The operation registered under symbol (already upper case and cut), or null.
const HostOperation* findOperation(const char* symbol);

// Runs op in the standard frame: template check (7202), handle lookup (7233),
// then its entry. The caller has set up the host call's arguments.
void runOperation(const HostOperation& op);

// Symbol of the operation the frame is running; "" outside a call. Entries use
// it to name themselves in the range errors they raise.
const char* currentOperation();
