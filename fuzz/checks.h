// What the fuzz drivers check around every host call: the memo invariants of
// the shared checker, the window and the screen that a call may paint, the
// library's errors, and the host state that no call may leave behind (open
// locks, open output batches, the cursor shape and colour, the mouse pointer).
//
// Header-only so that the fuzz targets and the regression tests that replay
// their findings use the very same checks.
#pragma once

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "host/frame.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "qadrel/qadrel.h"
#include "runtime/runtime.h"

namespace fuzz {

// Reads the input bytes in order; past the end every read gives 0.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t at = 0;

  bool empty() const { return at >= size; }
  uint8_t byte() { return at < size ? data[at++] : 0; }
  // A number below n (n at most 256), from one byte.
  int below(int n) { return n <= 1 ? 0 : byte() % n; }
  uint16_t word() {
    uint16_t low = byte();
    return static_cast<uint16_t>(low | byte() << 8);
  }
  // Up to n of the next bytes, as they are.
  std::string bytes(size_t n) {
    size_t take = std::min(n, size - std::min(at, size));
    std::string out(reinterpret_cast<const char*>(data + std::min(at, size)), take);
    at += take;
    return out;
  }
};

inline std::string num(long n) { return std::to_string(n); }

// A host value as a short readable text, for the description of a finding.
inline std::string shown(const qadrel::Value& v) {
  std::string out = v.byRef ? "@" : "";
  switch (v.type) {
    case qadrel::Type::Nil: return out + "NIL";
    case qadrel::Type::Numeric: {
      char text[32];
      std::snprintf(text, sizeof text, "%g", v.number);
      return out + text;
    }
    case qadrel::Type::Logical: return out + (v.logical ? ".T." : ".F.");
    case qadrel::Type::Date: return out + "date " + num(v.date);
    case qadrel::Type::Array: return out + "array of " + num(static_cast<long>(v.items.size()));
    case qadrel::Type::Character: break;
  }
  out += '"';
  for (unsigned char c : v.text) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    }
  }
  return out + '"';
}

inline std::string shownCall(const std::string& symbol, const std::vector<qadrel::Value>& args) {
  std::string out = symbol + "(";
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + shown(args[i]);
  return out + ")";
}

// The handle the frame reads from argument 1 (hostArgInt), or -1.
inline int handleArgument(const std::vector<qadrel::Value>& args) {
  if (args.empty() || args[0].type != qadrel::Type::Numeric) return -1;
  double n = args[0].number;
  if (n != n) return 0;  // NaN reads as 0
  if (!(n > -1 && n < kHandleSlots)) return -1;
  return static_cast<int>(n);
}

// The window invariants the shared checker leaves to the display: the cursor
// within its window, the scroll position and the display settings sound.
inline std::string checkWindow(const Memo& memo) {
  const int height = memo.nBottom - memo.nTop + 1;
  const int width = memo.nRight - memo.nLeft + 1;
  if (memo.nWinRow < 0 || memo.nWinRow >= height)
    return "nWinRow " + num(memo.nWinRow) + " outside a window of " + num(height) + " rows";
  if (memo.nWinCol < 0 || memo.nWinCol >= width)
    return "nWinCol " + num(memo.nWinCol) + " outside a window of " + num(width) + " columns";
  if (memo.nTabWidth < 1) return "nTabWidth " + num(memo.nTabWidth);
  if (memo.nPanCols < 1) return "nPanCols " + num(memo.nPanCols);
  if (memo.nLeftCol < 0 || memo.nLeftCol % memo.nPanCols != 0)
    return "nLeftCol " + num(memo.nLeftCol) + " with a pan step of " + num(memo.nPanCols);
  if (memo.nDispCount < 0) return "nDispCount " + num(memo.nDispCount);
  if (memo.lInsert != 0 && memo.lInsert != 1) return "lInsert " + num(memo.lInsert);
  return "";
}

// Every invariant of one memo. The shared checker compares the line table
// with a full layout unless the memo says its table may keep older breaks
// (lStaleLines: after overwrite typing or a window setter).
inline std::string checkMemo(const Memo& memo) {
  std::string fault = memoCheck(memo);
  if (fault.empty()) fault = checkWindow(memo);
  return fault;
}

// The answer of a status query, when the call raised no error, against the
// record it reads: "" when it matches.
inline std::string checkQuery(const std::string& symbol, const Memo* memo, const qadrel::Value& result) {
  const uint8_t shift = qadrel::shiftState();
  struct Flag {
    const char* symbol;
    bool value;
  };
  const Flag flags[] = {
      {"QDISCTRL", (shift & 4) != 0}, {"QDISSHIFT", (shift & 3) != 0}, {"QDISALT", (shift & 8) != 0}};
  for (const Flag& f : flags) {
    if (symbol == f.symbol && (result.type != qadrel::Type::Logical || result.logical != f.value))
      return symbol + " gives " + shown(result) + " with shift flags " + num(shift);
  }
  if (memo == nullptr) return "";
  std::string expected;
  if (symbol == "QDGETTEXT") {
    expected.assign(static_cast<const char*>(vmLock(memo->hText)), memo->nTextLen);
    vmUnlock(memo->hText);
    return result.text == expected ? "" : "qdGetText differs from the buffer";
  }
  uint32_t lines = 0;
  while (lines <= memo->nMaxLines && memo->pLineTable[lines + 1] != kNoPos) ++lines;
  struct Count {
    const char* symbol;
    long value;
  };
  const Count counts[] = {{"QDBUFFSIZE", memo->nBuffSize},
                          {"QDTEXTLEN", memo->nTextLen},
                          {"QDMAXLINES", memo->nMaxLines},
                          {"QDLINECOUN", std::min<long>(lines, memo->nMaxLines)},
                          {"QDLINEPOS", static_cast<int16_t>(memo->nTopLine + memo->nWinRow) + 1L},
                          {"QDCOLPOS", static_cast<int16_t>(memo->nWinCol + memo->nLeftCol + 1)},
                          {"QDWINROW", memo->nWinRow},
                          {"QDWINCOL", memo->nWinCol},
                          {"QDBOF", memo->nCursorPos == 0},
                          {"QDEOF", memo->nCursorPos == memo->nTextLen}};
  for (const Count& c : counts) {
    if (symbol != c.symbol) continue;
    const double got = result.type == qadrel::Type::Logical ? result.logical : result.number;
    if (result.isNil() || result.type == qadrel::Type::Character || got != static_cast<double>(c.value))
      return symbol + " gives " + shown(result) + ", the record " + num(c.value);
  }
  return "";
}

inline const char* descriptionOf(int code) {
  switch (code) {
    case kErrArgument: return "Missing or Invalid argument";
    case kErrMemo: return "Memo argument invalid";
    case kErrCoordinates: return "Screen coordinates are invalid";
    case kErrTooMany: return "Too many memo objects";
    default: return nullptr;
  }
}

// Watches one host call: the errors it launches and the host services it
// calls, and what it must leave as it found it.
class CallWatch {
 public:
  CallWatch() {
    qadrel::setErrorHandler([this](const qadrel::ErrorInfo& e) { errors_.push_back(e); });
  }
  ~CallWatch() { qadrel::setErrorHandler({}); }
  CallWatch(const CallWatch&) = delete;
  CallWatch& operator=(const CallWatch&) = delete;

  // Runs the call with the service trace on.
  qadrel::Value call(const std::string& symbol, std::vector<qadrel::Value> args) {
    errors_.clear();
    shape_ = qadrel::cursorShape();
    colour_ = qadrel::runtime::currentColour();
    qadrel::runtime::traceStart();
    qadrel::Value result = qadrel::call(symbol, std::move(args));
    trace_ = qadrel::runtime::traceStop();
    return result;
  }

  const std::vector<qadrel::ErrorInfo>& errors() const { return errors_; }
  // The host services the call used, one entry each, in order.
  const std::vector<std::string>& trace() const { return trace_; }

  // The errors are the library's own, named after the operation.
  std::string checkErrors(const std::string& symbol) const {
    for (const qadrel::ErrorInfo& e : errors_) {
      const char* description = descriptionOf(e.subCode);
      if (description == nullptr) return "error with the unknown code " + num(e.subCode);
      if (e.description != description) return "error " + num(e.subCode) + " described as " + e.description;
      if (e.subSystem != "Qadrel" || e.severity != 2)
        return "error " + num(e.subCode) + " of " + e.subSystem + " severity " + num(e.severity);
      if (e.operation != symbol) return "error " + num(e.subCode) + " names " + e.operation;
    }
    return "";
  }

  // Host state after the call: no open lock, batch or call, the cursor shape
  // and the current colour as before, the mouse pointer shown as often as hidden.
  std::string checkHost() const {
    if (qadrel::runtime::totalLocks() != 0) return num(qadrel::runtime::totalLocks()) + " locks left open";
    if (qadrel::runtime::batchDepth() != 0)
      return num(qadrel::runtime::batchDepth()) + " output batches left open";
    if (qadrel::runtime::callDepth() != 0) return "host call frames left open";
    if (qadrel::cursorShape() != shape_) return "cursor shape " + num(qadrel::cursorShape()) + " left behind";
    if (qadrel::runtime::currentColour() != colour_) return "terminal colour changed";
    if (qadrel::runtime::mouseCalls(1) != qadrel::runtime::mouseCalls(2)) return "mouse pointer left hidden";
    return "";
  }

  // Every cell written and the hardware cursor lie inside the window of the
  // memo the call was about (none: nothing may be written), and every write
  // lies on the screen.
  std::string checkOutput(const Memo* memo) const {
    const int rows = qadrel::screenRows();
    const int cols = qadrel::screenCols();
    for (const std::string& entry : trace_) {
      int row = 0;
      int col = 0;
      long count = 0;
      if (std::sscanf(entry.c_str(), "termWriteAt %d %d %ld", &row, &col, &count) == 3) {
        if (count == 0) continue;  // an empty block segment writes nothing, wherever it points
        if (memo == nullptr) return "wrote " + entry + " for no memo";
        if (row < 0 || row >= rows || col < 0 || col + count > cols) return entry + " off the screen";
        if (row < memo->nTop || row > memo->nBottom || col < memo->nLeft || col + count > memo->nRight + 1)
          return entry + " outside the window";
      } else if (std::sscanf(entry.c_str(), "termSetCursorPos %d %d", &row, &col) == 2) {
        if (memo == nullptr) return entry + " for no memo";
        if (row < memo->nTop || row > memo->nBottom || col < memo->nLeft || col > memo->nRight)
          return entry + " outside the window";
      }
    }
    return "";
  }

 private:
  std::vector<qadrel::ErrorInfo> errors_;
  std::vector<std::string> trace_;
  int shape_ = 0;
  qadrel::Colour colour_{};
};

// Host memory in use, to compare before and after an input.
struct MemoryCount {
  size_t allocations = qadrel::runtime::liveAllocations();
  size_t segments = qadrel::runtime::liveSegments();

  std::string leakedSince(const MemoryCount& before) const {
    if (allocations != before.allocations)
      return num(static_cast<long>(allocations) - static_cast<long>(before.allocations)) + " blocks leaked";
    if (segments != before.segments)
      return num(static_cast<long>(segments) - static_cast<long>(before.segments)) + " segments leaked";
    return "";
  }
};

}  // namespace fuzz
