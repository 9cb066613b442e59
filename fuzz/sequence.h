// The operation-sequence driver: the input bytes choose a sequence of host
// calls on up to four memos with small buffers, line limits and windows. Any
// registered operation may be called, with arguments that mostly fit its
// template and sometimes do not: NIL, wrong types, arguments by reference,
// huge, negative and fractional numbers, strings of the bytes the library
// treats apart, colour texts, and state strings cut from real saved
// states and mutated. After every call the checks of checks.h run.
//
// Input layout, read byte by byte (0 past the end): one byte chooses the
// step (a well-formed creation, a screen size, a memory limit, the shift
// flags, or an operation of kHostOperations), the next bytes its arguments.
//
// Besides the invariants, every call is held to the behaviour checks of
// behaviour.h: its painting against the plain renderer, its search against
// the plain scan, every line table against the plain layout, and the
// metamorphic checks (the other memos untouched, queries changing nothing,
// operations that draw nothing writing nothing, the same outcome on a twin
// panned elsewhere, a saved state showing the same window in a second memo).
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "behaviour.h"
#include "checks.h"
#include "undo.h"

namespace fuzz {

class Sequence {
 public:
  explicit Sequence(const uint8_t* data, size_t size) : in_{data, size} {}

  // The calls made so far, one line each with its result.
  const std::vector<std::string>& log() const { return log_; }

  // Runs the whole input; returns "" or a description of the first finding.
  std::string run() {
    setUp();
    const MemoryCount before;
    std::string fault;
    for (int step = 0; fault.empty() && !in_.empty() && step < kMaxSteps; ++step) {
      fault = runStep();
      if (!fault.empty()) fault = "step " + num(step) + ": " + fault;
    }
    while (fault.empty() && !live_.empty()) fault = call("QDDESTROY", {number(live_.back().handle)});
    for (const Live& m : live_) qadrel::call("qdDestroy", {number(m.handle)});  // after a finding
    live_.clear();
    tearDown();
    if (fault.empty()) fault = MemoryCount().leakedSince(before);
    return fault;
  }

 private:
  static constexpr int kMaxSteps = 400;
  static constexpr size_t kMaxMemos = 4;
  static constexpr size_t kStatePool = 8;
  static constexpr int kCreateSteps = 12;  // step bytes 0..11: a well-formed creation
  static constexpr int kScreenStep = 12;
  static constexpr int kMemoryStep = 13;
  static constexpr int kShiftStep = 14;
  static constexpr int kFirstOperation = 15;
  // A memo this large is checked once and destroyed again, to keep runs fast.
  static constexpr int kLargeBuffer = 4096;
  static constexpr int kLargeLineLimit = 512;
  static constexpr int kScreenRows = 25;
  static constexpr int kScreenCols = 80;

  struct Live {
    int handle;  // the memo's handle
  };

  static qadrel::Value number(double n) { return qadrel::Value::numeric(n); }
  static qadrel::Value text(std::string_view s) { return qadrel::Value::character(s); }

  static const std::string& defaultDelimiters() {
    static const std::string delimiters = qadrel::call("qdSetWordDelim", {}).text;
    return delimiters;
  }

  void setUp() {
    defaultDelimiters();
    mouse_ = qadrel::mouseDriver();
    qadrel::setMouseDriver(true);
    qadrel::setScreenSize(kScreenRows, kScreenCols);
    vmLimit_ = qadrel::runtime::kNoVmLimit;
    qadrel::runtime::vmSetLimit(vmLimit_);
    qadrel::setShiftState(0);
    for (int slot = 0; slot < kHandleSlots; ++slot) taken_[slot] = handleLookup(slot) != nullptr;
    lastCode_ = static_cast<int>(qadrel::call("qdErrCode", {}).number);
    lastOp_ = qadrel::call("qdErrOp", {}).text;
  }

  void tearDown() {
    qadrel::setMouseDriver(mouse_);
    qadrel::runtime::vmSetLimit(qadrel::runtime::kNoVmLimit);
    qadrel::setScreenSize(kScreenRows, kScreenCols);
    qadrel::setShiftState(0);
    qadrel::call("qdSetWordDelim", {text(defaultDelimiters())});
  }

  // ------------------------------------------------------------ values

  double paletteNumber(int i) {
    static const double kNumbers[] = {0,
                                      1,
                                      2,
                                      3,
                                      4,
                                      5,
                                      8,
                                      9,
                                      10,
                                      13,
                                      27,
                                      32,
                                      79,
                                      80,
                                      127,
                                      128,
                                      141,
                                      255,
                                      256,
                                      999,
                                      1000,
                                      4096,
                                      32764,
                                      32765,
                                      32766,
                                      32767,
                                      32768,
                                      65499,
                                      65500,
                                      65501,
                                      65535,
                                      65536,
                                      1e6,
                                      1e18,
                                      -1,
                                      -2,
                                      -4,
                                      -999,
                                      -1000,
                                      -32767,
                                      -32768,
                                      -32769,
                                      -65536,
                                      -1e18,
                                      0.5,
                                      0.999,
                                      1.5,
                                      -0.5,
                                      -1.5,
                                      2.75,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};
    return kNumbers[i % std::size(kNumbers)];
  }

  // Small integers most of the time, else the palette's edges, else fractions.
  qadrel::Value numberValue() {
    const int b = in_.byte();
    switch (b & 3) {
      case 0:
      case 1: return number((b >> 2) - 8);
      case 2: return number(paletteNumber(b >> 2));
      default: return number(((b >> 2) - 32) / 4.0 + 0.125);
    }
  }

  std::string markedBytes(size_t length) {
    static const char kMarked[] = {9, 10, 13, 32, static_cast<char>(141), 0, 'a', 'b', 'X', '.'};
    std::string out;
    for (size_t i = 0; i < length; ++i) out += kMarked[in_.below(sizeof kMarked)];
    return out;
  }

  std::string colourText() {
    static const char* const kColours[] = {"W/N,N/W",
                                           "W+/B,N/W",
                                           "",
                                           ",",
                                           "GR+/RB*,BG/N",
                                           "x",
                                           "N/N,N/N,N,N,N/W",
                                           "w+/bg",
                                           "U/N",
                                           "I",
                                           "R+*/G+,W/R",
                                           "1/2,3/4",
                                           "W+/B,N/W,,,R+/B",
                                           "/,/",
                                           "AAAAAAAAAAAAAAAAAAAA/B,W"};
    return kColours[in_.below(std::size(kColours))];
  }

  // A state string: one saved by the memos of this run (or a memo's state
  // now), with bytes changed and sometimes one byte cut or added.
  std::string stateText() {
    std::string state;
    if (!states_.empty() && in_.below(4) != 0) {
      state = states_[in_.below(static_cast<int>(states_.size()))];
    } else if (!live_.empty()) {
      state =
          qadrel::call("qdSaveMemo", {number(live_[in_.below(static_cast<int>(live_.size()))].handle)}).text;
    }
    state.resize(kStateBytes);
    for (int changes = in_.below(4); changes > 0; --changes) {
      state[in_.byte() % kStateBytes] = static_cast<char>(in_.byte());
    }
    switch (in_.below(8)) {
      case 0: state.pop_back(); break;
      case 1: state.push_back(static_cast<char>(in_.byte())); break;
      default: break;
    }
    return state;
  }

  qadrel::Value stringValue() {
    switch (in_.below(7)) {
      case 0:
      case 1: return text(markedBytes(in_.below(24)));
      case 2: return text(in_.bytes(in_.below(40)));
      case 3: return text(colourText());
      case 4: return text(stateText());
      case 5: {  // a piece repeated, to fill small buffers and line limits
        std::string piece = markedBytes(1 + in_.below(4));
        std::string out;
        for (int n = in_.byte(); n > 0; --n) out += piece;
        return text(out);
      }
      default: return text("");
    }
  }

  qadrel::Value anyValue() {
    qadrel::Value v;
    const int b = in_.byte();
    switch (b % 8) {
      case 0:
      case 1: v = numberValue(); break;
      case 2:
      case 3: v = stringValue(); break;
      case 4: v = qadrel::Value::boolean(in_.byte() & 1); break;
      case 5: v = qadrel::Value::nil(); break;
      case 6: v = qadrel::Value::dateValue(in_.byte()); break;
      default:
        v = qadrel::Value::array(in_.below(2) ? std::vector<qadrel::Value>{number(1), text("a")}
                                              : std::vector<qadrel::Value>{});
    }
    v.byRef = b >= 240;
    return v;
  }

  // Mostly a live memo's handle; else a handle that names none or is not a handle.
  qadrel::Value handleValue() {
    const int b = in_.byte();
    if (!live_.empty() && b < 232) return number(live_[b % live_.size()].handle);
    switch (b % 6) {
      case 0: return number(-1);
      case 1: return number(kHandleSlots);
      case 2: return number(freed_);
      case 3: return number(live_.empty() ? 0.5 : live_[0].handle + 0.75);
      case 4: return anyValue();
      default: return number(paletteNumber(in_.byte()));
    }
  }

  qadrel::Value valueOfType(char letter) {
    switch (letter) {
      case 'N': return numberValue();
      case 'C': return stringValue();
      case 'L': return qadrel::Value::boolean(in_.byte() & 1);
      case 'D': return qadrel::Value::dateValue(in_.byte());
      case 'A': return qadrel::Value::array({});
      default: return anyValue();
    }
  }

  // Arguments that follow the template, but now and then NIL or absent where
  // it allows, of a wrong type, passed by reference, or one too many.
  std::vector<qadrel::Value> templatedArguments(const HostOperation& op) {
    std::vector<qadrel::Value> args;
    std::string_view pattern = op.pattern;
    bool first = true;
    while (!pattern.empty()) {
      size_t comma = pattern.find(',');
      std::string_view part = pattern.substr(0, comma);
      pattern = comma == std::string_view::npos ? std::string_view{} : pattern.substr(comma + 1);
      if (first && op.kind == FrameKind::kMemo) {
        args.push_back(handleValue());
        first = false;
        continue;
      }
      first = false;
      const int choice = in_.byte();
      std::string letters;
      for (char c : part) {
        if (c != '.') letters += c;
      }
      if (part.find('.') != std::string_view::npos && choice % 3 == 0) {
        if (choice >= 128) break;  // absent, and the rest with it
        args.push_back(qadrel::Value::nil());
      } else if (choice % 29 == 1 || letters.empty()) {
        args.push_back(anyValue());
      } else {
        args.push_back(valueOfType(letters[(choice / 3) % letters.size()]));
        args.back().byRef = choice % 17 == 0;
      }
    }
    if (in_.below(19) == 0) args.push_back(anyValue());
    return args;
  }

  std::vector<qadrel::Value> anyArguments(const HostOperation& op) {
    std::vector<qadrel::Value> args;
    int count = in_.below(8);
    if (count > 0 && op.kind == FrameKind::kMemo && in_.below(2) == 0) {
      args.push_back(handleValue());
      --count;
    }
    while (count-- > 0) args.push_back(anyValue());
    return args;
  }

  // A creation that succeeds unless memory runs out: a small window (now and
  // then off the screen), text, buffer and line limit.
  std::vector<qadrel::Value> creation() {
    const int top = in_.below(30) - 3;
    const int left = in_.below(90) - 5;
    const int bottom = top + in_.below(6);
    const int right = left + in_.below(24);
    qadrel::Value content = stringValue();
    const int buffSize = 1 + (in_.below(8) == 0 ? in_.word() % 2048 : in_.below(96));
    const int maxLines = 1 + (in_.below(8) == 0 ? in_.below(64) : in_.below(12));
    std::vector<qadrel::Value> args = {number(top), number(left),     number(bottom),  number(right),
                                       content,     number(buffSize), number(maxLines)};
    switch (in_.below(4)) {
      case 0: break;
      case 1: args.push_back(qadrel::Value::boolean(false)); break;
      case 2: args.push_back(qadrel::Value::nil()); break;
      default: args.push_back(qadrel::Value::boolean(true)); break;
    }
    if (in_.below(2) == 0) {
      args.resize(8);
      args.push_back(text(colourText()));
    }
    return args;
  }

  // ------------------------------------------------------------ steps

  std::string runStep() {
    const int b = in_.byte();
    if (b < kCreateSteps) return live_.size() < kMaxMemos ? call("QDCREATE", creation()) : "";
    switch (b) {
      case kScreenStep: {
        const int rows = 1 + in_.below(30);
        qadrel::setScreenSize(rows, 1 + in_.below(100));
        undo_.screenCleared();
        return "";
      }
      case kMemoryStep:
        vmLimit_ = in_.below(2) ? qadrel::runtime::kNoVmLimit : in_.byte() * size_t{8};
        qadrel::runtime::vmSetLimit(vmLimit_);
        return "";
      case kShiftStep: qadrel::setShiftState(in_.byte()); return "";
      default: break;
    }
    const HostOperation& op = kHostOperations[(b - kFirstOperation) % kHostOperationCount];
    const std::string symbol = op.symbol;
    if (symbol == "QDCREATE" && live_.size() >= kMaxMemos) return "";
    std::vector<qadrel::Value> args = in_.byte() < 224 ? templatedArguments(op) : anyArguments(op);
    return call(symbol, std::move(args));
  }

  Live* liveMemo(int handle) {
    for (Live& m : live_) {
      if (m.handle == handle) return &m;
    }
    return nullptr;
  }

  // Calls one operation, keeps the book of live memos and saved states, and
  // runs every check; returns "" or the finding with the call that made it.
  std::string call(const std::string& symbol, std::vector<qadrel::Value> args) {
    const std::string what = shownCall(symbol, args);
    const int target = handleArgument(args);
    undo_.before(liveMemo(target) != nullptr ? handleLookup(target) : nullptr, live_.size() == 1);
    std::vector<std::pair<int, Snapshot>> before;
    for (const Live& m : live_) before.emplace_back(m.handle, snapshotOf(*handleLookup(m.handle)));
    const std::vector<qadrel::Value> given = args;
    qadrel::Value result = watch_.call(symbol, std::move(args));
    log_.push_back(what + " -> " + shown(result));
    std::string fault = account(symbol, target, result);
    if (fault.empty()) fault = checkAll(symbol, target, result);
    if (fault.empty()) fault = undo_.after(symbol, target, result, live_.size() == 1);
    if (fault.empty()) fault = checkBehaviour(symbol, target, given, result, before);
    if (!fault.empty()) return what + ": " + fault;
    const Memo* made = symbol == "QDCREATE" && result.type == qadrel::Type::Numeric
                           ? handleLookup(static_cast<int>(result.number))
                           : nullptr;
    if (made != nullptr && (made->nBuffSize > kLargeBuffer || made->nMaxLines > kLargeLineLimit))
      return call("QDDESTROY", {result});
    return "";
  }

  std::string account(const std::string& symbol, int target, const qadrel::Value& result) {
    if (symbol == "QDCREATE" && result.type == qadrel::Type::Numeric && result.number >= 0) {
      const int handle = static_cast<int>(result.number);
      if (handleLookup(handle) == nullptr || liveMemo(handle) != nullptr)
        return "created handle " + num(handle);
      live_.push_back({handle});
    }
    if (symbol == "QDDESTROY" && liveMemo(target) != nullptr) {
      if (handleLookup(target) != nullptr) return "memo " + num(target) + " still there";
      std::erase_if(live_, [target](const Live& m) { return m.handle == target; });
      freed_ = target;
    }
    if (symbol == "QDSAVEMEMO" && result.type == qadrel::Type::Character) {
      if (result.text.size() != kStateBytes)
        return "state of " + num(static_cast<long>(result.text.size())) + " bytes";
      if (states_.size() == kStatePool) states_.erase(states_.begin());
      states_.push_back(result.text);
    }
    if (!watch_.errors().empty()) {
      lastCode_ = watch_.errors().back().subCode;
      lastOp_ = watch_.errors().back().operation;
    }
    return "";
  }

  std::string checkAll(const std::string& symbol, int target, const qadrel::Value& result) {
    std::string fault = watch_.checkErrors(symbol);
    if (fault.empty()) fault = watch_.checkHost();
    if (fault.empty()) {
      const Memo* about = handleLookup(target);
      if (symbol == "QDCREATE")
        about =
            result.type == qadrel::Type::Numeric ? handleLookup(static_cast<int>(result.number)) : nullptr;
      else if (findOperation(symbol.c_str())->kind != FrameKind::kMemo)
        about = nullptr;
      fault = watch_.checkOutput(about);
      if (fault.empty() && watch_.errors().empty()) fault = checkQuery(symbol, about, result);
    }
    if (fault.empty() && symbol == "QDERRCODE" && result.number != lastCode_)
      fault = "qdErrCode gives " + shown(result) + ", the last error was " + num(lastCode_);
    if (fault.empty() && symbol == "QDERROP" && result.text != lastOp_)
      fault = "qdErrOp gives " + shown(result) + ", the last error was raised by " + lastOp_;
    for (int slot = 0; fault.empty() && slot < kHandleSlots; ++slot) {
      if ((handleLookup(slot) != nullptr) != (taken_[slot] || liveMemo(slot) != nullptr))
        fault = "handle table slot " + num(slot);
    }
    for (const Live& m : live_) {
      if (!fault.empty()) break;
      fault = checkMemo(*handleLookup(m.handle));
      if (!fault.empty()) fault = "memo " + num(m.handle) + ": " + fault;
    }
    return fault;
  }

  // ------------------------------------------------------------ behaviour

  // The behaviour checks of behaviour.h after a call; before holds every
  // live memo as it was before it.
  std::string checkBehaviour(const std::string& symbol, int target, const std::vector<qadrel::Value>& args,
                             const qadrel::Value& result,
                             const std::vector<std::pair<int, Snapshot>>& before) {
    const bool failed = !watch_.errors().empty();
    const bool memoCall = findOperation(symbol.c_str())->kind == FrameKind::kMemo;
    const bool silent = failed || drawsNothing(symbol, args, result);
    const bool query = failed || isQuery(symbol) || isGetOnly(symbol, args) ||
                       (symbol == "QDAPPLYKEY" && result == number(-2));
    const Snapshot* targetBefore = nullptr;
    for (const auto& [handle, snapshot] : before) {
      const Memo* m = handleLookup(handle);
      if (handle == target && memoCall) targetBefore = &snapshot;
      if (m == nullptr || (handle == target && memoCall && !query)) continue;
      const std::string changed = difference(snapshot, snapshotOf(*m));
      if (!changed.empty())
        return "memo " + num(handle) + ": " + changed +
               (handle == target && memoCall ? " by a call that changes nothing"
                                             : " by a call about another");
    }
    if (silent) {
      for (const std::string& entry : watch_.trace()) {
        int row = 0;
        int col = 0;
        long count = 0;
        if ((std::sscanf(entry.c_str(), "termWriteAt %d %d %ld", &row, &col, &count) == 3 && count > 0) ||
            entry.rfind("termSetCursorPos", 0) == 0)
          return entry + " from a call that draws nothing";
      }
    }
    const Memo* about = nullptr;
    if (symbol == "QDCREATE" && result.type == qadrel::Type::Numeric)
      about = handleLookup(static_cast<int>(result.number));
    else if (memoCall)
      about = handleLookup(target);
    std::string fault = about == nullptr ? "" : checkPainted(*about, watch_.trace());
    for (const Live& m : live_) {
      if (fault.empty()) fault = checkScrolled(*handleLookup(m.handle));
      if (fault.empty()) fault = checkLaidOut(*handleLookup(m.handle));
      if (!fault.empty()) return "memo " + num(m.handle) + ": " + fault;
    }
    if (failed || about == nullptr || targetBefore == nullptr) return fault;
    if (symbol == "QDSEARCH") fault = checkSearch(*targetBefore, args, result, *about);
    if (fault.empty() && panFree(symbol)) fault = panTwin(symbol, args, *targetBefore, *about, result);
    if (fault.empty() && symbol == "QDSAVEMEMO" && result.text.size() == kStateBytes)
      fault = restoreTwin(*about, result.text);
    return fault;
  }

  // A new memo on the window, buffer and line limit of the memo in pre, with
  // its display suspended (so that it never paints): its handle, or -1 when
  // none can be made. The host's memory limit does not apply to it.
  int newTwin(const Memo& like, const std::string& content, bool display) {
    qadrel::runtime::vmSetLimit(qadrel::runtime::kNoVmLimit);
    const qadrel::Value h =
        qadrel::call("qdCreate", {number(like.nTop), number(like.nLeft), number(like.nBottom),
                                  number(like.nRight), text(content), number(like.nBuffSize),
                                  number(like.nMaxLines), qadrel::Value::boolean(display)});
    qadrel::runtime::vmSetLimit(vmLimit_);
    return h.type == qadrel::Type::Numeric && h.number >= 0 ? static_cast<int>(h.number) : -1;
  }

  // The operation again on a twin of the memo as it was before the call,
  // panned elsewhere: with a pan step of 1 and another first column that
  // still shows the cursor. A pan-free operation must do the same there.
  std::string panTwin(const std::string& symbol, std::vector<qadrel::Value> args, const Snapshot& pre,
                      const Memo& after, const qadrel::Value& result) {
    const Memo p = pre.view();
    const int span = std::min(reference::widthOf(p), reference::kMaxWinCol + 1);
    const int c = reference::columnOf(p, pre.bytes(), cursorLine(p));
    if (p.nLeftCol + p.nWinCol != c) return "";  // the record does not show the cursor's column
    const int left = p.nLeftCol != c ? c : std::max(0, c - span + 1);
    if (left == p.nLeftCol || left > reference::kMaxLeftCol) return "";
    const int handle = newTwin(p, "", false);
    if (handle < 0) return "";
    Memo& twin = *handleLookup(handle);
    uint16_t* table = twin.pLineTable;
    const uint16_t buffer = twin.hText;
    History* history = twin.pHistory;  // the twin's own, empty
    const uint32_t redraws = twin.nRedraws;
    twin = pre.record;
    twin.pLineTable = table;
    twin.hText = buffer;
    twin.pHistory = history;
    twin.nRedraws = redraws;
    std::copy(pre.table.begin(), pre.table.end(), table);
    std::copy(pre.text.begin(), pre.text.end(), static_cast<char*>(vmLock(buffer)));
    vmUnlock(buffer);
    twin.nDispCount = 1;
    twin.nPanCols = 1;
    twin.nLeftCol = static_cast<int16_t>(left);
    twin.nWinCol = static_cast<int16_t>(c - left);
    args[0].number = handle;
    const size_t errors = watch_.errors().size();
    const qadrel::Value again = qadrel::call(symbol, args);
    std::string fault;
    if (!(again == result)) {
      fault =
          "gives " + shown(again) + " on a twin panned to " + num(left) + " instead of " + num(p.nLeftCol);
    } else if (watch_.errors().size() != errors) {
      fault = "raises an error on a twin panned to " + num(left);
    } else {
      const std::string differs = panFreeDifference(after, twin);
      if (!differs.empty())
        fault = differs + " after it on a twin panned to " + num(left) + " instead of " + num(p.nLeftCol);
    }
    qadrel::call("qdDestroy", {number(handle)});
    return fault;
  }

  // The state just saved, restored into a second memo with the same text and
  // window: it must show the same window, scrolled the same way.
  std::string restoreTwin(const Memo& m, const std::string& state) {
    if (m.lStaleLines != 0 || m.lKeepRow != 0 || reference::widthOf(m) < m.nPanCols) return "";
    const Snapshot s = snapshotOf(m);
    const int handle = newTwin(m, s.text, true);
    if (handle < 0) return "";
    Memo& twin = *handleLookup(handle);
    std::string fault;
    if (snapshotOf(twin).text == s.text) {  // a text cut right after a CR is made whole again
      const qadrel::Value r = qadrel::call("qdRestMemo", {number(handle), text(state)});
      if (!(r == number(0))) fault = "its state restored into a second memo gives " + shown(r);
      if (fault.empty() &&
          (twin.nCursorPos != m.nCursorPos || twin.nTopLine != m.nTopLine || twin.nWinRow != m.nWinRow ||
           twin.nWinCol != m.nWinCol || twin.nLeftCol != m.nLeftCol))
        fault = "its state restored into a second memo scrolls to line " + num(twin.nTopLine) + " row " +
                num(twin.nWinRow) + " column " + num(twin.nLeftCol) + "+" + num(twin.nWinCol);
      const int rows = std::min(reference::heightOf(m), qadrel::screenRows() - m.nTop);
      for (int r0 = std::max(0, -m.nTop); fault.empty() && r0 < rows; ++r0) {
        fault = checkRow(m, s.bytes(), r0);
        if (!fault.empty()) fault = "its state restored into a second memo shows another window: " + fault;
      }
    }
    qadrel::call("qdDestroy", {number(handle)});
    undo_.screenCleared();  // the second memo painted over the window
    return fault;
  }

  static constexpr size_t kStateBytes = 166;

  Input in_;
  CallWatch watch_;
  UndoBook undo_;  // the steps each memo's history holds, to check undo and redo against
  std::vector<std::string> log_;
  std::vector<Live> live_;
  std::vector<std::string> states_;  // saved states of this run
  bool taken_[kHandleSlots] = {};    // slots in use before the run, by memos not its own
  int freed_ = 0;                    // the last handle destroyed
  bool mouse_ = false;               // whether a mouse driver was there before the run
  size_t vmLimit_ = 0;               // the memory limit the run has set
  int lastCode_ = 0;                 // the last error as qdErrCode should give it
  std::string lastOp_;               // and qdErrOp
};

// Runs one input of the operation-sequence fuzzer; "" or the finding.
inline std::string runSequence(const uint8_t* data, size_t size) { return Sequence(data, size).run(); }

}  // namespace fuzz
