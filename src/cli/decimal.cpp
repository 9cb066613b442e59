#include "cli/decimal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// libstdc++ and libc++ announce floating-point to_chars with this macro
// (libc++ before version 14 has only the integer forms).
#if defined(__cpp_lib_to_chars)
#define QADREL_FLOAT_CHARCONV 1
#else
#define QADREL_FLOAT_CHARCONV 0
#endif

namespace qadrel::cli {

namespace {

constexpr int kMaxDigits = 17;           // significant digits that tell any two doubles apart
constexpr int kMinExponentDigits = 2;    // scientific form writes e+05, not e+5
constexpr size_t kScientificSpace = 32;  // "-d.dddddddddddddddde-308" and a NUL

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional fraction of at least one digit, or a fraction alone.
bool isDecimalLiteral(std::string_view text) {
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  for (char c : whole) {
    if (!isDigit(c)) return false;
  }
  if (point == std::string_view::npos) return !whole.empty();
  std::string_view fraction = text.substr(point + 1);
  if (fraction.empty()) return false;
  for (char c : fraction) {
    if (!isDigit(c)) return false;
  }
  return true;
}

bool hasNonZeroDigit(std::string_view text) {
  return text.find_first_of("123456789") != std::string_view::npos;
}

// A finite, positive value as significant digits (no trailing zeros) and
// the decimal exponent of the first: value = 0.DIGITS * 10^(exponent + 1).
struct Digits {
  std::string digits;
  int exponent = 0;
};

// Reads the output of "%.Ne" back into digits and exponent.
Digits splitScientific(const char* text) {
  Digits d;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (isDigit(*p)) d.digits += *p;
  }
  d.exponent = std::atoi(p + 1);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

bool readsBackAs(const std::string& text, double value) {
  return std::strtod(text.c_str(), nullptr) == value;
}

// digits with one added to (step 1) or taken from (step -1) the last place,
// as a scientific literal; "" when the digits are all 0 after the step.
std::string stepLastPlace(const Digits& d, int step) {
  std::string digits = d.digits;
  int exponent = d.exponent;
  size_t i = digits.size();
  while (i > 0) {
    --i;
    int digit = digits[i] - '0' + step;
    if (digit >= 0 && digit <= 9) {
      digits[i] = static_cast<char>('0' + digit);
      break;
    }
    digits[i] = step > 0 ? '0' : '9';
    if (i == 0) {
      if (step < 0) return "";
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
}

// The shortest digits that read back as value (finite, positive), and among
// those of that length the ones nearest to it. The correctly rounded digits
// of each length are tried first; when they miss, the neighbour in the last
// place may still hit, since the doubles around a power of two are closer
// together below it than above.
Digits shortestDigits(double value) {
  char text[kScientificSpace];
  for (int precision = 1; precision < kMaxDigits; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    if (readsBackAs(text, value)) return splitScientific(text);
    Digits nearest = splitScientific(text);
    nearest.digits.resize(static_cast<size_t>(precision), '0');
    for (int step : {1, -1}) {
      std::string neighbour = stepLastPlace(nearest, step);
      if (!neighbour.empty() && readsBackAs(neighbour, value)) return splitScientific(neighbour.c_str());
    }
  }
  std::snprintf(text, sizeof text, "%.*e", kMaxDigits - 1, value);
  return splitScientific(text);
}

std::string scientificForm(const Digits& d) {
  std::string out = d.digits.substr(0, 1);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  std::string exponent = std::to_string(std::abs(d.exponent));
  if (exponent.size() < kMinExponentDigits) exponent.insert(0, kMinExponentDigits - exponent.size(), '0');
  return out + (d.exponent < 0 ? "e-" : "e+") + exponent;
}

// The fixed form of the digits; a whole number is written exactly as value
// holds it, not as the digits padded with zeros.
std::string fixedForm(const Digits& d, double value) {
  int count = static_cast<int>(d.digits.size());
  if (d.exponent >= count - 1) {
    char text[kScientificSpace + 310];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  if (d.exponent >= 0) {
    size_t point = static_cast<size_t>(d.exponent) + 1;
    return d.digits.substr(0, point) + "." + d.digits.substr(point);
  }
  return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
}

size_t fixedLength(const Digits& d) {
  int count = static_cast<int>(d.digits.size());
  if (d.exponent >= count - 1) return static_cast<size_t>(d.exponent) + 1;
  if (d.exponent >= 0) return static_cast<size_t>(count) + 1;
  return static_cast<size_t>(count + 1 - d.exponent);
}

}  // namespace

bool readDecimalPortable(std::string_view text, double& number) {
  if (!isDecimalLiteral(text)) return false;
  double value = std::strtod(std::string(text).c_str(), nullptr);
  if (std::isinf(value) || (value == 0 && hasNonZeroDigit(text))) return false;
  number = value;
  return true;
}

std::string shortestDecimalPortable(double number) {
  std::string sign = std::signbit(number) ? "-" : "";
  if (std::isnan(number)) return sign + "nan";
  if (std::isinf(number)) return sign + "inf";
  if (number == 0) return sign + "0";
  double value = std::fabs(number);
  Digits d = shortestDigits(value);
  std::string scientific = scientificForm(d);
  if (fixedLength(d) <= scientific.size()) return sign + fixedForm(d, value);
  return sign + scientific;
}

#if QADREL_FLOAT_CHARCONV

bool readDecimal(std::string_view text, double& number) {
  if (!isDecimalLiteral(text)) return false;
  double value = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  number = value;
  return true;
}

std::string shortestDecimal(double number) {
  char out[kScientificSpace + 310];
  auto result = std::to_chars(out, out + sizeof out, number);
  return std::string(out, result.ptr);
}

#else

bool readDecimal(std::string_view text, double& number) { return readDecimalPortable(text, number); }

std::string shortestDecimal(double number) { return shortestDecimalPortable(number); }

#endif

}  // namespace qadrel::cli
