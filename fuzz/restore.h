// The restore driver: any 166 bytes restored into a memo never change its
// text and leave every invariant true; a refused restore (NIL after an
// error, or -1) leaves the memo exactly as it was. Then the motions that the
// restored scroll position, window and marks feed are run, and a save and
// restore of the result must give the same state back.
//
// Input layout: seven bytes choose the memo (window, buffer, line limit) and
// three where its cursor, block and bookmark stand; then the 166 bytes of
// the state (zeros past the end); the rest is the memo's text.
#pragma once

#include <string>
#include <vector>

#include "checks.h"

namespace fuzz {

class Restore {
 public:
  Restore(const uint8_t* data, size_t size) : in_{data, size} {}

  // Runs the whole input; returns "" or a description of the first finding.
  std::string run() {
    const bool mouse = qadrel::mouseDriver();
    qadrel::setMouseDriver(true);
    qadrel::setScreenSize(kScreenRows, kScreenCols);
    const MemoryCount before;
    std::string fault = create();
    if (fault.empty()) fault = prepare();
    if (fault.empty()) fault = restore();
    if (fault.empty()) fault = followUp();
    if (handle_ >= 0) {
      std::string destroyed = call("QDDESTROY", {});
      if (fault.empty()) fault = destroyed;
    }
    if (fault.empty()) fault = MemoryCount().leakedSince(before);
    qadrel::setMouseDriver(mouse);
    return fault;
  }

 private:
  static constexpr size_t kStateBytes = 166;
  static constexpr int kScreenRows = 25;
  static constexpr int kScreenCols = 80;
  static constexpr size_t kMaxText = 400;
  static constexpr size_t kAtWinCol = 14;   // offsets in a state string
  static constexpr size_t kAtWantCol = 18;  // not read by a restore
  static constexpr size_t kAtLeftCol = 144;
  static constexpr size_t kAtRedrawAll = 162;  // set to 1 by a restore

  static qadrel::Value number(double n) { return qadrel::Value::numeric(n); }
  static qadrel::Value text(std::string_view s) { return qadrel::Value::character(s); }

  Memo& memo() const { return *handleLookup(handle_); }

  // The signed 16-bit field at offset at of a state string.
  static int16_t word(const std::string& state, size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(state[at]) | static_cast<uint8_t>(state[at + 1]) << 8);
  }

  std::string textNow() {
    qadrel::Value t = qadrel::call("qdGetText", {number(handle_)});
    return t.text;
  }

  std::string create() {
    const int top = in_.below(22);
    const int left = in_.below(70);
    const int bottom = top + in_.below(6);
    const int right = left + in_.below(30);
    const int buffSize = 1 + in_.word() % 300;
    const int maxLines = 1 + in_.below(16);
    at_ = in_.word();
    block_ = in_.byte();
    state_ = in_.bytes(kStateBytes);
    state_.resize(kStateBytes);
    const std::string content = in_.bytes(kMaxText);
    qadrel::Value h = watch_.call("QDCREATE", {number(top), number(left), number(bottom), number(right),
                                               text(content), number(buffSize), number(maxLines)});
    if (h.type != qadrel::Type::Numeric || h.number < 0) return "creation refused: " + shown(h);
    handle_ = static_cast<int>(h.number);
    return check("QDCREATE", h);
  }

  // Cursor, block and a bookmark, from the input.
  std::string prepare() {
    std::string fault = call("QDGOTOP", {});
    for (int n = at_ % 64; fault.empty() && n > 0; --n) fault = call("QDRIGHT", {});
    if (fault.empty() && (block_ & 1)) fault = call("QDSETBOOKM", {});
    if (fault.empty() && (block_ & 2)) fault = call("QDBLOCKON", {number(block_ >> 5)});
    for (int n = (block_ >> 2) & 7; fault.empty() && n > 0; --n) fault = call("QDDOWN", {});
    return fault;
  }

  std::string restore() {
    const std::string textBefore = textNow();
    const std::string savedBefore = qadrel::call("qdSaveMemo", {number(handle_)}).text;
    const std::vector<uint16_t> tableBefore(memo().pLineTable, memo().pLineTable + memo().nMaxLines + 2);
    qadrel::Value result = watch_.call("QDRESTMEMO", {number(handle_), text(state_)});
    std::string fault = check("QDRESTMEMO", result);
    if (!fault.empty()) return fault;
    if (textNow() != textBefore) return "restore changed the text";
    const bool refused = result.isNil() || result.number == -1;
    if (result.isNil() == watch_.errors().empty())
      return "result " + shown(result) + " with " + num(static_cast<long>(watch_.errors().size())) +
             " errors";
    if (!result.isNil() && result.number != 0 && result.number != -1) return "result " + shown(result);
    if (refused) {
      if (qadrel::call("qdSaveMemo", {number(handle_)}).text != savedBefore)
        return "refused restore changed the memo";
      const std::vector<uint16_t> table(memo().pLineTable, memo().pLineTable + memo().nMaxLines + 2);
      if (table != tableBefore) return "refused restore changed the line table";
    }
    return "";
  }

  // What the restored fields feed: motions, scrolling, line extraction, the
  // block, a search, and a save and restore that must keep the state.
  std::string followUp() {
    const std::string textBefore = textNow();
    const std::vector<std::pair<const char*, std::vector<qadrel::Value>>> calls = {
        {"QDFIXCURSO", {}},
        {"QDDISPEND", {}},
        {"QDDOWN", {}},
        {"QDPAGEDOWN", {}},
        {"QDRIGHT", {}},
        {"QDEND", {}},
        {"QDSCROLL", {number(1)}},
        {"QDPAGEUP", {}},
        {"QDUP", {}},
        {"QDLEFT", {}},
        {"QDHOME", {}},
        {"QDSCROLL", {number(-1)}},
        {"QDGETLINE", {}},
        {"QDGETLINE", {qadrel::Value::boolean(true)}},
        {"QDBLOCKSIZ", {}},
        {"QDGETMARKE", {}},
        {"QDSEARCH", {text("a")}},
        {"QDGOBOTTOM", {}},
        {"QDWORDLEFT", {}}};
    for (const auto& [symbol, args] : calls) {
      std::string fault = call(symbol, args);
      if (!fault.empty()) return fault;
    }
    if (textNow() != textBefore) return "a motion changed the text";
    const std::string saved = qadrel::call("qdSaveMemo", {number(handle_)}).text;
    std::string fault = call("QDRESTMEMO", {text(saved)});
    if (!fault.empty()) return fault;
    std::string again = qadrel::call("qdSaveMemo", {number(handle_)}).text;
    std::vector<size_t> free = {kAtWantCol, kAtRedrawAll};
    // A window narrower than the pan step cannot show every column: each
    // redraw pans the other way, as the scroll-into-view rules say.
    if (memo().nRight - memo().nLeft + 1 < memo().nPanCols) free.insert(free.end(), {kAtWinCol, kAtLeftCol});
    for (size_t at : free) {
      again[at] = saved[at];
      again[at + 1] = saved[at + 1];
    }
    for (size_t at = 0; at < kStateBytes; at += 2) {
      if (again.compare(at, 2, saved, at, 2) != 0)
        return "a save and restore changed the state at offset " + num(static_cast<long>(at)) + ": " +
               num(word(saved, at)) + " became " + num(word(again, at));
    }
    fault = call("QDAPPLYKEY", {number('x')});
    if (fault.empty()) fault = call("QDBACKSPAC", {});
    return fault;
  }

  // Calls symbol on the memo with args and checks it.
  std::string call(const std::string& symbol, std::vector<qadrel::Value> args) {
    args.insert(args.begin(), number(handle_));
    const std::string what = shownCall(symbol, args);
    qadrel::Value result = watch_.call(symbol, std::move(args));
    if (symbol == "QDDESTROY") {
      handle_ = -1;
      std::string fault = watch_.checkErrors(symbol);
      if (fault.empty()) fault = watch_.checkHost();
      return fault.empty() ? "" : what + ": " + fault;
    }
    std::string fault = check(symbol, result);
    return fault.empty() ? "" : what + ": " + fault;
  }

  std::string check(const std::string& symbol, const qadrel::Value&) {
    std::string fault = watch_.checkErrors(symbol);
    if (fault.empty()) fault = watch_.checkHost();
    if (fault.empty()) fault = watch_.checkOutput(&memo());
    if (fault.empty()) fault = checkMemo(memo());
    return fault;
  }

  Input in_;
  CallWatch watch_;
  int handle_ = -1;
  uint16_t at_ = 0;    // cursor steps before the restore
  uint8_t block_ = 0;  // bookmark, block and line steps before the restore
  std::string state_;  // the state to restore
};

// Runs one input of the restore fuzzer; "" or the finding.
inline std::string runRestore(const uint8_t* data, size_t size) { return Restore(data, size).run(); }

}  // namespace fuzz
