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

// Whether one argument pattern (the characters between two commas) accepts
// an argument of type bits t.
bool patternAccepts(const char* begin, const char* end, unsigned t) {
  unsigned plain = t & ~kHostByRef;
  for (const char* p = begin; p < end; ++p) {
    switch (*p) {
      case 'C':
        if (t & kHostCharacter) return true;
        break;
      case 'N':
        if (t & kHostNumeric) return true;
        break;
      case 'L':
        if (t & kHostLogical) return true;
        break;
      case 'D':
        if (t & kHostDate) return true;
        break;
      case 'A':
        if (t & kHostArray) return true;
        break;
      case '.':
        if (plain == 0) return true;
        break;
      case '?': return true;
      default: break;
    }
  }
  return false;
}

}  // namespace

bool argsMatch(const char* pattern) {
  int count = hostArgCount();
  int i = 1;
  const char* p = pattern;
  while (*p != '\0') {
    const char* end = p;
    while (*end != '\0' && *end != ',') ++end;
    unsigned t = i <= count ? hostArgType(i) : 0;
    if (!patternAccepts(p, end, t)) return false;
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
  nLastError = static_cast<int16_t>(code);
  std::memset(cLastErrorOp, 0, sizeof cLastErrorOp);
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
  const char* outer = cCurrentOp;
  cCurrentOp = op.symbol;
  if (op.kind != FrameKind::kNone && !argsMatch(op.pattern)) {
    raiseError(kErrArgument, op.symbol);
  } else if (op.kind == FrameKind::kMemo) {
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
