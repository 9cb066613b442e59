// Small helpers the unit tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/render.h"
#include "host/frame.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "qadrel/qadrel.h"
#include "runtime/runtime.h"

#if !GTEST_HAS_DEATH_TEST
// Where a test cannot fork (WebAssembly), a death test is reported as skipped
// at its first EXPECT_EXIT; what comes before it has run. The statement is
// compiled all the same.
#define EXPECT_EXIT(statement, predicate, matcher) \
  if (false) {                                     \
    statement;                                     \
  }                                                \
  GTEST_SKIP() << "death tests need fork()"
#endif

namespace testing_support {

inline qadrel::Value N(double n) { return qadrel::Value::numeric(n); }
inline qadrel::Value S(std::string_view s) { return qadrel::Value::character(s); }
inline qadrel::Value L(bool b) { return qadrel::Value::boolean(b); }
inline qadrel::Value NIL() { return qadrel::Value::nil(); }

// Collects the errors launched while it lives.
struct ErrorCapture {
  std::vector<qadrel::ErrorInfo> errors;
  ErrorCapture() {
    qadrel::setErrorHandler([this](const qadrel::ErrorInfo& e) { errors.push_back(e); });
  }
  ~ErrorCapture() { qadrel::setErrorHandler({}); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  // The sub-codes seen so far, in order.
  std::vector<int> codes() const {
    std::vector<int> out;
    for (const qadrel::ErrorInfo& e : errors) out.push_back(e.subCode);
    return out;
  }
};

// The check run after every operation: memoCheck (less what flags let it
// skip) finds every invariant of the record holding, and no virtual-memory
// segment is left locked. what names the case in the failure message.
inline void expectSound(const Memo& memo, const std::string& what, unsigned flags = kCheckAll) {
  EXPECT_EQ(memoCheck(memo, flags), "") << what;
  EXPECT_EQ(qadrel::runtime::totalLocks(), 0) << what;
}

// Puts the cursor at pos as a motion operation does: the offset, then the
// redraw, which settles the line, window row and column around it.
inline void placeCursor(Memo& memo, uint16_t pos) {
  memo.nCursorPos = pos;
  memoRedraw(memo);
}

// The record behind a handle returned by qdCreate (null when it names none).
inline Memo* memoOf(const qadrel::Value& handle) { return handleLookup(static_cast<int>(handle.number)); }

// Creates a memo through the API (window rows top..bottom, columns left..right,
// colours "W/N,N/W" unless given) and destroys it when the object goes away.
struct ScopedMemo {
  qadrel::Value handle;
  Memo* memo = nullptr;
  ScopedMemo(std::string_view text, int top, int left, int bottom, int right, int buffSize = 1000,
             int maxLines = 100, std::string_view colours = "W/N,N/W") {
    handle = qadrel::call("qdCreate", {N(top), N(left), N(bottom), N(right), S(text), N(buffSize),
                                       N(maxLines), NIL(), S(colours)});
    memo = memoOf(handle);
  }
  ~ScopedMemo() {
    if (memo != nullptr) qadrel::call("qdDestroy", {handle});
  }
  ScopedMemo(const ScopedMemo&) = delete;
  ScopedMemo& operator=(const ScopedMemo&) = delete;
  Memo& operator*() const { return *memo; }
  Memo* operator->() const { return memo; }
  // Calls operation name with the handle followed by args.
  qadrel::Value call(std::string_view name, std::vector<qadrel::Value> args = {}) const {
    args.insert(args.begin(), handle);
    return qadrel::call(name, std::move(args));
  }
};

// Row r of a memo's window as the screen shows it (the window's cells on the
// screen only), and the row's colours: 'T' the memo's text colour, 'B' its
// block colour, '?' anything else.
inline std::string windowRow(const Memo& memo, int r) {
  std::string chars;
  for (int c = memo.nLeft; c <= memo.nRight; ++c)
    chars += static_cast<char>(qadrel::screenCell(memo.nTop + r, c).ch);
  return chars;
}
inline std::string windowRowColours(const Memo& memo, int r) {
  std::string colours;
  for (int c = memo.nLeft; c <= memo.nRight; ++c) {
    const qadrel::Colour colour = qadrel::screenCell(memo.nTop + r, c).colour;
    colours += std::equal(colour.begin(), colour.end(), memo.aColor1.bytes)   ? 'T'
               : std::equal(colour.begin(), colour.end(), memo.aColor2.bytes) ? 'B'
                                                                              : '?';
  }
  return colours;
}

}  // namespace testing_support
