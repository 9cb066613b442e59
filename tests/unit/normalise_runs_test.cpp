// Normalisation of long sources against a plain model of the rules, byte by
// byte: runs of ordinary bytes of every length between the bytes the rules
// treat apart (LF, CR, the soft return), so that runs start and end at every
// offset of a machine word.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "memo/normalise.h"

namespace {

constexpr int kRounds = 2000;
constexpr uint8_t kSoft = 141;

// The rules as they read, one source byte at a time.
std::string plainNormalised(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    const bool lfNext = i + 1 < s.size() && s[i + 1] == '\n';
    if (c == kSoft) {
      if (i > 0 && s[i - 1] != ' ' && s[i - 1] != '\t') out += ' ';
      if (lfNext) ++i;
    } else if (c == '\n') {
      if (i == 0) continue;
      out += s[i - 1] == '\r' ? "\n" : "\r\n";
    } else if (c == '\r') {
      out += lfNext ? "\r" : "\r\n";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Bytes the rules treat apart, and CR LF pairs, among runs of other bytes;
// one source in four holds pairs only, so that it needs no change.
std::string randomSource(std::mt19937& random) {
  static const char kSpecial[] = {'\n', '\r', static_cast<char>(kSoft)};
  const bool pairsOnly = random() % 4 == 0;
  static const char kPlain[] = {'a',   'b', ' ', '\t', '\0', static_cast<char>(140), static_cast<char>(142),
                                '\x0b'};
  std::string s;
  const size_t length = random() % 600;
  while (s.size() < length) {
    if (random() % 3 == 0) {
      if (pairsOnly || random() % 2 == 0) {
        s += "\r\n";
      } else {
        s += kSpecial[random() % sizeof kSpecial];
      }
    } else {
      for (size_t n = random() % 20; n > 0; --n) s += kPlain[random() % sizeof kPlain];
    }
  }
  return s;
}

TEST(NormaliseRuns, LongSourcesMatchThePlainModel) {
  std::mt19937 random(9001);
  for (int round = 0; round < kRounds; ++round) {
    const std::string source = randomSource(random);
    const std::string expected = plainNormalised(source);
    const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
    ASSERT_EQ(normLength(bytes, static_cast<uint32_t>(source.size())), expected.size()) << "round " << round;
    const uint32_t count = static_cast<uint32_t>(random() % (expected.size() + 1));
    const uint32_t offset = random() % 8;
    std::string target(offset + count + 8, '#');
    normCopy(reinterpret_cast<uint8_t*>(target.data()), bytes, static_cast<uint32_t>(source.size()), offset,
             count);
    ASSERT_EQ(target, std::string(offset, '#') + expected.substr(0, count) + std::string(8, '#'))
        << "round " << round << ", count " << count;
    const NormSource measured = normMeasure(bytes, static_cast<uint32_t>(source.size()));
    ASSERT_EQ(measured.norm, expected.size()) << "round " << round;
    ASSERT_EQ(measured.same, expected == source) << "round " << round;
    std::string written(offset + count + 8, '#');
    normWrite(reinterpret_cast<uint8_t*>(written.data()), measured, offset, count);
    ASSERT_EQ(written, target) << "round " << round << ", count " << count;
  }
}

}  // namespace
