/*
 * Runs a host operation inside a common frame: unless its kind skips checking, the arguments must
 * fit the template, and a memo operation's first argument must name a filled slot before the entry
 * runs. A failed check raises a host error in place of the entry. The handle table, the last error
 * and the current symbol are shared by nested calls.
 */
#include "host/frame.h"

#include <cstring>

#include "host/host.h"

namespace {

Memo* aMemoTable[kHandleSlots];  // every slot empty at load
int16_t nLastError = 0;
char cLastErrorOp[kOpNameLength + 1];  // "" at load
const char* cCurrentOp = "";

struct ErrorText {
  int code;
  const char* text;
};

constexpr ErrorText kErrorTable[] = {
    {kErrArgument, "Missing or Invalid argument"},
    {kErrMemo, "Memo argument invalid"},
    {kErrCoordinates, "Screen coordinates are invalid"},
    {kErrTooMany, "Too many memo objects"},
};

// Whether the current call's arguments fit the compiled template.
bool argsFit(const ArgTemplate& compiled) {
  const int count = hostArgCount();
  for (int i = 0; i < compiled.count; ++i) {
    // A missing argument counts as type 0, which only '.' or '?' accepts; arguments beyond the
    // template are not examined.
    const unsigned type = i < count ? hostArgType(i + 1) : 0;
    if (!typeAccepted(compiled.accepts[i], type)) return false;
  }
  return true;
}

}  // namespace

bool argsMatch(const char* pattern) {
  const int count = hostArgCount();
  int i = 1;
  const char* p = pattern;
  while (*p != '\0') {
    const char* end = p;
    while (*end != '\0' && *end != ',') ++end;
    const unsigned type = i <= count ? hostArgType(i) : 0;
    if (!typeAccepted(patternAccepts(p, end), type)) return false;
    p = *end == ',' ? end + 1 : end;
    ++i;
  }
  return true;
}

int handleAlloc(Memo* memo) {
  for (int i = 0; i < kHandleSlots; ++i) {
    if (aMemoTable[i] == nullptr) {
      aMemoTable[i] = memo;
      return i;
    }
  }
  return -1;
}

int handleFree(int handle) {
  if (handle < 0 || handle >= kHandleSlots) return 0;
  // Only the slot is emptied; the memo itself is not destroyed here.
  aMemoTable[handle] = nullptr;
  return 1;
}

Memo* handleLookup(int handle) {
  if (handle < 0 || handle >= kHandleSlots) return nullptr;
  return aMemoTable[handle];
}

void raiseError(int code, const char* opName) {
  HostError* error = hostErrorNew();
  hostErrorSetOperation(error, opName);
  hostErrorSetSubCode(error, code);
  hostErrorSetSeverity(error, 2);
  hostErrorSetSubSystem(error, "Qadrel");
  for (const ErrorText& row : kErrorTable) {
    if (row.code == code) hostErrorSetDescription(error, row.text);
  }
  hostErrorLaunch(error);
  hostErrorRelease(error);
  // Recorded after the handler returns, so this error replaces one raised inside the handler, and
  // a handler asking for the last error still sees the earlier one.
  nLastError = static_cast<int16_t>(code);
  std::memset(cLastErrorOp, 0, sizeof cLastErrorOp);
  // Copies at most 10 characters into the 11 zeroed bytes, so the last byte stays NUL.
  std::strncpy(cLastErrorOp, opName, kOpNameLength);
}

int16_t lastErrorCode() { return nLastError; }

const char* lastErrorOp() { return cLastErrorOp; }

void qdErrCode() { hostReturnInt(nLastError); }

void qdErrOp() { hostReturnString(cLastErrorOp); }

const HostOperation* findOperation(const char* symbol) {
  for (int i = 0; i < kHostOperationCount; ++i) {
    if (std::strcmp(kHostOperations[i].symbol, symbol) == 0) return &kHostOperations[i];
  }
  return nullptr;
}

void runOperation(const HostOperation& op) {
  // Kept so that an operation called from within this one, say by an error handler, restores the
  // outer symbol when it ends.
  const char* outer = cCurrentOp;
  cCurrentOp = op.symbol;
  const bool fits = op.kind == FrameKind::kNone ||
                    (op.compiled.count == kTemplateTooLong ? argsMatch(op.pattern) : argsFit(op.compiled));
  if (!fits) {
    raiseError(kErrArgument, op.symbol);
  } else if (op.kind == FrameKind::kMemo) {
    // A non-numeric argument reads as handle 0, while 70000 saturates to 32767, finds no slot and
    // raises 7233.
    Memo* memo = handleLookup(hostArgInt(1));
    if (memo == nullptr) {
      raiseError(kErrMemo, op.symbol);
    } else {
      op.memoEntry(*memo);
    }
  } else {
    op.plainEntry();
  }
  cCurrentOp = outer;
}

const char* currentOperation() { return cCurrentOp; }
