// Full layouts against a plain model of the wrap rules that counts the
// columns of every byte, on random texts: runs of one-column bytes long and
// short, blanks, tabs, line ends and words wider than the line, at widths
// from below 1 to wider than any line.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../../fuzz/reference.h"
#include "memo/layout.h"
#include "memo/memo.h"

namespace {

constexpr int kRounds = 4000;
constexpr int kEditRounds = 600;
constexpr int kEditsPerRound = 10;
constexpr uint16_t kLines = 2000;

std::vector<uint16_t> plainTable(const std::string& t, int width, int tabWidth, uint16_t lines = kLines) {
  return reference::plainTable(t, width, tabWidth, lines);
}

std::string randomText(std::mt19937& random, size_t longest = 700) {
  static const std::string kPieces[] = {"a", "bb", "word", "longerword", "x", " ", "  ", "\t", "\r\n", "\r"};
  std::string text;
  const size_t length = random() % longest;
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
    ASSERT_EQ(table, plainTable(text, width, tabWidth))
        << "round " << round << ", width " << width << ", tab " << tabWidth << ", length " << text.size();
  }
}

// A memo record of its own over a text buffer, for edits laid out the way the
// editing operations lay them out.
struct Edited {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kMaxBuffSize);
  std::vector<uint16_t> table;
  Memo memo{};
  Edited(int width, int tabWidth, uint16_t lines) : table(lines + 2u, kNoPos) {
    memo.nLineWidth = static_cast<int16_t>(width);
    memo.nTabWidth = static_cast<int16_t>(tabWidth);
    memo.nMaxLines = lines;
    memo.pLineTable = table.data();
  }
  std::string text() const { return std::string(buffer.begin(), buffer.begin() + memo.nTextLen); }
  // Replaces the text and lays it out with delta, the cursor on cursor.
  uint32_t take(const std::string& text, uint32_t cursor, int32_t delta) {
    std::copy(text.begin(), text.end(), buffer.begin());
    memo.nTextLen = static_cast<uint16_t>(text.size());
    memo.nCursorPos = static_cast<uint16_t>(cursor);
    return layout(memo, buffer.data(), delta);
  }
};

bool splitsPair(const std::string& t, size_t pos) {
  return pos > 0 && pos < t.size() && t[pos] == '\n' && t[pos - 1] == '\r';
}

// Edits that add and remove many lines at once, some of them more than the
// layout keeps of the entries it overwrites, and some that reach the line
// limit: the table after each is the one the plain model gives.
TEST(LayoutScan, EditsAddingOrRemovingManyLinesMatchThePlainModel) {
  std::mt19937 random(777);
  for (int round = 0; round < kEditRounds; ++round) {
    const int width = 1 + static_cast<int>(random() % 40);
    const int tabWidth = 1 + static_cast<int>(random() % 8);
    const uint16_t lines = random() % 3 == 0 ? static_cast<uint16_t>(50 + random() % 300) : kLines;
    Edited m(width, tabWidth, lines);
    if (m.take(randomText(random, 4000), 0, 0) > lines + 1u) continue;
    for (int edit = 0; edit < kEditsPerRound; ++edit) {
      const std::string before = m.text();
      const uint32_t at = static_cast<uint32_t>(random() % (before.size() + 1));
      if (splitsPair(before, at)) continue;
      std::string after = before;
      uint32_t cursor = at;
      int32_t delta = 0;
      if (random() % 2 == 0) {
        std::string bytes;
        if (random() % 8 == 0) {
          for (uint32_t n = 300 + random() % 400; n > 0; --n)
            bytes += "\r\n";  // more new lines than are kept
        } else {
          bytes = randomText(random, 400);
        }
        if (bytes.empty() || before.size() + bytes.size() > kMaxBuffSize) continue;
        after.insert(at, bytes);
        cursor = random() % 2 == 0 ? at : at + static_cast<uint32_t>(bytes.size());
        delta = static_cast<int32_t>(bytes.size());
      } else {
        const uint32_t count =
            static_cast<uint32_t>(random() % (std::min<size_t>(before.size() - at, 2000) + 1));
        if (count == 0 || splitsPair(before, at + count)) continue;
        after.erase(at, count);
        delta = -static_cast<int32_t>(count);
      }
      const uint32_t valid = m.take(after, cursor, delta);
      const std::vector<uint16_t> expected = plainTable(after, width, tabWidth, lines);
      ASSERT_EQ(m.table, expected) << "round " << round << ", edit " << edit << ", delta " << delta << " at "
                                   << at;
      ASSERT_EQ(valid, std::find(expected.begin(), expected.end(), kNoPos) - expected.begin());
      if (valid > lines + 1u) m.take(before, 0, 0);  // taken back, as the editing operations do
    }
  }
}

}  // namespace
