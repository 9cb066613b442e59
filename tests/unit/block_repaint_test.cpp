// What the block operations repaint: with a block active every row of the
// text is drawn again, but the rows below the text are blanked only by the
// operations that asked for a full repaint (ending or raising a block).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memo/check.h"
#include "memo/memo.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

constexpr int kWidth = 10;
constexpr int kRows = 5;
const std::string kMarker(kWidth, '~');

// Two lines in a window of five rows: rows 2 to 4 lie below the text.
const std::string kTwoLines = "abcdef\r\nghij";

struct Step {
  const char* name;
  std::vector<Value> args;
};

struct Case {
  const char* what;
  std::vector<Step> before;  // run before the rows below the text are marked
  Step step;
  bool blanksBelow;  // rows 2 to 4 come back blank instead of keeping the marker
};

TEST(BlockRepaint, RowsBelowTheTextAreBlankedOnlyWhenABlockEnds) {
  const Case cases[] = {
      {"block on, new", {}, {"qdBlockOn", {}}, false},
      {"block on, retype", {{"qdBlockOn", {}}}, {"qdBlockOn", {N(4)}}, false},
      {"drop anchor", {{"qdDropAnchor", {}}}, {"qdDropAnchor", {N(1)}}, false},
      {"drop anchor on a full stack",
       std::vector<Step>(kAnchorCount, Step{"qdDropAnchor", {}}),
       {"qdDropAnchor", {}},
       false},
      {"swap", {{"qdBlockOn", {}}}, {"qdBlockSwap", {}}, false},
      {"block off", {{"qdBlockOn", {}}}, {"qdBlockOff", {}}, true},
      {"block off, anchor below", {{"qdDropAnchor", {}}, {"qdDropAnchor", {}}}, {"qdBlockOff", {}}, true},
      {"raise anchor", {{"qdDropAnchor", {}}}, {"qdRaiseAnchor", {}}, true},
  };
  for (const Case& c : cases) {
    qadrel::setScreenSize(25, 80);
    qadrel::clearScreen(qadrel::parseColour("W/N"));
    ScopedMemo m(kTwoLines, 0, 0, kRows - 1, kWidth - 1);
    ASSERT_NE(m.memo, nullptr) << c.what;
    placeCursor(*m, 2);
    for (const Step& s : c.before) m.call(s.name, s.args);
    placeCursor(*m, 10);  // the block, if any, runs into the second line
    for (int row = 0; row < kRows; ++row) qadrel::writeAt(row, 0, kMarker, qadrel::parseColour("W/N"));
    m.call(c.step.name, c.step.args);
    EXPECT_EQ(qadrel::screenRow(0).substr(0, kWidth), "abcdef    ") << c.what;
    EXPECT_EQ(qadrel::screenRow(1).substr(0, kWidth), std::string("ghij") + char(4) + "     ") << c.what;
    const std::string below = c.blanksBelow ? std::string(kWidth, ' ') : kMarker;
    for (int row = 2; row < kRows; ++row) {
      EXPECT_EQ(qadrel::screenRow(row).substr(0, kWidth), below) << c.what << ", row " << row;
    }
    EXPECT_EQ(memoCheck(*m), "") << c.what;
  }
}

}  // namespace
