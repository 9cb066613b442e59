// The operations measured, each through qadrel::call as an application makes
// it, with what brings the memo back between iterations.
#include "bench.h"
#include "prose.h"

namespace bench {
namespace {

using qadrel::Value;

constexpr int kKeyEnter = 13;
constexpr int kKeyTyped = 'x';
constexpr int kEofMark = 4;  // the default end-of-text mark, set again to redraw
constexpr unsigned kInsertSeed = 777u;
const char* const kMissing = "lighthouse";  // a word the texts do not hold, in any case
const char* const kMissingCapital = "Lighthouse";

Value N(double n) { return Value::numeric(n); }
Value L(bool b) { return Value::boolean(b); }

// Built on first use and then kept, so repeated insertions put in the same kInsertBytes bytes.
// backOverString and deleteString count on that length.
const std::string& insertion() {
  static const std::string text = makeProse(kInsertBytes, kInsertSeed);
  return text;
}

// Passes the memo's handle as the first argument and gives back the call's result, which gotoSetup
// and saveSetup use.
Value op(const char* name, BenchMemo& m) { return qadrel::call(name, {m.h}); }
Value op(const char* name, BenchMemo& m, Value arg) { return qadrel::call(name, {m.h, std::move(arg)}); }

// Reads the benchmark's own copy of the text, not the memo, so it still gives the original byte
// after an edit. The cast keeps bytes of 128 and above from becoming negative key codes where char
// is signed.
int byteAt(const BenchMemo& m, uint32_t pos) { return static_cast<unsigned char>(m.v.text[pos]); }

void atStart(BenchMemo& m) { op("qdGoTop", m); }
void atMiddle(BenchMemo& m) { placeCursor(m, m.v.middle); }
void atEnd(BenchMemo& m) { op("qdGoBottom", m); }
// A word's first byte is the start from which a word right and a word left cancel out. In "the
// memo", offset 0 goes to 4 and back to 0, but offset 2 would go to 4 and then to 0.
void atWordStart(BenchMemo& m) { placeCursor(m, m.v.wordStart); }
// The cursor in the middle of the text on the window's last row, so that a
// line down scrolls.
void atMiddleBottomRow(BenchMemo& m) {
  op("qdGoTop", m);
  // The move is counted from offset 0, so the cursor has to be at the top first.
  moveRight(m, 0, m.v.middle);
}

// Adds a byte or replaces one, depending on the insert mode: after overwriteSetup the same key
// overwrites.
void type(BenchMemo& m) { op("qdApplyKey", m, N(kKeyTyped)); }
void enter(BenchMemo& m) { op("qdApplyKey", m, N(kKeyEnter)); }
void backspace(BenchMemo& m) { op("qdBackSpace", m); }
void deleteChar(BenchMemo& m) { op("qdDelete", m); }
// Puts the byte deleteChar took back, leaving the cursor on it.
void retypeMiddle(BenchMemo& m) {
  // The byte comes from offset m.v.middle, so this only undoes a deletion made there. Typing
  // leaves the cursor after the byte, hence the step left.
  op("qdApplyKey", m, N(byteAt(m, m.v.middle)));
  op("qdLeft", m);
}

void overwriteSetup(BenchMemo& m) {
  atMiddle(m);
  // With insert off, type replaces a byte and the text keeps its length, so overwriteBack can
  // restore it in place.
  op("qdSetInsert", m, L(false));
}
// After type the cursor is at middle + 1. The first step left returns to middle, the original byte
// is typed over the new one, and the second step left undoes the advance of that key.
void overwriteBack(BenchMemo& m) {
  op("qdLeft", m);
  op("qdApplyKey", m, N(byteAt(m, m.v.middle)));
  op("qdLeft", m);
}

void down(BenchMemo& m) { op("qdDown", m); }
void up(BenchMemo& m) { op("qdUp", m); }
// Undoes a scrolling down by moving the window. A plain up would leave the cursor one row above
// the last, and the next down would have no need to scroll.
void scrollBack(BenchMemo& m) { op("qdScroll", m, N(-1)); }
void pageDown(BenchMemo& m) { op("qdPageDown", m); }
void pageUp(BenchMemo& m) { op("qdPageUp", m); }
void wordRight(BenchMemo& m) { op("qdWordRight", m); }
void wordLeft(BenchMemo& m) { op("qdWordLeft", m); }
void goBottom(BenchMemo& m) { op("qdGoBottom", m); }
void goTop(BenchMemo& m) { op("qdGoTop", m); }
void gotoSetup(BenchMemo& m) {
  atMiddle(m);
  // The line number has to be read while the cursor is still in the middle. m.line keeps it for
  // gotoMiddle once atStart has moved the cursor away.
  m.line = static_cast<int>(op("qdLinePos", m).number);
  atStart(m);
}
void gotoMiddle(BenchMemo& m) { qadrel::call("qdGoto", {m.h, N(m.line), N(1)}); }

// The table gives the failing searches no step after them, so each iteration counts on a miss
// leaving the cursor where it was.
void searchCase(BenchMemo& m) {
  qadrel::call("qdSearch", {m.h, Value::character(kMissing), L(true), L(true)});
}
// The capital in the pattern makes this search fold the case of the pattern as well as of the
// text.
void searchNoCase(BenchMemo& m) {
  qadrel::call("qdSearch", {m.h, Value::character(kMissingCapital), L(true), L(false)});
}
// The fifth argument confines the search to the marked block, so markBlockBackward has to come
// first.
void searchBlock(BenchMemo& m) {
  qadrel::call("qdSearch", {m.h, Value::character(kMissing), L(true), L(true), L(true)});
}
// The block's anchor at its end and the cursor at its start, as a forward
// search inside the block needs.
void markBlockBackward(BenchMemo& m) {
  placeCursor(m, m.v.blockEnd);
  op("qdBlockOn", m);
  placeCursor(m, m.v.blockStart);
}
void getMarked(BenchMemo& m) { op("qdGetMarkedText", m); }

// One search of the set: the pattern is m.arg. Its arguments are made
// before the timed call, as the host hands them over ready.
void prepareSearch(BenchMemo& m, bool lCase, bool lInBlock) {
  // The fourth argument selects the case rule and the fifth the block. searchPrepared moves these
  // arguments away, so they must be made again before each search.
  m.args = {m.h, Value::character(m.arg), L(true), L(lCase), L(lInBlock)};
}
void prepareTextCase(BenchMemo& m) { prepareSearch(m, true, false); }
void prepareTextAny(BenchMemo& m) { prepareSearch(m, false, false); }
void prepareBlockCase(BenchMemo& m) { prepareSearch(m, true, true); }
void prepareBlockAny(BenchMemo& m) { prepareSearch(m, false, true); }
void searchPrepared(BenchMemo& m) { qadrel::call("qdSearch", std::move(m.args)); }

void insertString(BenchMemo& m) { op("qdInsertText", m, Value::character(insertion())); }
void backOverString(BenchMemo& m) { op("qdLeft", m, N(kInsertBytes)); }
void deleteString(BenchMemo& m) { op("qdDelete", m, N(kInsertBytes)); }
// After insertString the cursor stands behind the inserted bytes. They hold no line ends, so
// kInsertBytes steps left reach their start, and the deletion then takes just them. The last step
// puts the cursor where the next insertion begins.
void removeString(BenchMemo& m) {
  backOverString(m);
  deleteString(m);
  atWordStart(m);
}
// Leaves the cursor at the start of the inserted bytes, where deleteString expects it. Timing the
// deletion of added bytes means the original text is whole again afterwards.
void insertAndBack(BenchMemo& m) {
  insertString(m);
  backOverString(m);
}

void atBlockStart(BenchMemo& m) { placeCursor(m, m.v.blockStart); }
// Needs the cursor at blockStart already, since the anchor is set where the cursor stands. Moving
// right to blockEnd then stretches the block, the opposite direction to markBlockBackward.
void markBlock(BenchMemo& m) {
  op("qdBlockOn", m);
  moveRight(m, m.v.blockStart, m.v.blockEnd);
}
// The same call as deleteChar; the block marked beforehand is what makes it remove 30,000 bytes
// instead of one.
void deleteBlock(BenchMemo& m) { op("qdDelete", m); }
void prepareBlockText(BenchMemo& m) { m.args = {m.h, Value::character(m.v.block)}; }
void insertBlock(BenchMemo& m) { qadrel::call("qdInsertText", std::move(m.args)); }
// Takes the block out so that the timed insertBlock puts it back, which leaves the text complete
// after each iteration. The arguments are made here to keep that work out of the timed call.
void markAndDelete(BenchMemo& m) {
  markBlock(m);
  deleteBlock(m);
  prepareBlockText(m);
}
// Returns the cursor to blockStart because markBlock sets its anchor there without placing the
// cursor itself.
void reinsertBlock(BenchMemo& m) {
  op("qdInsertText", m, Value::character(m.v.block));
  atBlockStart(m);
}

void prepareText(BenchMemo& m) { m.args = {m.h, Value::character(m.v.text)}; }
void setText(BenchMemo& m) { qadrel::call("qdSetText", std::move(m.args)); }
void getText(BenchMemo& m) { op("qdGetText", m); }

// Setting the mark to the value it has leaves text and cursor alone, so the redraw entries need no
// step to undo it.
void redraw(BenchMemo& m) { op("qdSetEOFMark", m, N(kEofMark)); }
// The anchor must be set at the top before the cursor goes to the bottom, or the block would not
// span the text.
void blockOverAll(BenchMemo& m) {
  atStart(m);
  op("qdBlockOn", m);
  goBottom(m);
}

void save(BenchMemo& m) { op("qdSaveMemo", m); }
void saveSetup(BenchMemo& m) {
  atMiddle(m);
  m.saved = op("qdSaveMemo", m);
}
// Copies m.saved instead of moving it, because restore gives its arguments away and the one saved
// state serves all iterations.
void prepareRestore(BenchMemo& m) { m.args = {m.h, m.saved}; }
void restore(BenchMemo& m) { qadrel::call("qdRestMemo", std::move(m.args)); }

void prepareCreate(BenchMemo& m) {
  m.args = {N(kTop), N(kLeft), N(kBottom), N(kRight), Value::character(m.v.text), N(kBuffSize), N(kMaxLines)};
}
// Works on a second memo of its own and destroys it in the same call, so none pile up and the memo
// in m is not touched.
void createDestroy(BenchMemo& m) {
  Value h = qadrel::call("qdCreate", std::move(m.args));
  qadrel::call("qdDestroy", {h});
}

}  // namespace

const std::vector<Operation>& operations() {
  // In each entry the functions run from setup through the step before to the timed call and the
  // step after. An entry has to restore what its timed call changes: type_middle backspaces
  // afterwards, while backspace_middle types first. The report finds its goals by these keys, so a
  // renamed key would turn its figure into NaN. An empty floor is printed as "-".
  static const std::vector<Operation> table = {
      {"type_start", "type a character at the start", "memmove_start", atStart, nullptr, type, backspace},
      {"backspace_start", "backspace at the start", "memmove_start", atStart, type, backspace, nullptr},
      {"type_middle", "type a character in the middle", "memmove_middle", atMiddle, nullptr, type, backspace,
       nullptr, false, "grid_window"},
      {"backspace_middle", "backspace in the middle", "memmove_middle", atMiddle, type, backspace, nullptr},
      {"delete_middle", "delete in the middle", "memmove_middle", atMiddle, nullptr, deleteChar,
       retypeMiddle},
      {"type_end", "type a character at the end", "grid_row", atEnd, nullptr, type, backspace},
      {"backspace_end", "backspace at the end", "grid_row", atEnd, type, backspace, nullptr},
      {"enter_middle", "Enter in the middle", "memmove_middle", atMiddle, nullptr, enter, backspace},
      {"backspace_enter_middle", "backspace over a line end in the middle", "memmove_middle", atMiddle, enter,
       backspace, nullptr},
      {"overwrite_middle", "overwrite a character in the middle", "grid_row", overwriteSetup, nullptr, type,
       overwriteBack},
      {"down_middle", "cursor down in the middle", "grid_row", atMiddle, nullptr, down, up},
      {"up_middle", "cursor up in the middle", "grid_row", atMiddle, nullptr, up, down},
      {"down_scroll", "cursor down, scrolling one line", "grid_window", atMiddleBottomRow, nullptr, down,
       scrollBack},
      {"page_down", "page down in the middle", "grid_window", atMiddle, nullptr, pageDown, pageUp},
      {"page_up", "page up in the middle", "grid_window", atMiddle, nullptr, pageUp, pageDown},
      {"word_right", "word right in the middle", "grid_row", atWordStart, nullptr, wordRight, wordLeft},
      {"go_bottom", "to the bottom from the top", "grid_window", atStart, nullptr, goBottom, goTop},
      {"go_top", "to the top from the bottom", "grid_window", atEnd, nullptr, goTop, goBottom},
      {"goto_middle", "qdGoto to the middle line", "grid_window", gotoSetup, nullptr, gotoMiddle, goTop},
      {"search_miss_case", "search finding nothing, case-sensitive", "memchr_text", atStart, nullptr,
       searchCase, nullptr},
      {"search_miss_nocase", "search finding nothing, any case", "memchr_text", atStart, nullptr,
       searchNoCase, nullptr},
      {"search_miss_block", "search finding nothing in a 30,000-byte block", "memchr_block",
       markBlockBackward, nullptr, searchBlock, nullptr},
      {"insert_1000", "insert 1,000 bytes in the middle", "memmove_memcpy_1000", atWordStart, nullptr,
       insertString, removeString},
      {"delete_1000", "delete 1,000 bytes in the middle", "memmove_middle", atWordStart, insertAndBack,
       deleteString, atWordStart},
      {"delete_block", "delete a marked block of 30,000 bytes", "memmove_block", atBlockStart, markBlock,
       deleteBlock, reinsertBlock},
      {"insert_block", "insert the 30,000 bytes again", "memmove_memcpy_block", atBlockStart, markAndDelete,
       insertBlock, atBlockStart},
      {"set_text", "qdSetText of the whole text", "memcpy_text", atStart, prepareText, setText, nullptr},
      {"get_text", "qdGetText", "memcpy_text", atStart, nullptr, getText, nullptr},
      {"get_marked", "qdGetMarkedText of 30,000 bytes", "memcpy_block", markBlockBackward, nullptr, getMarked,
       nullptr},
      {"redraw", "full redraw of the window", "grid_window", atMiddle, nullptr, redraw, nullptr},
      {"redraw_block", "full redraw, block over the whole text", "grid_window", blockOverAll, nullptr, redraw,
       nullptr},
      {"save", "qdSaveMemo", "", atMiddle, nullptr, save, nullptr},
      {"restore", "qdRestMemo", "", saveSetup, prepareRestore, restore, nullptr},
      {"create_destroy", "qdCreate and qdDestroy", "memcpy_text", atStart, prepareCreate, createDestroy,
       nullptr},
      {"type_middle_wide", "200 x 60: type a character in the middle", "memmove_middle", atMiddle, nullptr,
       type, backspace, nullptr, true, "grid_window_wide"},
      {"enter_middle_wide", "200 x 60: Enter in the middle", "memmove_middle", atMiddle, nullptr, enter,
       backspace, nullptr, true},
      {"delete_block_wide", "200 x 60: delete a marked block of 30,000 bytes", "memmove_block", atBlockStart,
       markBlock, deleteBlock, reinsertBlock, nullptr, true},
      {"redraw_wide", "200 x 60: full redraw of the window", "grid_window_wide", atMiddle, nullptr, redraw,
       nullptr, nullptr, true},
  };
  return table;
}

// Patterns the texts hold nowhere, in either case, made of the bytes they
// hold most: each is what a pre-test that guesses rare bytes finds hardest.
const std::vector<SearchPattern>& searchSet() {
  // The keys become part of the benchmark names under which samples are stored, so two patterns
  // must not share one.
  static const std::vector<SearchPattern> set = {
      {"byte", "one byte", "z"},
      {"two", "two bytes", "eo"},
      {"eee", "eee", "eee"},
      {"e_e_e", "e e e", "e e e"},
      {"ere_ere", "ere ere", "ere ere"},
      {"the_the_the", "the the the", "the the the"},
      {"forty", "40 bytes of prose", "there is the memo that the render had an"},
      {"spaces", "the commonest byte (space) eight times", "        "},
  };
  return set;
}

const std::vector<Operation>& searchOperations() {
  // The table keeps bare pointers into these strings. They are therefore all made first and held
  // in a static: a vector still growing would move its strings and leave earlier pointers
  // dangling.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> made;
    for (const SearchPattern& p : searchSet()) {
      for (const char* way : kSearchWays) made.push_back(std::string("search_") + p.key + "_" + way);
    }
    return made;
  }();
  static const std::vector<Operation> table = [] {
    using Prepare = void (*)(BenchMemo&);
    // The order here and in kFloors must match kSearchWays, because the name comes from there and
    // the function and floor from here. The first two search the whole text, the last two the
    // block.
    constexpr Prepare kPrepare[] = {prepareTextCase, prepareTextAny, prepareBlockCase, prepareBlockAny};
    constexpr const char* kFloors[] = {"memchr_text", "memchr_text", "memchr_block", "memchr_block"};
    std::vector<Operation> made;
    size_t k = 0;
    for (const SearchPattern& p : searchSet()) {
      // k runs on across patterns in the order the keys were made: the third pattern's last way is
      // 2 * 4 + 3 = 11. This needs exactly four names in kSearchWays.
      for (int way = 0; way < 4; ++way, ++k) {
        const bool block = way >= 2;
        made.push_back({keys[k].c_str(), p.label, kFloors[way], block ? markBlockBackward : atStart,
                        kPrepare[way], searchPrepared, nullptr, p.pattern});
      }
    }
    return made;
  }();
  return table;
}

}  // namespace bench
