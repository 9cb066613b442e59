#include "web/live.h"

#include <string>
#include <vector>

#include "cli/valuetext.h"
#include "qadrel/qadrel.h"
#include "term/keys.h"

namespace qadrel::web {

namespace {

using namespace term;  // the keys and their INKEY codes

constexpr int kBuffSize = 16000;
constexpr int kMaxLines = 2000;
constexpr const char* kColours = "W/B,N/W";  // the editor's text colours
constexpr int kBlockReplacing = 2;           // a Shift block: typing replaces it
constexpr int kCursorOverwrite = 1;
constexpr int kCursorInsert = 2;
constexpr int kCtrlT = 20;
constexpr int kCtrlY = 25;
constexpr int kFirstTyped = 32;  // INKEY codes 32..255 type their byte
constexpr int kLastTyped = 255;

struct Live {
  CodePage page = CodePage::k437;
  Value handle;
  bool shiftBlock = false;  // a block marked with Shift and a motion: a plain motion ends it
  uint8_t shift = 0;        // the shift flags as last set
  int shape = -1;           // the cursor shape as last set
  std::string script;
};

Live gLive;

// Calls the operation name on the memo with further args, and writes the call
// into the script.
Value callOn(std::string_view name, std::vector<Value> args = {}) {
  std::string line = std::string(name) + "(h";
  for (const Value& a : args) line += ", " + cli::valueText(a);
  gLive.script += line + ")\n";
  args.insert(args.begin(), gLive.handle);
  return call(name, std::move(args));
}

// A query: not written into the script, as it changes nothing.
Value ask(std::string_view name) { return call(name, {gLive.handle}); }

int intOf(const Value& v) { return v.type == Type::Numeric ? static_cast<int>(v.number) : 0; }
bool boolOf(const Value& v) { return v.type == Type::Logical && v.logical; }

void setShift(uint8_t flags) {
  if (flags == gLive.shift) return;
  gLive.shift = flags;
  setShiftState(flags);
  gLive.script += "ShiftState(" + std::to_string(flags) + ")\n";
}

// The cursor on the memo's, in the shape of its insert mode, as the editor leaves it after every key.
void placeCursor() {
  callOn("QDFIXCURSO");
  int shape = boolOf(ask("qdSetInsert")) ? kCursorInsert : kCursorOverwrite;
  if (shape == gLive.shape) return;
  gLive.shape = shape;
  setCursorShape(shape);
  gLive.script += "SetCursor(" + std::to_string(shape) + ")\n";
}

struct Motion {
  int code;
  const char* operation;
  int count;  // qdScroll's lines; 0 passes none
};

// The editor's motion keys.
constexpr Motion kMotions[] = {
    {kInkeyUp, "qdUp", 0},
    {kInkeyDown, "qdDown", 0},
    {kInkeyLeft, "qdLeft", 0},
    {kInkeyRight, "qdRight", 0},
    {kInkeyHome, "qdHome", 0},
    {kInkeyEnd, "qdEnd", 0},
    {kInkeyPgUp, "qdPageUp", 0},
    {kInkeyPgDn, "qdPageDown", 0},
    {kInkeyCtrlLeft, "qdWordLeft", 0},
    {kInkeyCtrlRight, "qdWordRight", 0},
    {kInkeyCtrlPgUp, "qdGoTop", 0},
    {kInkeyCtrlPgDn, "qdGoBottom", 0},
    {kInkeyCtrlUp, "qdScroll", -1},
    {kInkeyCtrlDown, "qdScroll", 1},
};

// Shift with a motion starts a block at the cursor (or goes on with the one
// marked); a motion without Shift ends a block marked with Shift.
bool motionKey(int code, bool shift) {
  for (const Motion& m : kMotions) {
    if (m.code != code) continue;
    bool marked = boolOf(ask("qdIsBlock"));
    if (shift && !marked) {
      callOn("qdBlockOn", {Value::numeric(kBlockReplacing)});
      gLive.shiftBlock = true;
    } else if (!shift && gLive.shiftBlock && marked) {
      callOn("qdBlockOff");
      gLive.shiftBlock = false;
    }
    if (m.count == 0) {
      callOn(m.operation);
    } else {
      callOn(m.operation, {Value::numeric(m.count)});
    }
    return true;
  }
  return false;
}

// Backspace and Del delete the block when one is marked.
void deleteKey(bool backward) {
  bool marked = boolOf(ask("qdIsBlock"));
  callOn(marked || !backward ? "qdDelete" : "qdBackSpace");
  if (marked) gLive.shiftBlock = false;
}

bool editKey(int code) {
  switch (code) {
    case kInkeyIns: callOn("qdSetInsert", {Value::boolean(!boolOf(ask("qdSetInsert")))}); return true;
    case kInkeyDel: deleteKey(false); return true;
    case kInkeyBackspace: deleteKey(true); return true;
    case kInkeyCtrlBackspace: callOn("qdDelWordLeft"); return true;
    case kCtrlT: callOn("qdDelWordRight"); return true;
    case kCtrlY: callOn("qdDelLine"); return true;
    case kInkeyEnter:
    case kInkeyTab: callOn("qdApplyKey", {Value::numeric(code)}); return true;
    default:
      if (code < kFirstTyped || code > kLastTyped) return false;
      callOn("qdApplyKey", {Value::numeric(code)});
      return true;
  }
}

struct NamedKey {
  std::string_view name;  // the browser's name of the key
  Key key;
};

constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", Key::kUp},       {"ArrowDown", Key::kDown},      {"ArrowLeft", Key::kLeft},
    {"ArrowRight", Key::kRight}, {"Home", Key::kHome},           {"End", Key::kEnd},
    {"PageUp", Key::kPgUp},      {"PageDown", Key::kPgDn},       {"Insert", Key::kIns},
    {"Delete", Key::kDel},       {"Backspace", Key::kBackspace}, {"Tab", Key::kTab},
    {"Enter", Key::kEnter},
};

// The key of a browser key name: a named key, or the one character typed; false for any other name.
bool keyOf(std::string_view name, uint8_t mods, TermKey& key) {
  key.mods = mods;
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) {
      key.key = k.key;
      return true;
    }
  }
  uint32_t ch = 0;
  if (name.empty() || decodeUtf8(name, ch) != name.size()) return false;
  key.key = Key::kChar;
  key.ch = ch;
  return true;
}

}  // namespace

void liveStart(CodePage page, std::string_view text) {
  gLive = Live{};
  gLive.page = page;
  std::vector<Value> args = {Value::numeric(0),
                             Value::numeric(0),
                             Value::numeric(screenRows() - 1),
                             Value::numeric(screenCols() - 1),
                             Value::character(text),
                             Value::numeric(kBuffSize),
                             Value::numeric(kMaxLines),
                             Value::boolean(true),
                             Value::character(kColours)};
  std::string line = "h := qdCreate(";
  for (size_t i = 0; i < args.size(); ++i) line += (i > 0 ? ", " : "") + cli::valueText(args[i]);
  gLive.script = line + ")\n";
  gLive.handle = call("qdCreate", std::move(args));
  setShiftState(0);
  placeCursor();
}

bool liveKey(std::string_view name, uint8_t mods) {
  TermKey key;
  if (!keyOf(name, mods, key)) return false;
  KeyCode code = inkeyCode(key, gLive.page);
  if (code.code == kInkeyNone) return false;
  setShift(code.shift);
  bool shift = (code.shift & (kShiftLeft | kShiftRight)) != 0;
  bool taken = motionKey(code.code, shift) || editKey(code.code);
  if (taken) placeCursor();
  return taken;
}

std::string liveStatus() {
  auto n = [](std::string_view name) { return std::to_string(intOf(ask(name))); };
  std::string status = "Ln " + n("qdLinePos") + "/" + n("qdLineCount") + "  Col " + n("qdColPos") + "  " +
                       n("qdTextLen") + " of " + n("qdBuffSize") + " bytes  " +
                       (boolOf(ask("qdSetInsert")) ? "Ins" : "Ovr");
  if (boolOf(ask("qdIsBlock"))) status += "  Block " + n("qdBlockSize") + " bytes";
  return status;
}

const std::string& liveScript() { return gLive.script; }

}  // namespace qadrel::web
