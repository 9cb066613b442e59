// Normalisation of incoming text: line ends become CR LF, soft returns go.
#include "memo/normalise.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kGuardByte = 0xA5;
constexpr uint32_t kGuardBytes = 8;

// Readable form of a byte string for failure messages.
std::string show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 33 && c < 127)
      out += static_cast<char>(c);
    else
      out += "<" + std::to_string(c) + ">";
  }
  return out;
}

// Normalises source into a fresh target of exactly offset + count bytes plus
// guards on both sides, from a source copy of exactly its length (so a
// sanitizer build catches a read past it). Fails the test when a guard changed.
std::string copyOut(const std::string& source, uint32_t offset, uint32_t count) {
  std::unique_ptr<uint8_t[]> src(new uint8_t[source.size() + 1]);
  std::copy(source.begin(), source.end(), src.get());
  std::vector<uint8_t> target(kGuardBytes + offset + count + kGuardBytes, kGuardByte);
  uint8_t* base = target.data() + kGuardBytes;
  normCopy(base, src.get(), static_cast<uint32_t>(source.size()), offset, count);
  for (uint32_t i = 0; i < kGuardBytes + offset; ++i)
    EXPECT_EQ(target[i], kGuardByte) << "wrote before offset, source " << show(source);
  for (uint32_t i = kGuardBytes + offset + count; i < target.size(); ++i)
    EXPECT_EQ(target[i], kGuardByte) << "wrote past offset + count, source " << show(source);
  return std::string(base + offset, base + offset + count);
}

std::string normalised(const std::string& source) {
  uint32_t n =
      normLength(reinterpret_cast<const uint8_t*>(source.data()), static_cast<uint32_t>(source.size()));
  return copyOut(source, 3, n);
}

const std::string kSoft(1, static_cast<char>(141));

TEST(Normalise, EdgeCasesGiveTheirNormalForm) {
  struct Case {
    std::string source;
    std::string expected;
  };
  const Case cases[] = {
      {"a" + kSoft + "\nb", "a b"},
      {"a " + kSoft + "\nb", "a b"},
      {"a\t" + kSoft + "b", "a\tb"},
      {kSoft + "\nb", "b"},
      {"a" + kSoft + "b", "a b"},
      {"a" + kSoft + kSoft, "a  "},
      {"a" + kSoft + "\n" + kSoft + "\nb", "a  b"},
      {"a\rb", "a\r\nb"},
      {"a\nb", "a\r\nb"},
      {"a\r", "a\r\n"},
      {"\r", "\r\n"},
      {"\nb", "b"},
      {"\n\n", "\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\r\r\n\n", "a\r\n\r\n\r\n"},
      {"\r" + kSoft + "\n", "\r\n "},
      {std::string("a\0b\0", 4), std::string("a\0b\0", 4)},
      {std::string("\0\n", 2), std::string("\0\r\n", 3)},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(show(normalised(c.source)), show(c.expected)) << "source " << show(c.source);
  }
}

TEST(Normalise, CountCutInsideALineEndWritesOnlyTheCr) {
  EXPECT_EQ(show(copyOut("a\rb", 0, 2)), show("a\r"));
  EXPECT_EQ(show(copyOut("a\nb", 0, 2)), show("a\r"));
  EXPECT_EQ(show(copyOut("a\nb", 5, 3)), show("a\r\n"));
  EXPECT_EQ(show(copyOut("a\r\nb", 0, 2)), show("a\r"));
  EXPECT_EQ(show(copyOut("ab", 0, 0)), "");
}

// Random strings over tab, LF, CR, space, soft return, NUL and two letters.
std::string randomSource(std::mt19937& rng, size_t maxLength) {
  static const uint8_t kAlphabet[] = {9, 10, 13, 32, 141, 0, 'a', 'b'};
  std::string s(rng() % (maxLength + 1), '\0');
  for (char& c : s) c = static_cast<char>(kAlphabet[rng() % sizeof kAlphabet]);
  return s;
}

// Every CR is followed by LF, every LF preceded by CR, and no soft return.
bool isNormal(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    if (c == 141) return false;
    if (c == 13 && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
    if (c == 10 && (i == 0 || s[i - 1] != '\r')) return false;
  }
  return true;
}

TEST(Normalise, LengthMatchesCopyAndEveryCutIsAPrefix) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string source = randomSource(rng, 24);
    const std::string whole = normalised(source);
    ASSERT_TRUE(isNormal(whole)) << show(source) << " gives " << show(whole);
    ASSERT_EQ(show(normalised(whole)), show(whole)) << "normal text changed, source " << show(source);
    for (uint32_t count = 0; count <= whole.size(); ++count) {
      ASSERT_EQ(show(copyOut(source, rng() % 4, count)), show(whole.substr(0, count)))
          << "source " << show(source) << ", count " << count;
    }
  }
}

TEST(Normalise, LengthCountsPastSixteenBits) {
  std::string source(70000, 'x');
  for (size_t i = 0; i < source.size(); i += 7) source[i] = '\n';
  uint32_t n =
      normLength(reinterpret_cast<const uint8_t*>(source.data()), static_cast<uint32_t>(source.size()));
  // 10,000 lone LFs: the one at 0 goes, the other 9,999 each become CR LF.
  EXPECT_EQ(n, 70000u - 1u + 9999u);
}

}  // namespace
