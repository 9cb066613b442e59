// Word motion and the library-wide word-delimiter set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memo/memo.h"
#include "nav/words.h"
#include "runtime/runtime.h"
#include "support.h"

using namespace testing_support;
using qadrel::Value;

namespace {

// The length is given explicitly and covers all sixteen bytes, with CR, LF and TAB at the end.
const std::string kDefaultDelims(" ,.?!()[]{};:\r\n\t", 16);

// The delimiter set is library-wide: every test starts from the default and
// puts it back, whatever it changed.
class WordTest : public ::testing::Test {
 protected:
  // The set is only checked here, not set, so a change that leaked from elsewhere shows up as a
  // failure. A failed ASSERT in SetUp skips the test body, but TearDown still runs and restores
  // the default for the next test.
  void SetUp() override { ASSERT_EQ(qadrel::call("qdSetWordDelim", {}), S(kDefaultDelims)); }
  void TearDown() override { qadrel::call("qdSetWordDelim", {S(kDefaultDelims)}); }
};

struct MotionCase {
  std::string text;
  uint16_t start;
  const char* op;
  uint16_t pos;
};

std::string describe(const MotionCase& c) {
  // CR and LF are spelled out so that a failure message stays on one line and shows where the
  // breaks are.
  std::string shown;
  for (char ch : c.text) {
    shown += ch == '\r' ? std::string("<CR>") : ch == '\n' ? std::string("<LF>") : std::string(1, ch);
  }
  return std::string(c.op) + " from " + std::to_string(c.start) + " on \"" + shown + "\"";
}

// Runs each case on a fresh memo with the current delimiter set.
void runMotions(const std::vector<MotionCase>& cases, const std::string& setName) {
  for (const MotionCase& c : cases) {
    ScopedMemo m(c.text, 0, 0, 9, 39);
    placeCursor(*m, c.start);
    // The window has 40 columns, so 77 cannot equal nWinCol unless the operation updates the
    // tracker.
    m->nWantCol = 77;
    m.call(c.op);
    const std::string what = describe(c) + " with " + setName;
    EXPECT_EQ(m->nCursorPos, c.pos) << what;
    EXPECT_EQ(m->nWantCol, m->nWinCol) << what << ": tracker update";
    expectSound(*m, what);
  }
}

TEST_F(WordTest, DefaultSetSeparatesWordsByBlanksPunctuationAndLineBreaks) {
  const std::string hw = "hello world";
  // qdWordLeft and qdWordBegin differ at the start of a word: from byte 6 the first goes to the
  // previous word at 0, the second stays. Inside a word, at byte 8, both give 6. qdWordEnd stays
  // on a word's last byte, but from the blank at 5 it goes on to 10. A run of delimiters counts as
  // one gap, so in "f(x);y" the step from the x at 2 passes both signs and reaches 5.
  runMotions(
      {
          {hw, 0, "qdWordRight", 6},
          {hw, 6, "qdWordRight", 11},
          {hw, 11, "qdWordRight", 11},
          {hw, 11, "qdWordLeft", 6},
          {hw, 6, "qdWordLeft", 0},
          {hw, 8, "qdWordLeft", 6},
          {hw, 0, "qdWordLeft", 0},
          {hw, 0, "qdWordEnd", 4},
          {hw, 4, "qdWordEnd", 4},
          {hw, 5, "qdWordEnd", 10},
          {hw, 10, "qdWordEnd", 10},
          {hw, 11, "qdWordEnd", 11},
          {hw, 8, "qdWordBegin", 6},
          {hw, 6, "qdWordBegin", 6},
          {hw, 5, "qdWordBegin", 0},
          {hw, 11, "qdWordBegin", 6},
          {hw, 0, "qdWordBegin", 0},
          {" hello", 6, "qdWordLeft", 0},
          {" hello", 3, "qdWordBegin", 1},
          {"ab\r\ncd", 0, "qdWordRight", 4},
          {"ab\r\ncd", 4, "qdWordLeft", 0},
          {"ab\r\ncd", 2, "qdWordEnd", 5},
          {"ab\r\ncd", 5, "qdWordBegin", 4},
          {"ab\r\n\r\ncd", 2, "qdWordRight", 6},
          {"ab\r\n\r\ncd", 6, "qdWordLeft", 0},
          {"f(x);y", 0, "qdWordRight", 2},
          {"f(x);y", 2, "qdWordRight", 5},
          {"", 0, "qdWordRight", 0},
          {"", 0, "qdWordBegin", 0},
      },
      "the default set");
}

TEST_F(WordTest, SetWithoutLineBreaksNeverLeavesTheCursorOnAnLF) {
  qadrel::call("qdSetWordDelim", {S(" ")});
  // With only the blank as delimiter, CR and LF are ordinary word bytes. The first word covers
  // bytes 0 to 2 and its last byte is the LF, where the cursor may not rest. "ab\r\ncd" is a
  // single word that ends on byte 5.
  const std::string t = "x\r\n y";  // x CR LF blank y
  runMotions(
      {
          {t, 0, "qdWordEnd", 1},    // the word "x CR LF" ends on its LF: back onto the CR
          {t, 0, "qdWordRight", 4},  // the line break is part of the word
          {t, 5, "qdWordLeft", 4},
          {t, 4, "qdWordLeft", 0},
          {t, 3, "qdWordBegin", 0},
          {"ab\r\ncd", 0, "qdWordEnd", 5},
      },
      "the set \" \"");
}

TEST_F(WordTest, EmptySetJumpsToTheEndsOfTheText) {
  EXPECT_EQ(qadrel::call("qdSetWordDelim", {S("")}), S(kDefaultDelims));
  const std::string hw = "hello world";
  // Word end goes to 11, the end of the text, and not to the last byte, 10, where the default set
  // stops.
  runMotions(
      {
          {hw, 3, "qdWordRight", 11},
          {hw, 3, "qdWordEnd", 11},
          {hw, 8, "qdWordLeft", 0},
          {hw, 8, "qdWordBegin", 0},
      },
      "the empty set");
}

// The byte past the text counts as a delimiter, whatever the buffer holds
// there: after edits it can hold a letter, and a full buffer has none.
TEST_F(WordTest, EndOfTheTextIsADelimiter) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t buffSize;
    uint16_t start;
    // The engine functions are called directly, without the operations around them, so each case
    // sees the search alone.
    void (*engine)(Memo&);
    uint16_t pos;
  };
  // If the byte after "abc" were read as a letter, the word would not end on byte 2. Likewise "ab
  // " from byte 3 would find a one-letter word there and stay, instead of passing the blank and
  // reaching 0. In the full buffers byte 3 or 5 lies outside the buffer and must not be read.
  const Case cases[] = {
      {"word end on a word that runs to the end", "abc", 10, 0, skipWordEnd, 2},
      {"word begin from the end after a blank", "ab ", 10, 3, skipWordBegin, 0},
      {"word end in a full buffer", "abc", 3, 0, skipWordEnd, 2},
      {"word begin from the end of a full buffer", "ab cd", 5, 5, skipWordBegin, 3},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, 0, 0, 9, 39, c.buffSize);
    // A full buffer has no room past the text, so there is nothing to fill.
    if (m->nTextLen < m->nBuffSize) {
      auto* buffer = static_cast<uint8_t*>(vmLock(m->hText));
      // A letter is used because it is not in the default set and so would extend a word if it
      // were read.
      std::memset(buffer + m->nTextLen, 'z', m->nBuffSize - m->nTextLen);  // stale letters past the text
      vmUnlock(m->hText);
    }
    placeCursor(*m, c.start);
    c.engine(*m);
    EXPECT_EQ(m->nCursorPos, c.pos) << c.what;
    expectSound(*m, c.what);
  }
}

TEST_F(WordTest, EnginesSetOnlyTheCursorAndDrawNothing) {
  void (*const engines[])(Memo&) = {skipWordRight, skipWordEnd, skipWordLeft, skipWordBegin};
  for (auto engine : engines) {
    ScopedMemo m("one two three", 0, 0, 9, 39);
    // Byte 5 is the middle of "two", so all four engines have somewhere to go: 8, 6, 4 and 4.
    placeCursor(*m, 5);
    m->nWantCol = 77;
    unsigned char before[sizeof(Memo)];
    // The copy is taken after the cursor and tracker are set, so that only the engine's own writes
    // can differ.
    std::memcpy(before, &*m, sizeof before);
    qadrel::runtime::traceStart();
    engine(*m);
    const std::vector<std::string> trace = qadrel::runtime::traceStop();
    const uint16_t moved = m->nCursorPos;
    EXPECT_NE(moved, 5);
    // The cursor is put back to its old value for the comparison, so any byte that still differs
    // belongs to another field.
    m->nCursorPos = 5;
    EXPECT_EQ(std::memcmp(before, &*m, sizeof before), 0) << "a field besides the cursor changed";
    m->nCursorPos = moved;
    EXPECT_EQ(trace, (std::vector<std::string>{"vmLock " + std::to_string(m->hText),
                                               "vmUnlock " + std::to_string(m->hText)}));
  }
}

TEST_F(WordTest, SetWordDelimStoresAndReturnsThePreviousSet) {
  struct Step {
    const char* what;
    std::vector<Value> args;
    Value result;       // the set before the call, or NIL after a refused template
    std::string after;  // the set now
    std::vector<int> errors;
  };
  const std::string dashes(32, '-');
  const std::string oneCR = std::string(31, '-') + "\r";
  // These are 32 bytes and so within the length limit, but a LF for each CR would bring them to
  // 34.
  const std::string twoCRs = std::string(30, '-') + "\r\r";
  // The length is needed because a string built from the bare literal would stop at the NUL.
  const std::string withNul("a\0b", 3);
  // The steps form a chain in which each result is the set left by the step before, so they cannot
  // be reordered. A CR is given a LF only if the set has none at all. Up to 32 bytes are accepted
  // and the added LF may make 33. The two kinds of refusal differ: a set that is too long still
  // returns the current set, while an argument of the wrong type returns NIL.
  const std::vector<Step> steps = {
      {"a query", {}, S(kDefaultDelims), kDefaultDelims, {}},
      {"NIL is a query", {NIL()}, S(kDefaultDelims), kDefaultDelims, {}},
      {"a CR gains its LF", {S(" \r")}, S(kDefaultDelims), " \r\n", {}},
      {"the LF follows its CR", {S(" \r-")}, S(" \r\n"), " \r\n-", {}},
      {"CR and LF stay as they are", {S("\r\n")}, S(" \r\n-"), "\r\n", {}},
      {"an LF anywhere means none is added", {S("\r-\n")}, S("\r\n"), "\r-\n", {}},
      {"any byte, NUL included", {S(withNul)}, S("\r-\n"), withNul, {}},
      {"32 bytes", {S(dashes)}, S(withNul), dashes, {}},
      {"33 bytes are refused", {S(dashes + "-")}, S(dashes), dashes, {kErrArgument}},
      {"32 bytes with one CR fill the 33-byte store", {S(oneCR)}, S(dashes), oneCR + "\n", {}},
      {"two CRs would need 34 bytes: refused", {S(twoCRs)}, S(oneCR + "\n"), oneCR + "\n", {kErrArgument}},
      {"a number is refused", {N(1)}, NIL(), oneCR + "\n", {kErrArgument}},
      {"the empty set", {S("")}, S(oneCR + "\n"), "", {}},
  };
  for (const Step& s : steps) {
    ErrorCapture errors;
    EXPECT_EQ(qadrel::call("qdSetWordDelim", s.args), s.result) << s.what;
    EXPECT_EQ(errors.codes(), s.errors) << s.what;
    // The reported name is in capitals and cut to ten characters.
    for (const qadrel::ErrorInfo& e : errors.errors) EXPECT_EQ(e.operation, "QDSETWORDD") << s.what;
    // A second query checks what was really stored, since the call itself reports only the earlier
    // set.
    EXPECT_EQ(qadrel::call("qdSetWordDelim", {}), S(s.after)) << s.what;
  }
}

TEST_F(WordTest, OneSetServesEveryMemo) {
  ScopedMemo a("ab-cd", 0, 0, 4, 39);
  ScopedMemo b("xy-zw", 5, 0, 9, 39);
  // The set changes after both memos exist and must reach them both. The hyphen is not in the
  // default set, under which each text would be one word and the cursor would go to 5.
  qadrel::call("qdSetWordDelim", {S("-")});
  a.call("qdWordRight");
  b.call("qdWordRight");
  EXPECT_EQ(a->nCursorPos, 3);
  EXPECT_EQ(b->nCursorPos, 3);
  expectSound(*a, "memo a");
  expectSound(*b, "memo b");
}

TEST_F(WordTest, MotionsRefuseABadHandle) {
  const char* ops[] = {"qdWordRight", "qdWordLeft", "qdWordEnd", "qdWordBegin"};
  for (const char* op : ops) {
    ErrorCapture errors;
    qadrel::call(op, {N(255)});
    qadrel::call(op, {S("0")});
    // The codes come in call order: 255 is a number but no valid handle, while "0" is already
    // refused for its type.
    EXPECT_EQ(errors.codes(), (std::vector<int>{kErrMemo, kErrArgument})) << op;
  }
}

}  // namespace
