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

std::string randomSource(std::mt19937& random) {
  static const char kSpecial[] = {'\n', '\r', static_cast<char>(kSoft)};
  static const char kPlain[] = {'a',   'b', ' ', '\t', '\0', static_cast<char>(140), static_cast<char>(142),
                                '\x0b'};
  std::string s;
  const size_t length = random() % 300;
  while (s.size() < length) {
    if (random() % 3 == 0) {
      s += kSpecial[random() % sizeof kSpecial];
    } else {
      for (size_t n = random() % 20; n > 0; --n) s += kPlain[random() % sizeof kPlain];
    }
  }
  return s;
}

// Sources where CR LF pairs are common; one in four holds pairs only, so
// that it needs no change and is copied whole.
std::string pairedSource(std::mt19937& random) {
  static const char kSpecial[] = {'\n', '\r', static_cast<char>(kSoft)};
  static const char kPlain[] = {'a', 'b', ' ', '\t', '\0', static_cast<char>(140), '\x0b'};
  const bool pairsOnly = random() % 4 == 0;
  std::string s;
  const size_t length = random() % 600;
  while (s.size() < length) {
    if (random() % 3 != 0) {
      for (size_t n = random() % 40; n > 0; --n) s += kPlain[random() % sizeof kPlain];
    } else if (pairsOnly || random() % 2 == 0) {
      s += "\r\n";
    } else {
      s += kSpecial[random() % sizeof kSpecial];
    }
  }
  return s;
}

struct SourceKind {
  const char* name;
  std::string (*make)(std::mt19937&);
  unsigned seed;
};

TEST(NormaliseRuns, LongSourcesMatchThePlainModel) {
  for (const SourceKind& kind :
       {SourceKind{"mixed", randomSource, 9001}, SourceKind{"paired", pairedSource, 9002}}) {
    std::mt19937 random(kind.seed);
    for (int round = 0; round < kRounds; ++round) {
      const std::string source = kind.make(random);
      const std::string expected = plainNormalised(source);
      const auto* bytes = reinterpret_cast<const uint8_t*>(source.data());
      ASSERT_EQ(normLength(bytes, static_cast<uint32_t>(source.size())), expected.size())
          << kind.name << " round " << round;
      const uint32_t count = static_cast<uint32_t>(random() % (expected.size() + 1));
      const uint32_t offset = random() % 8;
      std::string target(offset + count + 8, '#');
      normCopy(reinterpret_cast<uint8_t*>(target.data()), bytes, static_cast<uint32_t>(source.size()), offset,
               count);
      ASSERT_EQ(target, std::string(offset, '#') + expected.substr(0, count) + std::string(8, '#'))
          << kind.name << " round " << round << ", count " << count;
      const NormSource measured = normMeasure(bytes, static_cast<uint32_t>(source.size()));
      ASSERT_EQ(measured.norm, expected.size()) << kind.name << " round " << round;
      ASSERT_EQ(measured.same, expected == source) << kind.name << " round " << round;
      std::string written(offset + count + 8, '#');
      normWrite(reinterpret_cast<uint8_t*>(written.data()), measured, offset, count);
      ASSERT_EQ(written, target) << kind.name << " round " << round << ", count " << count;
    }
  }
}

}  // namespace
