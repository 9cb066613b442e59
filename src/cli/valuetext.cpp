/*
 * Turns a value into expression text that yields it again. valueText picks a writer by the type
 * tag, and arrays call it back for each element, so nested arrays become nested braces. Strings
 * are cut into quoted runs and Chr() calls, and dates go through integer calendar arithmetic. No
 * state is kept between calls.
 */
#include "cli/valuetext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "cli/decimal.h"

namespace qadrel::cli {

namespace {

// Below 2^53, so every integer up to it is exact in a double.
constexpr double kLargestFullInteger = 1e15;  // integral values up to this print in full digits
constexpr unsigned char kFirstPlain = 32;     // bytes 32..126 stand in quotes as themselves
constexpr unsigned char kLastPlain = 126;

bool isPlainByte(unsigned char byte) { return byte >= kFirstPlain && byte <= kLastPlain && byte != '"'; }

// A Julian day number as YYYYMMDD, the day numbering of Clipper's dates
// (Richards' algorithm for the proleptic Gregorian calendar).
std::string julianDayText(int64_t day) {
  // For day 2451545, f is 2452959, e is 9811839 and h is 1532, which gives 20000101. Months are
  // counted from March, so the year term adds one for January and February.
  int64_t f = day + 1401 + (((4 * day + 274277) / 146097) * 3) / 4 - 38;
  int64_t e = 4 * f + 3;
  int64_t h = 5 * ((e % 1461) / 4) + 2;
  int64_t dayOfMonth = (h % 153) / 5 + 1;
  int64_t month = (h / 153 + 2) % 12 + 1;
  int64_t year = e / 1461 - 4716 + (14 - month) / 12;
  char out[32];
  std::snprintf(out, sizeof out, "%04lld%02lld%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(dayOfMonth));
  return out;
}

std::string dateText(int32_t day) {
  if (day <= 0) return "CToD(\"\")";
  return "SToD(\"" + julianDayText(day) + "\")";
}

std::string arrayText(const std::vector<Value>& items) {
  std::string out = "{";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += valueText(items[i]);
  }
  return out + "}";
}

}  // namespace

std::string numberText(double number) {
  if (number == 0) return "0";
  char out[64];
  // NaN and the infinities fail the first test and go to shortestDecimal.
  if (std::fabs(number) <= kLargestFullInteger && number == std::trunc(number)) {
    std::snprintf(out, sizeof out, "%.0f", number);
    return out;
  }
  return shortestDecimal(number);
}

std::string stringText(std::string_view bytes) {
  if (bytes.empty()) return "\"\"";
  std::string out;
  size_t i = 0;
  while (i < bytes.size()) {
    // The bytes a"b come out as "a"+Chr(34)+"b", since a quote ends the plain run.
    if (!out.empty()) out += '+';
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (!isPlainByte(byte)) {
      out += "Chr(" + std::to_string(byte) + ")";
      ++i;
      continue;
    }
    out += '"';
    while (i < bytes.size() && isPlainByte(static_cast<unsigned char>(bytes[i]))) out += bytes[i++];
    out += '"';
  }
  return out;
}

std::string valueText(const Value& value) {
  switch (value.type) {
    case Type::Nil: return "NIL";
    case Type::Logical: return value.logical ? ".T." : ".F.";
    case Type::Numeric: return numberText(value.number);
    case Type::Character: return stringText(value.text);
    case Type::Date: return dateText(value.date);
    case Type::Array: return arrayText(value.items);
  }
  return "NIL";
}

}  // namespace qadrel::cli
