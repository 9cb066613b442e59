// Full layouts against a plain model of the wrap rules that counts the
// columns of every byte, on random texts: runs of one-column bytes long and
// short, blanks, tabs, line ends and words wider than the line, at widths
// from below 1 to wider than any line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "memo/layout.h"
#include "memo/memo.h"

namespace {

constexpr int kRounds = 4000;
constexpr uint16_t kLines = 2000;

// Where the line that starts at s ends, by the rules as they read: the scan,
// the blanks at the wrap point, the step back to the word's start.
uint32_t plainBreak(const std::string& t, uint32_t s, int width, int tabWidth, bool& last) {
  const uint32_t len = static_cast<uint32_t>(t.size());
  uint32_t p = s;
  int col = 0;
  while (p < len && t[p] != '\r') {
    col = nextColumn(col, static_cast<uint8_t>(t[p]), tabWidth);
    if (col > width) break;
    ++p;
  }
  while (p < len && t[p] == ' ') ++p;
  if (p < len && t[p] != '\r') {
    const uint32_t stop = p;
    while (p > s && t[p - 1] != ' ' && t[p - 1] != '\t') --p;
    if (p == s) p = stop;
  }
  last = p >= len;
  if (last) return len;
  if (t[p] == '\r' && ++p < len && t[p] == '\n') ++p;
  return p;
}

std::vector<uint16_t> plainTable(const std::string& t, int width, int tabWidth) {
  std::vector<uint16_t> table(kLines + 2, kNoPos);
  table[0] = 0;
  uint32_t s = 0;
  for (uint32_t n = 1; n < table.size(); ++n) {
    bool last = false;
    s = plainBreak(t, s, width, tabWidth, last);
    table[n] = static_cast<uint16_t>(s);
    if (last) break;
  }
  return table;
}

std::string randomText(std::mt19937& random) {
  static const std::string kPieces[] = {"a", "bb", "word", "longerword", "x", " ", "  ", "\t", "\r\n", "\r"};
  std::string text;
  const size_t length = random() % 700;
  while (text.size() < length) {
    const std::string& piece = kPieces[random() % (sizeof kPieces / sizeof kPieces[0])];
    text += random() % 6 == 0 ? std::string(random() % 40, piece[0]) : piece;
  }
  return text;
}

TEST(LayoutScan, FullLayoutsMatchThePlainModel) {
  std::mt19937 random(4242);
  for (int round = 0; round < kRounds; ++round) {
    const std::string text = randomText(random);
    const int width = static_cast<int>(random() % 95) - 3;
    const int tabWidth = 1 + static_cast<int>(random() % 8);
    std::vector<uint16_t> table(kLines + 2, kNoPos);
    Memo memo{};
    memo.nLineWidth = static_cast<int16_t>(width);  // 0 with nLeft = nRight: a width of 0 as well
    memo.nTabWidth = static_cast<int16_t>(tabWidth);
    memo.nMaxLines = kLines;
    memo.pLineTable = table.data();
    memo.nTextLen = static_cast<uint16_t>(text.size());
    layout(memo, reinterpret_cast<const uint8_t*>(text.data()), 0);
    ASSERT_EQ(table, plainTable(text, width, tabWidth)) << "round " << round << ", width " << width << ", tab "
                                                        << tabWidth << ", length " << text.size();
  }
}

}  // namespace
