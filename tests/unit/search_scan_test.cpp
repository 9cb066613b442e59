// The search's scan against the plain scan it must agree with: every
// candidate position compared byte by byte, in the search's order. Random
// texts over a few bytes (letters of both cases, blanks, line ends, bytes
// above 127) make matches and near-matches common at every offset.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../../fuzz/reference.h"
#include "display/render.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "state/search.h"
#include "support.h"

using namespace testing_support;

namespace {

constexpr int kRounds = 3000;
constexpr size_t kLongestText = 1500;
constexpr int kBuffSize = 2000;
constexpr int kLines = 2000;
const std::string kBytes = std::string("aAbBgGuUeE \t") + char(196) + char(228);

std::string randomText(std::mt19937& random) {
  std::string text;
  size_t length = random() % kLongestText;
  while (text.size() < length) {
    if (random() % 20 == 0) {
      text += "\r\n";
    } else {
      text += kBytes[random() % kBytes.size()];
    }
  }
  return text;
}

// A piece of the text, its case sometimes turned, or a few random bytes.
std::string randomPattern(std::mt19937& random, const std::string& text) {
  std::string pattern;
  if (!text.empty() && random() % 2 == 0) {
    size_t from = random() % text.size();
    size_t length = random() % 8 == 0 ? random() % 300 : 1 + random() % 12;
    pattern = text.substr(from, length);
    for (char& c : pattern) {
      if (random() % 4 == 0 && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(c ^ 0x20);
    }
  } else {
    for (size_t i = random() % 6; i > 0; --i) pattern += kBytes[random() % kBytes.size()];
  }
  return pattern;
}

void agreeOnRandomTexts() {
  std::mt19937 random(20261222);
  for (int round = 0; round < kRounds; ++round) {
    const std::string text = randomText(random);
    ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
    size_t cursor = text.empty() ? 0 : random() % (text.size() + 1);
    if (cursor > 0 && cursor < text.size() && text[cursor] == '\n') --cursor;
    m->nCursorPos = static_cast<uint16_t>(cursor);
    memoRedraw(*m);
    const std::string pattern = randomPattern(random, text);
    const bool lForward = random() % 2 == 0;
    const bool lCase = random() % 2 == 0;
    const reference::Found expected = reference::plainSearch(text, cursor, pattern, lForward, lCase);
    const qadrel::Value found = m.call("qdSearch", {S(pattern), L(lForward), L(lCase)});
    ASSERT_EQ(found.logical, expected.found) << "round " << round;
    ASSERT_EQ(m->nCursorPos, expected.cursor)
        << "round " << round << ", cursor " << cursor << ", pattern length " << pattern.size()
        << (lForward ? ", forward" : ", backward") << (lCase ? ", case-sensitive" : ", any case");
    ASSERT_EQ(memoCheck(*m), "") << "round " << round;
  }
}

TEST(SearchScan, AgreesWithThePlainScanOnRandomTexts) { agreeOnRandomTexts(); }

// The scan's narrower builds, which a processor with wider instructions skips.
TEST(SearchScan, NarrowerBuildsAgreeWithThePlainScan) {
  for (ScanBuild most : {ScanBuild::kBase, ScanBuild::kAvx2}) {
    searchUseScan(most);
    agreeOnRandomTexts();
  }
  searchUseScan(ScanBuild::kBest);
}

}  // namespace
