// How the runner's `?` statement writes values: as Clipper expressions that
// evaluate to the same value.
#pragma once

#include <string>

#include "qadrel/qadrel.h"

namespace qadrel::cli {

// A number: integral values up to 1e15 in full digits (-0 as 0), every other
// value in the shortest form that reads back as the same double.
std::string numberText(double number);

// Bytes as a Clipper expression: runs of 32..126 other than '"' in double
// quotes, every other byte as Chr(n), joined by '+'; "" for the empty string.
std::string stringText(std::string_view bytes);

// Any value: NIL, .T./.F., numbers and strings as above, arrays as
// {a, b}, dates as SToD("YYYYMMDD") (day number 0 or less as CToD("")).
std::string valueText(const Value& value);

}  // namespace qadrel::cli
