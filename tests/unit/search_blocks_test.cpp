// The block scans of the search against the plain scan, in every build of
// the scan: matches at the edges of the blocks of 64 positions and of the
// stretch, patterns from one byte to longer than a block, bytes that differ
// from a pattern byte only in its case bit without being letters, and texts
// so full of near-matches that the scan drops its first probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../../fuzz/reference.h"
#include "display/render.h"
#include "host/host.h"
#include "mark/anchor.h"
#include "memo/check.h"
#include "memo/memo.h"
#include "nav/lines.h"
#include "state/search.h"
#include "support.h"

using namespace testing_support;

namespace {

constexpr int kBuffSize = 12000;
constexpr int kLines = 2000;
constexpr ScanBuild kBuilds[] = {ScanBuild::kBase, ScanBuild::kAvx2, ScanBuild::kBest};

// Sets the builds back to the best when a test ends, passed or not.
struct EveryBuild {
  ~EveryBuild() { searchUseScan(ScanBuild::kBest); }
};

void placeAt(Memo& memo, size_t pos) {
  memo.nCursorPos = static_cast<uint16_t>(pos);
  memoRedraw(memo);
}

// The memo's text as it holds it (a lone CR of the source becomes a line end).
std::string textOf(const Memo& memo) {
  const char* bytes = static_cast<const char*>(vmLock(memo.hText));
  std::string text(bytes, memo.nTextLen);
  vmUnlock(memo.hText);
  return text;
}

// One search from cursor, in each build, against the plain scan of the
// memo's text; the block, when lInBlock, is the memo's own.
void expectAgrees(const ScopedMemo& m, size_t cursor, const std::string& pattern, bool lForward, bool lCase,
                  bool lInBlock, const std::string& what) {
  EveryBuild reset;
  const std::string text = textOf(*m);
  cursor = std::min(cursor, text.size());
  if (cursor > 0 && cursor < text.size() && text[cursor] == '\n' && text[cursor - 1] == '\r') --cursor;
  placeAt(*m, cursor);
  reference::InBlock block{};
  const bool inBlock = lInBlock && m->aAnchorPos[0] != kNoPos;
  if (inBlock) {
    const BlockRange range = reference::plainRange(*m, cursorLine(*m));
    block = {range.start, static_cast<size_t>(range.start) + reference::plainLength(*m, range),
             m->aAnchorPos[0] <= m->nCursorPos};
  }
  const reference::Found want =
      reference::plainSearch(text, cursor, pattern, lForward, lCase, inBlock ? &block : nullptr);
  for (ScanBuild build : kBuilds) {
    searchUseScan(build);
    placeAt(*m, cursor);
    const qadrel::Value found = m.call("qdSearch", {S(pattern), L(lForward), L(lCase), L(lInBlock)});
    ASSERT_EQ(found.logical, want.found) << what << ", build " << static_cast<int>(build);
    ASSERT_EQ(m->nCursorPos, want.cursor) << what << ", build " << static_cast<int>(build);
  }
  ASSERT_EQ(memoCheck(*m), "") << what;
}

// Every direction and case rule from cursor.
void expectAgreesEveryWay(const ScopedMemo& m, size_t cursor, const std::string& pattern, bool lInBlock,
                          const std::string& what) {
  for (bool lForward : {true, false}) {
    for (bool lCase : {true, false}) {
      expectAgrees(m, cursor, pattern, lForward, lCase, lInBlock,
                   what + (lForward ? ", forward" : ", backward") + (lCase ? ", case" : ", any case"));
    }
  }
}

// Text of common bytes and near-matches, n bytes long.
std::string filler(size_t n) {
  const std::string words = "there ere e e the here were mere ";
  std::string text;
  while (text.size() < n) text += words;
  text.resize(n);
  return text;
}

TEST(SearchBlocks, MatchesAtTheEdgesOfBlocksAndStretches) {
  // Common bytes with a capital, a byte above 127 and a line end, cut to each length.
  const std::string source = std::string("e eRe") + char(228) + " the\r\nere e e ";
  std::string longSource;
  while (longSource.size() < 120) longSource += source;
  for (size_t length : {1, 2, 3, 4, 5, 7, 40, 63, 64, 65, 100}) {
    std::string pattern = longSource.substr(0, length);
    for (size_t n : {length + 3, length + 127, length + 128, size_t{300}}) {
      for (size_t at : {size_t{0}, size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{127}, size_t{128},
                        n - length - 1, n - length}) {
        if (at + length > n) continue;
        std::string text = filler(n);
        text.replace(at, length, pattern);
        ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
        std::string turned = pattern;  // the same pattern with its letters' case turned
        for (char& c : turned) {
          if (std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(c ^ 0x20);
        }
        for (size_t cursor : {size_t{0}, at, at + 1, n}) {
          const std::string what = "pattern of " + std::to_string(length) + " at " + std::to_string(at) +
                                   " in " + std::to_string(n) + ", cursor " + std::to_string(cursor);
          expectAgreesEveryWay(m, cursor, pattern, false, what);
          for (bool lForward : {true, false}) {
            expectAgrees(m, cursor, turned, lForward, false, false, what + ", case turned");
          }
        }
      }
    }
  }
}

// A match must lie wholly in the stretch: one that would end just past the
// block is not found inside it. Blocks shorter and longer than a pair of
// blocks of the scan.
TEST(SearchBlocks, MatchesRunningPastTheBlockDoNotCount) {
  constexpr size_t kBlockStart = 10;
  for (size_t blockLength : {100, 127, 128, 129, 200, 300}) {
    for (size_t length : {2, 5, 40, 70}) {
      const size_t end = kBlockStart + blockLength;
      const std::string pattern = "x" + std::string(length - 1, 'q');
      std::string text = filler(400);
      text.replace(end - length + 1, length, pattern);
      ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
      placeAt(*m, end);
      pushAnchor(*m, kBlockPlain);
      const std::string what =
          std::to_string(length) + " bytes ending past a block of " + std::to_string(blockLength);
      expectAgreesEveryWay(m, kBlockStart, pattern, true, what);
      expectAgreesEveryWay(m, kBlockStart, pattern, false, what + ", whole text");
    }
  }
}

// The position next to the one that makes a scan drop its probe is tested
// with the next probe: here the second near-match of the pattern's two rarest
// bytes lies just before a match (forward) or just after one (backward).
TEST(SearchBlocks, ThePositionNextToADroppedProbeIsTested) {
  struct Next {
    std::string pattern;
    std::string nearMatch;   // an early near-match
    std::string matchAfter;  // a near-match followed or preceded by the match
    bool lForward;
    size_t cursor;
  };
  const std::vector<Next> cases = {
      {"jjjjjb", "jj ", "jjjjjjb", true, 0},
      {"bjjjjj", "jj ", "bjjjjjj", false, 4000},
  };
  for (const Next& c : cases) {
    std::string text = filler(4000);
    text.replace(c.lForward ? 100 : 3000, c.nearMatch.size(), c.nearMatch);
    text.replace(1000, c.matchAfter.size(), c.matchAfter);
    ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
    expectAgrees(m, c.cursor, c.pattern, c.lForward, true, false, "'" + c.pattern + "'");
    expectAgrees(m, c.cursor, c.pattern, c.lForward, false, false, "'" + c.pattern + "', any case");
  }
}

// Near-matches of a pattern's two rarest bytes that fail on its next two,
// one in many pairs of blocks, make the scan drop its split probe at the
// start of a pair; a match there, or anywhere near, is still found first.
TEST(SearchBlocks, AMatchWhereASplitProbeIsDroppedIsFound) {
  const std::string pattern = "jjqqqq";
  const std::string nearMatch = "qqzz";
  for (int offset = -70; offset <= 70; ++offset) {
    std::string text = filler(3000);
    for (size_t at : {100, 200}) text.replace(at, nearMatch.size(), nearMatch);
    for (size_t pair = 0; pair < 9; ++pair) text.replace(211 + 128 * pair, nearMatch.size(), nearMatch);
    text.replace(static_cast<size_t>(1351 + offset), pattern.size(), pattern);
    ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
    expectAgrees(m, 0, pattern, true, true, false, "match at " + std::to_string(1351 + offset));
    expectAgrees(m, 0, pattern, true, false, false,
                 "match at " + std::to_string(1351 + offset) + ", any case");
  }
}

// A forward scan may start testing a block below the cursor, so that its
// loads fall on whole cache lines; a match in the positions it passes over
// there, up to a block before the cursor, is not found, and the next one is.
TEST(SearchBlocks, MatchesJustBeforeTheCursorAreNotFoundForward) {
  const std::vector<std::string> patterns = {"q", "jqj", "jjqqqqzz", std::string(70, 'q')};
  for (const std::string& pattern : patterns) {
    std::string text = filler(1200);
    text.replace(300, pattern.size(), pattern);
    text.replace(900, pattern.size(), pattern);
    ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
    for (size_t cursor = 301; cursor <= 300 + 65; ++cursor) {
      for (bool lCase : {true, false}) {
        expectAgrees(m, cursor, pattern, true, lCase, false,
                     std::to_string(pattern.size()) + " bytes, cursor " + std::to_string(cursor));
      }
    }
  }
}

// Bytes that differ from a pattern's byte only in the case bit pass the
// block scans' pre-test without regard to case; only letters may match so.
TEST(SearchBlocks, CaseBitTwinsThatAreNotLettersNeverMatch) {
  struct Twin {
    std::string pattern;
    std::string twin;
  };
  const std::vector<Twin> twins = {
      {" a", std::string("\0A", 2)},
      {"[x", "{X"},
      {"@b", "`B"},
      {std::string(1, char(196)) + "c", std::string(1, char(228)) + "C"},
      {"1d", std::string("\x11") + "D"},
      {".f", std::string("\x0E") + "F"},
  };
  for (const Twin& t : twins) {
    for (size_t at : {5, 64, 127, 200}) {
      std::string text = std::string(300, 'z');
      text.replace(at, t.twin.size(), t.twin);
      ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
      expectAgreesEveryWay(m, 0, t.pattern, false, "twin at " + std::to_string(at));
      expectAgreesEveryWay(m, text.size(), t.pattern, false, "twin at " + std::to_string(at));
      text.replace(at + 50, t.pattern.size(), t.pattern);  // and the pattern itself after it
      ScopedMemo found(text, 0, 0, 10, 39, kBuffSize, kLines);
      expectAgreesEveryWay(found, 0, t.pattern, false, "pattern after the twin at " + std::to_string(at));
      expectAgreesEveryWay(found, text.size(), t.pattern, false,
                           "pattern after the twin at " + std::to_string(at));
    }
  }
}

// Texts full of near-matches of the pattern's rarest bytes make the block
// scans go on with other probes; the matches they find are still the
// nearest, in either direction, in the whole text and in the block.
TEST(SearchBlocks, NearMatchesThatDropProbesKeepTheNearestMatch) {
  const std::vector<std::string> patterns = {"ere ere", "e e e", "here mere", "there is the memo", "e eRe"};
  for (const std::string& pattern : patterns) {
    std::string text = filler(6000);
    for (size_t at : {size_t{1500}, size_t{1580}, size_t{4100}, size_t{6000} - pattern.size()}) {
      text.replace(at, pattern.size(), pattern);
    }
    ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
    for (size_t cursor : {size_t{0}, size_t{1501}, size_t{3000}, size_t{4100}, text.size()}) {
      expectAgreesEveryWay(m, cursor, pattern, false, "'" + pattern + "' from " + std::to_string(cursor));
    }
    // A block from 5000 back to 700, marked with the cursor at its start.
    placeAt(*m, 5000);
    pushAnchor(*m, kBlockPlain);
    for (size_t cursor : {size_t{700}, size_t{3000}, size_t{5000}}) {
      expectAgreesEveryWay(m, cursor, pattern, true,
                           "'" + pattern + "' in the block from " + std::to_string(cursor));
    }
  }
}

// Long texts of few bytes, with patterns cut from them: matches and
// near-matches everywhere, so that the scans drop probes often.
TEST(SearchBlocks, AgreesOnLongTextsOfFewBytes) {
  constexpr int kRounds = 150;
  const std::string bytes = "aAb ";
  std::mt19937 random(20261226);
  for (int round = 0; round < kRounds; ++round) {
    std::string text(4000 + random() % 2000, ' ');
    for (char& c : text) c = bytes[random() % bytes.size()];
    ScopedMemo m(text, 0, 0, 10, 39, kBuffSize, kLines);
    const size_t length = random() % 4 == 0 ? 60 + random() % 12 : 5 + random() % 8;
    const std::string pattern = text.substr(random() % (text.size() - length), length);
    expectAgrees(m, random() % (text.size() + 1), pattern, random() % 2 == 0, random() % 2 == 0, false,
                 "round " + std::to_string(round));
  }
}

}  // namespace
