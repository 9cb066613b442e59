// Decimal numbers as the runner reads and writes them: the exact value of a
// literal, and the shortest text that reads back as the same double.
//
// Standard libraries without floating-point <charconv> (some WebAssembly
// toolchains) get the portable forms, built on strtod and snprintf alone;
// they give the same results as <charconv> for every input, and are declared
// here so that tests can compare the two wherever both exist.
#pragma once

#include <string>
#include <string_view>

namespace qadrel::cli {

// Reads a literal of digits with an optional fraction ("12", "3.5", ".5";
// not "3.", "1e3" or "+1") into number, correctly rounded. False when text is
// not wholly such a literal, or its value lies beyond a double: too large, or
// not zero but rounding to zero.
bool readDecimal(std::string_view text, double& number);

// The shortest text that reads back as number: its shortest digits in fixed
// form ("0.001", "4350000000000000.5") or in scientific form ("1e+16",
// "1.5e-07"), whichever is shorter, fixed on a tie; a whole number in fixed
// form is written with all its digits ("12345678901234567168"). Zero is "0"
// or "-0", then "inf", "-inf", "nan", "-nan".
std::string shortestDecimal(double number);

// readDecimal and shortestDecimal through strtod and snprintf.
bool readDecimalPortable(std::string_view text, double& number);
std::string shortestDecimalPortable(double number);

}  // namespace qadrel::cli
