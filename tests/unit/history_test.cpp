// Undo and redo: every kind of step taken back and done again, how typed keys
// group into steps, the size limit, refusals, switching the history off and
// the errors of the three operations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "edit/history.h"
#include "edit_support.h"
#include "mark/anchor.h"
#include "memo/memo.h"

using namespace testing_support;
using namespace edit_support;
using qadrel::Value;

namespace {

// The windows cover four screen rows, fewer than the lines of the longer texts, so the scroll
// position matters in the shots.
constexpr int kTop = 1;
constexpr int kBottom = 4;

// Each test starts from a screen of 25 rows and 80 columns, large enough for the windows used
// here.
class History : public ::testing::Test {
 protected:
  void SetUp() override { qadrel::setScreenSize(25, 80); }
};

// Everything a step must bring back: text, cursor, anchors and their types,
// bookmarks, the line table, the scroll position and the window on the screen.
struct Shot {
  std::string text;
  uint16_t cursor;
  std::vector<uint16_t> anchors;
  std::vector<int16_t> types;
  std::vector<uint16_t> bookmarks;
  // Start offsets of the lines, without the end mark.
  std::vector<uint16_t> lines;
  uint16_t topLine;
  int16_t leftCol;
  std::vector<std::string> screen;
  // The defaulted comparison covers each member, so a field added here is compared at once and has
  // to be filled in shotOf.
  bool operator==(const Shot&) const = default;
};

// The line table and the pan position are compared but not printed. When two shots print alike and
// still differ, the difference lies in one of those.
std::string describe(const Shot& s) {
  std::string out = shown(s.text) + " cursor " + std::to_string(s.cursor) + " top " +
                    std::to_string(s.topLine) + " anchors";
  for (size_t i = 0; i < s.anchors.size(); ++i)
    out += " " + std::to_string(s.anchors[i]) + "/" + std::to_string(s.types[i]);
  out += " bookmarks";
  for (uint16_t b : s.bookmarks) out += " " + std::to_string(b);
  for (const std::string& row : s.screen) out += "\n  |" + row + "|";
  return out;
}

// Copies the state without redrawing. The screen part is therefore what the last operation really
// painted, and an undo that restores the text but leaves a stale row fails the comparison.
Shot shotOf(const ScopedMemo& m) {
  const Memo& memo = *m;
  Shot s{textOf(memo), memo.nCursorPos, {}, {}, {}, {}, memo.nTopLine, memo.nLeftCol, {}};
  // Anchors fill the array from the front, so the first kNoPos ends the list.
  for (int i = 0; i < kAnchorCount && memo.aAnchorPos[i] != kNoPos; ++i) {
    s.anchors.push_back(memo.aAnchorPos[i]);
    s.types.push_back(memo.aAnchorType[i]);
  }
  for (uint16_t b : memo.aBookmarks) s.bookmarks.push_back(b);
  // The table has room for nMaxLines + 2 entries. The bound keeps the scan inside it even if the
  // end mark is absent.
  for (uint32_t i = 0; i < memo.nMaxLines + 2u && memo.pLineTable[i] != kNoPos; ++i)
    s.lines.push_back(memo.pLineTable[i]);
  // Only the window's own columns are taken, so other cells of the row cannot make two shots
  // differ.
  for (int r = memo.nTop; r <= memo.nBottom; ++r)
    s.screen.push_back(qadrel::screenRow(r).substr(memo.nLeft, memo.nRight - memo.nLeft + 1));
  return s;
}

// The shots are evaluated a second time when the comparison fails, to build the message. The
// arguments must therefore be free of side effects, as shotOf is.
#define EXPECT_SHOT(got, want, what) \
  EXPECT_TRUE((got) == (want)) << (what) << "\n got " << describe(got) << "\nwant " << describe(want)

// True when a step was taken back; false when there is none or it is refused. The tests count
// steps by calling until false.
bool undo(const ScopedMemo& m) { return m.call("qdUndo").logical; }
bool redo(const ScopedMemo& m) { return m.call("qdRedo").logical; }

// One kind of step: a memo set up with a cursor, a block and bookmarks, and
// the call that changes it.
struct StepCase {
  const char* name;
  std::string text;
  uint16_t cursor;
  int anchor;  // -1: no block
  // Used only when anchor is not -1.
  int16_t type;
  std::vector<uint16_t> bookmarks;
  // A callable and not an operation name, because the overwriting case has to switch the insert
  // mode before it types.
  std::function<void(const ScopedMemo&)> step;
  // Stands last with a default, so that only the case about the line limit has to give it.
  int maxLines = 100;
};

// The arguments are captured by copy because the returned callable outlives this call. Only the
// pointer of op is kept, so it has to be a string literal or something that lives as long.
auto call(const char* op, std::vector<Value> args = {}) {
  return [op, args](const ScopedMemo& m) { m.call(op, args); };
}

// Each case goes through undo, redo and undo again, with the whole shot compared after each. The
// second undo shows that redoing left the step fit for use.
TEST_F(History, EveryKindOfStepIsTakenBackAndDoneAgain) {
  // The lines start at offsets 0, 15, 30, 43 and 53. Cursor 4 is thus the start of "two", 7 the
  // place just behind it, 18 lies in "four" and the anchor at 40 in "eight".
  const std::string lines = "one two three\r\nfour five six\r\nseven eight\r\nnine ten\r\neleven";
  // Where there is room, the bookmarks lie on different sides of the change. For the deleted block
  // from 2 to 6 they are at 1, 4 and 8: before it, inside it and behind it, which a step has to
  // restore in different ways.
  const StepCase cases[] = {
      {"a key inserted", "abc def", 3, -1, 0, {2, 5}, call("qdApplyKey", {N('x')})},
      {"Enter", "abc def", 3, -1, 0, {4}, call("qdApplyKey", {N(13)})},
      {"a key replaces a block", "abcdef", 4, 1, kBlockReplace, {5}, call("qdApplyKey", {N('X')})},
      {"a key replaces an inclusive block",
       "abcdef",
       1,
       4,
       kBlockReplaceIncl,
       {},
       call("qdApplyKey", {N('X')})},
      {"a key overwrites",
       "abcdef",
       2,
       -1,
       0,
       {3},
       [](const ScopedMemo& m) {
         m.call("qdSetInsert", {L(false)});
         m.call("qdApplyKey", {N('Z')});
       }},
      {"a string inserted", "ab\r\ncd", 1, -1, 0, {3}, call("qdInsertText", {S("x\ny")})},
      {"a string replaces a block",
       "abcdef",
       3,
       1,
       kBlockReplaceIncl,
       {0, 4},
       call("qdInsertText", {S("XY")})},
      {"a string cut by the line limit", "x", 1, -1, 0, {}, call("qdInsertText", {S("a\r\nb\r\nc\r\nd")}), 3},
      {"new text", lines, 20, 5, kBlockPlain, {1, 30}, call("qdSetText", {S("hello")})},
      {"backspace over a line break", "ab\r\ncd", 4, -1, 0, {5}, call("qdBackSpace")},
      {"delete a character", "abc", 1, -1, 0, {2}, call("qdDelete")},
      {"delete a count", "abcdef", 1, -1, 0, {3}, call("qdDelete", {N(3)})},
      {"delete the block", "abcdefghij", 6, 2, kBlockPlain, {1, 4, 8}, call("qdDelete")},
      {"delete to the end of the line", lines, 4, -1, 0, {6}, call("qdDelEOL")},
      {"delete the line", lines, 18, 40, kBlockLines, {20, 50}, call("qdDelLine")},
      {"delete a word right", lines, 4, -1, 0, {}, call("qdDelWordRight")},
      {"delete a word left", lines, 7, -1, 0, {5}, call("qdDelWordLeft", {L(false)})},
  };
  for (const StepCase& c : cases) {
    // Columns 2 to 11 make a window of ten, narrow enough that the longer lines wrap and the line
    // table changes with the text.
    ScopedMemo m(c.text, kTop, 2, kBottom, 11, 1000, c.maxLines);
    if (c.anchor >= 0) anchorAt(m, static_cast<uint16_t>(c.anchor), c.type);
    setBookmarks(m, c.bookmarks);
    // Seated last because this redraws the window: the anchor set above must be on the screen
    // before the shot reads it.
    seat(m, c.cursor);
    const Shot before = shotOf(m);
    c.step(m);
    const Shot after = shotOf(m);
    // A step without effect would make the comparisons below pass for nothing.
    ASSERT_FALSE(before == after) << c.name << ": the step changed nothing";
    EXPECT_TRUE(undo(m)) << c.name;
    EXPECT_SHOT(shotOf(m), before, std::string(c.name) + ", taken back");
    // Undo itself marks the memo changed. This shows in the new text case, since qdSetText leaves
    // the mark at 0.
    EXPECT_EQ(m->lChanged, 1) << c.name;
    // Also shows that the preparation, which writes anchors and bookmarks directly, recorded no
    // step.
    EXPECT_FALSE(undo(m)) << c.name << ": one step only";
    EXPECT_TRUE(redo(m)) << c.name;
    EXPECT_SHOT(shotOf(m), after, std::string(c.name) + ", done again");
    EXPECT_FALSE(redo(m)) << c.name;
    EXPECT_TRUE(undo(m)) << c.name;
    EXPECT_SHOT(shotOf(m), before, std::string(c.name) + ", taken back again");
    expectSound(*m, c.name);
  }
}

// A script of what the user does: printable characters are typed, and
//   < > move left and right, ^ switches the insert mode, ? asks a status
//   question, ! types a refused key, | types Enter, # sets a bookmark.
void play(const ScopedMemo& m, const std::string& script) {
  for (char c : script) {
    switch (c) {
      case '<': m.call("qdLeft"); break;
      case '>': m.call("qdRight"); break;
      // Without an argument qdSetInsert only reports the mode; the outer call then sets the
      // opposite.
      case '^': m.call("qdSetInsert", {L(!m.call("qdSetInsert").logical)}); break;
      case '?': m.call("qdLinePos"); break;
      case '!': m.call("qdApplyKey", {N(10)}); break;
      case '|': m.call("qdApplyKey", {N(13)}); break;
      case '#': m.call("qdSetBookmark"); break;
      // The cast keeps bytes above 127 from becoming negative key codes where char is signed.
      default: m.call("qdApplyKey", {N(static_cast<unsigned char>(c))}); break;
    }
  }
}

TEST_F(History, TypedKeysGroupIntoWords) {
  struct Case {
    const char* name;
    std::string text;
    uint16_t cursor;
    std::string script;
    // The length matters too: once the list is used up, a further undo must fail.
    std::vector<std::string> undone;  // the text after each undo, until none is left
  };
  // "hello world" is held as "hello" and " world", so the first undo leaves "hello". In "ab<>c"
  // the cursor is back at its old offset when c is typed, so it is the motion that ends the step
  // and not a changed position. Overwriting "ab" from offset 1 replaces the b and appends the
  // rest, giving "aXYZ", all in one step.
  const Case cases[] = {
      {"a word is one step", "", 0, "hello", {""}},
      {"a blank after a word starts a step", "", 0, "hello world", {"hello", ""}},
      {"blanks after blanks stay in the step", "", 0, "a  \tb", {"a", ""}},
      {"Enter starts a step", "", 0, "ab|cd", {"ab", ""}},
      {"a motion between keys ends the step", "", 0, "ab<>c", {"ab", ""}},
      {"a switch of the insert mode ends the step", "", 0, "ab^c", {"ab", ""}},
      {"a status question does not", "", 0, "ab?c", {""}},
      {"nor a refused key", "", 0, "ab!c", {""}},
      {"nor a bookmark", "", 0, "ab#c", {""}},
      {"overwriting runs on as one step", "abcdef", 1, "^XYZ", {"abcdef"}},
      {"overwriting past the end of the text", "ab", 1, "^XYZ", {"ab"}},
      {"typing after a motion elsewhere", "abc", 3, "xy<<<z", {"abcxy", "abc"}},
  };
  for (const Case& c : cases) {
    ScopedMemo m(c.text, kTop, 2, kBottom, 21);
    seat(m, c.cursor);
    play(m, c.script);
    for (const std::string& want : c.undone) {
      EXPECT_TRUE(undo(m)) << c.name;
      EXPECT_EQ(shown(textOf(*m)), shown(want)) << c.name;
    }
    EXPECT_FALSE(undo(m)) << c.name << ": more steps than expected";
    expectSound(*m, c.name);
  }
}

// Typing xy at 1 gives "axybcdef", and the block from 1 to 4 covers "xyb". P replaces it and Q
// joins that step, so one undo brings back the block with its anchor and cursor, and the next one
// removes xy.
TEST_F(History, AKeyThatReplacesABlockStartsAStepThatFollowingKeysJoin) {
  ScopedMemo m("abcdef", kTop, 2, kBottom, 21);
  seat(m, 1);
  play(m, "xy");
  anchorAt(m, 1, kBlockReplace);
  seat(m, 4);
  const Shot marked = shotOf(m);
  play(m, "PQ");
  EXPECT_EQ(textOf(*m), "aPQcdef");
  EXPECT_TRUE(undo(m));
  EXPECT_SHOT(shotOf(m), marked, "the block back");
  EXPECT_TRUE(undo(m));
  EXPECT_EQ(textOf(*m), "abcdef");
}

TEST_F(History, ANewStepDropsTheUndoneOnesAndACallThatChangesNothingKeepsThem) {
  // The limit of two lines is what makes the second Enter further down fail.
  ScopedMemo m("", kTop, 2, kBottom, 21, 8, 2);
  play(m, "one two");
  ASSERT_TRUE(undo(m));
  // Each call from here to the redo leaves the text "one" as it is. Any of them that recorded a
  // step would drop " two" and make the redo fail.
  EXPECT_EQ(m.call("qdApplyKey", {N(10)}).number, -2);
  m.call("qdDelete");  // at the end of the text: nothing to delete
  EXPECT_EQ(m.call("qdInsertText", {S("")}).number, 0);
  m.call("qdBlockOn");
  m.call("qdDelete");  // an empty block: the block goes, the text stays
  m.call("qdBlockOn", {N(2)});
  EXPECT_EQ(m.call("qdInsertText", {S("")}).number, 0);  // replaces an empty block with nothing
  ASSERT_TRUE(redo(m)) << "calls that changed nothing kept the undone step";
  EXPECT_EQ(textOf(*m), "one two");
  ASSERT_TRUE(undo(m));
  play(m, "||");  // the second Enter would need a third line and is taken back
  EXPECT_EQ(shown(textOf(*m)), shown("one\r\n"));
  // The Enter that was taken back left no step, so this undo already removes the first Enter.
  EXPECT_TRUE(undo(m));
  EXPECT_EQ(textOf(*m), "one");
  EXPECT_TRUE(undo(m));
  EXPECT_EQ(textOf(*m), "");
  EXPECT_TRUE(redo(m));
  EXPECT_TRUE(redo(m));
  EXPECT_EQ(shown(textOf(*m)), shown("one\r\n"));
  EXPECT_FALSE(redo(m)) << "the new step dropped the undone one";
}

// Twenty times "word " is 100 bytes in 21 steps: "word", then " word" nineteen times, then the
// last blank.
TEST_F(History, TheLimitDropsTheOldestStepsAndAStepTooLargeEmptiesIt) {
  ScopedMemo m("", kTop, 2, kBottom, 21, 4000);
  EXPECT_EQ(m.call("qdSetUndo", {N(1000)}).number, kDefaultUndoLimit);
  for (int i = 0; i < 20; ++i) play(m, "word ");
  EXPECT_LE(historyBytes(*m), 1000u);
  int undone = 0;
  while (undo(m)) ++undone;
  EXPECT_GT(undone, 1);
  EXPECT_LT(undone, 40) << "the oldest steps were dropped";
  // The first undo removes the single blank and each later one five bytes, so three undos leave
  // 100 - 1 - 10 = 89. The formula does not hold for the very first step, which has only four
  // bytes, so that step must be gone.
  EXPECT_EQ(textOf(*m).size(), static_cast<size_t>(100 - 1 - 5 * (undone - 1)));
  // One step redone and at least one still undone: the oversized step below has to clear both
  // kinds.
  ASSERT_TRUE(redo(m));
  m.call("qdSetText", {S(std::string(900, 'x'))});  // the old text and the new, over the limit
  EXPECT_EQ(historyBytes(*m), 0u);
  EXPECT_FALSE(undo(m));
  EXPECT_FALSE(redo(m));
  play(m, "a");
  EXPECT_TRUE(undo(m)) << "later steps are recorded again";
  EXPECT_EQ(m.call("qdSetUndo", {N(10)}).number, 1000);
  EXPECT_EQ(historyBytes(*m), 0u) << "a lower limit drops what no longer fits";
}

// At a width of 5 the full text takes the lines "aaaa ", "bbbb " and "cccc". Without the middle
// word it takes two, so the width is accepted after the deletion and the undo then finds no room.
TEST_F(History, AStepThatNoLongerFitsTheLineLimitIsRefused) {
  ScopedMemo m("aaaa bbbb cccc", kTop, 2, kBottom, 21, 100, 2);
  seat(m, 5);
  m.call("qdDelWordRight");
  ASSERT_EQ(textOf(*m), "aaaa cccc");
  ASSERT_EQ(m.call("qdSetLineWidth", {N(5)}).number, 0);
  const Shot narrowed = shotOf(m);
  // Not part of the shot, and the change of width may have set it already, so it is compared with
  // its own earlier value.
  const int16_t repaint = m->lRedrawAll;
  EXPECT_FALSE(undo(m)) << "three lines of five columns do not fit a limit of two";
  EXPECT_SHOT(shotOf(m), narrowed, "a refused undo");
  EXPECT_EQ(m->lRedrawAll, repaint) << "a refused undo asks for no repaint of its own";
  // Width 0 goes back to the window's width, where the whole text fits on one line.
  m.call("qdSetLineWidth", {N(0)});
  EXPECT_TRUE(undo(m)) << "the step stayed";
  EXPECT_EQ(textOf(*m), "aaaa bbbb cccc");
  EXPECT_EQ(m.call("qdSetLineWidth", {N(5)}).number, -1);
  expectSound(*m, "after the refusal");
}

TEST_F(History, ADeletionTheLineLimitTakesBackLeavesTheStepsAsTheyWere) {
  // Wrap width 4, a limit of two lines: without its line break " abcde"
  // needs three, so the deletion is taken back from the history's copy.
  ScopedMemo m(" ab\r\ncde", kTop, 0, kBottom, 4, 1000, 2);
  m.call("qdSetInsert", {Value::boolean(false)});
  seat(m, 5);
  m.call("qdApplyKey", {N('C')});
  ASSERT_EQ(textOf(*m), " ab\r\nCde");
  // Taken after the overwritten key, whose step must stay on top. The refused deletion may neither
  // add to the count nor harm that step, which is then undone and redone.
  const uint32_t changes = historyChanges(*m);
  // Offset 3 is the CR of the pair, so the deletion tries to join the two lines.
  seat(m, 3);
  m.call("qdDelete");
  EXPECT_EQ(textOf(*m), " ab\r\nCde");
  EXPECT_EQ(historyChanges(*m), changes) << "the refused deletion records no step";
  EXPECT_TRUE(undo(m));
  EXPECT_EQ(textOf(*m), " ab\r\ncde");
  EXPECT_TRUE(redo(m));
  EXPECT_EQ(textOf(*m), " ab\r\nCde");
  expectSound(*m, "after the refused deletion");
}

// The state is saved before the new text and restored after it, so the restore falls between the
// step and its undo. The step must outlast it and bring back the old text with cursor and bookmark
// at 6.
TEST_F(History, NewTextComesBackWithItsMarksAndRestoringAStateKeepsTheHistory) {
  ScopedMemo m("first text", kTop, 2, kBottom, 21);
  seat(m, 6);
  m.call("qdSetBookmark");
  const std::string state = m.call("qdSaveMemo").text;
  m.call("qdSetText", {S("second")});
  EXPECT_EQ(m->lChanged, 0);
  EXPECT_EQ(m.call("qdRestMemo", {S(state)}).number, 0);
  EXPECT_TRUE(undo(m));
  EXPECT_EQ(textOf(*m), "first text");
  EXPECT_EQ(m->nCursorPos, 6) << "the cursor as the step found it";
  EXPECT_EQ(m->aBookmarks[0], 6);
}

TEST_F(History, AGroupOfCallsIsOneStep) {
  ScopedMemo m("red cat, red dog, red fox", kTop, 2, kBottom, 21);
  seat(m, 25);
  play(m, ".");
  // The group calls take the handle as a plain integer, not as a Value.
  const int h = static_cast<int>(m.handle.number);
  // Moved away from the end, so that the shot holds a cursor place of its own which the undo has
  // to find again.
  seat(m, 4);
  const Shot before = shotOf(m);
  qadrel::undoGroupBegin(h);
  // The words start at 0, 9 and 18, and each replacement makes the text one byte longer. Seating
  // the cursor between the edits would end a typed step, but inside a group it does not split
  // anything.
  for (uint16_t at : {18, 9, 0}) {  // from the end back, so that the offsets hold
    seat(m, at);
    m.call("qdDelete", {N(3)});
    m.call("qdInsertText", {S("blue")});
  }
  // The cursor stands behind the first "blue" after the loop, so this key makes "blues" and
  // belongs to the group as well.
  play(m, "s");
  qadrel::undoGroupEnd(h);
  const Shot after = shotOf(m);
  ASSERT_EQ(textOf(*m), "blues cat, blue dog, blue fox.");
  EXPECT_TRUE(undo(m));
  EXPECT_SHOT(shotOf(m), before, "the group taken back");
  EXPECT_TRUE(redo(m));
  EXPECT_SHOT(shotOf(m), after, "the group done again");
  EXPECT_TRUE(undo(m));
  EXPECT_TRUE(undo(m));
  EXPECT_EQ(textOf(*m), "red cat, red dog, red fox") << "the key before the group is a step of its own";
}

// What a step inserted is copied into it only when undo takes it back: by
// then the later steps that changed those bytes have been taken back too.
TEST_F(History, InsertedTextComesBackOnRedoAfterLaterStepsChangedIt) {
  // Three steps lead from "hello world" over " world" to "HELLO world". Bytes copied for the first
  // step while the third was still in force would read HELLO, and the redo below would show it.
  ScopedMemo m("", kTop, 2, kBottom, 21);
  m.call("qdInsertText", {S("hello world")});
  seat(m, 0);
  m.call("qdDelete", {N(5)});
  m.call("qdInsertText", {S("HELLO")});
  const std::vector<std::string> back = {" world", "hello world", ""};
  for (const std::string& want : back) {
    EXPECT_TRUE(undo(m));
    EXPECT_EQ(textOf(*m), want);
  }
  const std::vector<std::string> again = {"hello world", " world", "HELLO world"};
  for (const std::string& want : again) {
    EXPECT_TRUE(redo(m));
    EXPECT_EQ(textOf(*m), want);
  }
  EXPECT_TRUE(undo(m));
  EXPECT_TRUE(redo(m));
  EXPECT_EQ(textOf(*m), "HELLO world") << "a step copied once keeps its bytes";
}

TEST_F(History, SwitchedOffItRecordsNothing) {
  ScopedMemo m("", kTop, 2, kBottom, 21);
  play(m, "abc def");
  EXPECT_EQ(m.call("qdSetUndo", {N(0)}).number, kDefaultUndoLimit);
  EXPECT_FALSE(undo(m)) << "switching off empties the history";
  play(m, " ghi");
  EXPECT_FALSE(undo(m));
  EXPECT_EQ(historyBytes(*m), 0u);
  // The former limit comes back as 0, the value for switched off. Recording starts from an empty
  // history, so the undo below removes the j and nothing typed earlier.
  EXPECT_EQ(m.call("qdSetUndo", {N(500)}).number, 0);
  play(m, "j");
  EXPECT_TRUE(undo(m));
  EXPECT_EQ(textOf(*m), "abc def ghi");
}

// The argument check comes before the handle lookup: wrong types or missing arguments give the
// argument error, while a number that names no memo gives the memo error.
TEST_F(History, OperationsRefuseBadArguments) {
  ScopedMemo m("abc", kTop, 2, kBottom, 21);
  struct Case {
    const char* op;
    std::vector<Value> args;  // after the handle unless handle is false
    int code;
    bool handle = true;
  };
  // In the last case both numbers suit the template, but 10 is taken as the handle and no memo has
  // it.
  const Case cases[] = {
      {"qdUndo", {}, kErrArgument, false},
      {"qdUndo", {N(255)}, kErrMemo, false},
      {"qdRedo", {S("1")}, kErrArgument, false},
      {"qdRedo", {N(-1)}, kErrMemo, false},
      {"qdSetUndo", {}, kErrArgument},
      {"qdSetUndo", {NIL()}, kErrArgument},
      {"qdSetUndo", {S("100")}, kErrArgument},
      {"qdSetUndo", {N(-1)}, kErrArgument},
      {"qdSetUndo", {N(10), N(5)}, kErrMemo, false},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    Value result = c.handle ? m.call(c.op, c.args) : qadrel::call(c.op, c.args);
    EXPECT_TRUE(result.isNil()) << c.op;
    EXPECT_EQ(errors.codes(), std::vector<int>{c.code}) << c.op;
    EXPECT_EQ(m.call("qdErrCode").number, c.code);
  }
  // Reading the error code in the loop did not replace the recorded operation. It is the last one
  // refused, held in upper case.
  EXPECT_EQ(m.call("qdErrOp").text, "QDSETUNDO");
  // The answer is the limit in force before the call, so the default shows that none of the
  // refused values was stored.
  EXPECT_EQ(m.call("qdSetUndo", {N(77)}).number, kDefaultUndoLimit) << "the refusals changed nothing";
}

}  // namespace
