// Small helpers the unit tests share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qadrel/qadrel.h"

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

}  // namespace testing_support
