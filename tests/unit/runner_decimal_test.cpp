// How the runner reads number literals and writes numbers back: the same
// texts whether <charconv> or the portable strtod/snprintf forms do the work.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "cli/decimal.h"

using qadrel::cli::readDecimal;
using qadrel::cli::readDecimalPortable;
using qadrel::cli::shortestDecimal;
using qadrel::cli::shortestDecimalPortable;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct WriteCase {
  double number;
  const char* text;
};

// Each form of the shortest text; both the portable form and whichever
// readDecimal uses must give them.
constexpr WriteCase kWriteCases[] = {
    {0.1, "0.1"},
    {0.30000000000000004, "0.30000000000000004"},
    {1.0 / 3, "0.3333333333333333"},
    {-2.5, "-2.5"},
    {0.001, "0.001"},  // fixed and scientific equally long: fixed
    {1e-05, "1e-05"},
    {1.5e-07, "1.5e-07"},
    {1e16, "1e+16"},
    {1e21, "1e+21"},
    {1e23, "1e+23"},
    {2.5e-300, "2.5e-300"},
    {1000000000000000.5, "1000000000000000.5"},
    {123456789012345678.0, "123456789012345680"},
    {12345678901234567890.0, "12345678901234567168"},  // a whole number in all its digits
    {1152921504606846976.0, "1152921504606846976"},    // 2^60
    {0x1p-44, "5.684341886080802e-14"},  // below a power of two the nearest digits miss, their neighbour hits
    {0x1p-97, "6.310887241768095e-30"},
    {5e-324, "5e-324"},
    {2.2250738585072014e-308, "2.2250738585072014e-308"},
    {1.7976931348623157e308, "1.7976931348623157e+308"},
    {0.0, "0"},
    {-0.0, "-0"},
    {kInf, "inf"},
    {-kInf, "-inf"},
};

TEST(RunnerDecimal, WritesTheShortestTextInTheShorterForm) {
  for (const WriteCase& c : kWriteCases) {
    EXPECT_EQ(shortestDecimalPortable(c.number), c.text) << "portable, for " << c.text;
    EXPECT_EQ(shortestDecimal(c.number), c.text) << "for " << c.text;
  }
  EXPECT_EQ(shortestDecimalPortable(std::nan("")), "nan");
  EXPECT_EQ(shortestDecimalPortable(-std::nan("")), "-nan");
}

struct ReadCase {
  std::string text;
  bool accepted;
  double number;  // when accepted
};

TEST(RunnerDecimal, ReadsLiteralsCorrectlyRoundedAndRefusesTheRest) {
  const std::string zeros320(320, '0');
  const std::string zeros330(330, '0');
  const ReadCase cases[] = {
      {"12", true, 12},
      {"3.5", true, 3.5},
      {".5", true, 0.5},
      {"007.250", true, 7.25},
      {"0.000", true, 0},
      {"0.1", true, 0.1},
      {"9007199254740993", true, 9007199254740992.0},  // halfway: to even
      {"0." + zeros320 + "1", true, 1e-321},           // a subnormal is in range
      {"0." + zeros330 + "1", false, 0},               // rounds to zero
      {"1" + std::string(309, '0'), false, 0},
      {"17976931348623157" + std::string(292, '0'), true, 1.7976931348623157e308},
      {"", false, 0},
      {".", false, 0},
      {"3.", false, 0},
      {"1e3", false, 0},
      {"+1", false, 0},
      {"-1", false, 0},
      {" 1", false, 0},
      {"1.2.3", false, 0},
      {"0x1F", false, 0},
      {"inf", false, 0},
  };
  for (const ReadCase& c : cases) {
    for (auto read : {readDecimal, readDecimalPortable}) {
      double number = -1;
      bool accepted = read(c.text, number);
      EXPECT_EQ(accepted, c.accepted) << "for \"" << c.text << "\"";
      EXPECT_EQ(number, c.accepted ? c.number : -1) << "for \"" << c.text << "\"";
    }
  }
}

#if defined(__cpp_lib_to_chars)

// The portable forms against <charconv> over doubles of every kind: random bit
// patterns, decimals of few digits at every scale, powers of two and their
// neighbours (where the spacing of doubles changes), and powers of ten.
TEST(RunnerDecimal, PortableFormsMatchCharconv) {
  std::mt19937_64 random(20261226);
  int mismatches = 0;
  auto compare = [&](double number) {
    char out[400];
    auto end = std::to_chars(out, out + sizeof out, number).ptr;
    std::string expected(out, end);
    std::string portable = shortestDecimalPortable(number);
    if (portable != expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hexfloat << number << ": to_chars " << expected << ", portable " << portable;
    }
  };
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    double power = std::ldexp(1.0, exponent);
    compare(power);
    compare(std::nextafter(power, 0.0));
    compare(std::nextafter(power, kInf));
  }
  for (int exponent = -323; exponent <= 308; ++exponent) {
    double power = std::pow(10.0, exponent);
    compare(power);
    compare(std::nextafter(power, 0.0));
    compare(std::nextafter(power, kInf));
  }
  for (int i = 0; i < 100000; ++i) {
    uint64_t bits = random();
    double number;
    std::memcpy(&number, &bits, sizeof number);
    if (!std::isnan(number)) compare(number);
    double scale = std::pow(10.0, static_cast<int>(random() % 40) - 20);
    compare(static_cast<double>(random() % 100000000) * scale);
  }
  EXPECT_EQ(mismatches, 0);
}

// Random literals: long and short, with runs of zeros that take them down to
// the subnormals and past them, where reading must refuse them.
TEST(RunnerDecimal, PortableReadingMatchesCharconv) {
  std::mt19937_64 random(1226);
  auto digits = [&](size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += static_cast<char>('0' + random() % 10);
    return out;
  };
  int mismatches = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string literal = digits(random() % 21);
    size_t fraction = random() % 31;
    if (fraction > 0 || literal.empty()) {
      literal += "." + std::string(random() % 4 == 0 ? random() % 340 : 0, '0') + digits(fraction + 1);
    }
    double viaCharconv = -1, viaPortable = -1;
    bool okCharconv = readDecimal(literal, viaCharconv);
    bool okPortable = readDecimalPortable(literal, viaPortable);
    if ((okCharconv != okPortable || viaCharconv != viaPortable) && ++mismatches <= 10) {
      ADD_FAILURE() << "reading " << literal << ": " << okCharconv << " " << viaCharconv << ", portable "
                    << okPortable << " " << viaPortable;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

#endif

}  // namespace
