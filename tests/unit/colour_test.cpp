// Colour pairs read from and written as colour text.
#include "display/colour.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>

namespace {

using Bytes = std::array<int, 8>;

Bytes bytesOf(const ColourPair& pair) {
  Bytes out{};
  for (int i = 0; i < 8; ++i) out[i] = pair.bytes[i];
  return out;
}

ColourPair parsed(const std::string& text) {
  ColourPair pair{};
  parseColourPair(&pair, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return pair;
}

std::string formatted(const ColourPair& pair) {
  uint8_t out[kColourTextMax + 4] = {};
  size_t length = 99;
  formatColourPair(&pair, out, &length);
  EXPECT_LE(length, kColourTextMax);
  for (size_t i = kColourTextMax; i < sizeof out; ++i) EXPECT_EQ(out[i], 0) << "wrote past the text";
  return std::string(reinterpret_cast<char*>(out), length);
}

TEST(ColourText, ReadsLettersFlagsAndTheSlash) {
  struct Case {
    std::string text;
    Bytes expected;
  };
  const Case cases[] = {
      {"w+/bg", {255, 255, 255, 0x20, 0, 255, 255, 0}},
      {"N/W,W/N", {0, 0, 0, 0, 0, 0, 0, 0}},        // the comma is ignored, both act on the background
      {"N/W+", {0, 0, 0, 0x20, 255, 255, 255, 0}},  // '+' after '/' still brightens the foreground
      {"", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"7/1", {0, 0, 0, 0, 0, 0, 0, 0}},
      {"GR", {255, 255, 0, 0, 0, 0, 0, 0}},
      {"RB", {255, 0, 255, 0, 0, 0, 0, 0}},
      {"BG", {0, 255, 255, 0, 0, 0, 0, 0}},
      {"RGN", {0, 0, 0, 0, 0, 0, 0, 0}},  // N clears the letters before it
      {"WR", {255, 255, 255, 0, 0, 0, 0, 0}},
      {"R*", {255, 0, 0, 0x80, 0, 0, 0, 0x20}},  // blink: foreground blink, background bright
      {"u/r", {0, 0, 0, 0x40, 255, 0, 0, 0}},
      {"+*U", {0, 0, 0, 0xE0, 0, 0, 0, 0x20}},
      {"R/G/B", {255, 0, 0, 0, 0, 255, 255, 0}},  // a second '/' changes nothing
      {"x R, y/ G 9", {255, 0, 0, 0, 0, 255, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(bytesOf(parsed(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(ColourText, LettersReadTheSameInEitherCase) {
  for (const char* text : {"n/w", "w+/b", "r*/g", "gr/bu", "bg/rgb"}) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(bytesOf(parsed(text)), bytesOf(parsed(upper))) << text;
  }
}

TEST(ColourText, WritesCanonicalText) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"w+/bg", "W+/BG"},   {"gr+/n", "GR+/N"}, {"RB*/N", "BR*/N"},   {"N/GR*", "N*/GR"},
      {"W+/RB*", "W+*/BR"}, {"", "N/N"},        {"ub+*/w", "B+*U/W"}, {"rgb/rg", "W/GR"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatted(parsed(c.text)), c.written) << '"' << c.text << '"';
}

TEST(ColourText, EveryRecordReadsBackFromItsText) {
  // Every colour of both halves with every foreground flag; byte 7 is what
  // reading '*' gives, since the text does not carry it otherwise.
  const uint8_t flags[] = {0, kColourBright, kColourUnderline, kColourBlink,
                           kColourBright | kColourBlink | kColourUnderline};
  for (int fg = 0; fg < 8; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      for (uint8_t flag : flags) {
        ColourPair pair{};
        for (int i = 0; i < 3; ++i) {
          pair.bytes[i] = (fg >> i & 1) ? 255 : 0;
          pair.bytes[4 + i] = (bg >> i & 1) ? 255 : 0;
        }
        pair.bytes[3] = flag;
        pair.bytes[7] = (flag & kColourBlink) ? kColourBright : 0;
        const std::string text = formatted(pair);
        EXPECT_EQ(bytesOf(parsed(text)), bytesOf(pair)) << text;
      }
    }
  }
}

TEST(ColourText, BytesOutsideTheTableChangeNothing) {
  const std::string meaningful = "NWRGBUnwrgbu/+*";
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    const std::string one(1, static_cast<char>(b));
    const bool known = meaningful.find(one) != std::string::npos;
    // After "R/" every meaningful byte but 'N', 'n' and '/' changes the record.
    const Bytes before = bytesOf(parsed("R/"));
    const Bytes after = bytesOf(parsed("R/" + one));
    if (!known) {
      EXPECT_EQ(after, before) << "byte " << b;
    } else if (b != '/' && b != 'N' && b != 'n') {
      EXPECT_NE(after, before) << "byte " << b;
    }
  }
  // All 256 bytes in one text: the last colour letters of the background win.
  EXPECT_EQ(bytesOf(parsed(all)), (Bytes{0, 0, 0, 0xE0, 255, 255, 255, 0x20}));
}

}  // namespace
