// Calls by symbol: the stack of host-call frames, the argument and result
// services the engine reads and writes, and the host-side wrappers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "edit/history.h"
#include "host/frame.h"
#include "host/host.h"
#include "host/saturate.h"
#include "qadrel/qadrel.h"
#include "runtime/internal.h"
#include "runtime/runtime.h"

namespace qadrel {
namespace {

struct CallFrame {
  std::vector<Value> args;  // the call's arguments, numbered from 1 by the services
  Value result;             // NIL until the operation sets one
};

std::vector<CallFrame> gFrames;

const Value* argument(int n) {
  if (gFrames.empty() || n < 1) return nullptr;
  const std::vector<Value>& args = gFrames.back().args;
  if (static_cast<size_t>(n) > args.size()) return nullptr;
  return &args[n - 1];
}

Value& result() {
  static Value none;
  return gFrames.empty() ? none : gFrames.back().result;
}

// The QDCREATE wrapper: an application passes seven or eight arguments and
// the wrapper adds the current colour setting as the ninth.
void createWrapper(std::vector<Value>& args) {
  if (args.size() >= 9) return;
  args.resize(8);
  args.push_back(Value::character(colourSetting()));
}

Value runFrame(const HostOperation& op, std::vector<Value> args) {
  gFrames.emplace_back().args = std::move(args);
  runOperation(op);
  Value out = std::move(gFrames.back().result);
  gFrames.pop_back();
  return out;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A symbol as a key: its bytes upper-cased and cut as symbolOf does, padded
// with zeros to sixteen bytes.
struct SymbolKey {
  char bytes[16];
  bool operator==(const SymbolKey& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
};
static_assert(kOpNameLength < sizeof(SymbolKey::bytes));

SymbolKey keyOf(std::string_view name) {
  SymbolKey key{};
  const size_t n = std::min(name.size(), static_cast<size_t>(kOpNameLength));
  for (size_t i = 0; i < n; ++i) key.bytes[i] = upperAscii(name[i]);
  return key;
}

// findOperation walks the whole table; the symbols an application calls are
// few and called often, so each one's row is remembered after its first call,
// in a small open-addressed table keyed by the symbol's bytes (a call then
// builds no string and hashes sixteen bytes). A symbol the table has no room
// for is looked up in full every time; one that names no operation is never
// remembered.
constexpr size_t kKnownSlots = 256;  // a power of two, above the operations' names

struct KnownSymbol {
  SymbolKey key;
  const HostOperation* op = nullptr;  // null: the slot is empty
};

size_t slotOf(const SymbolKey& key) {
  uint64_t lo = 0;
  uint64_t hi = 0;
  std::memcpy(&lo, key.bytes, sizeof lo);
  std::memcpy(&hi, key.bytes + sizeof lo, sizeof hi);
  const uint64_t mixed = (lo ^ (hi * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL;
  return static_cast<size_t>(mixed >> 56) & (kKnownSlots - 1);
}

const HostOperation* lookupOperation(std::string_view name) {
  static KnownSymbol known[kKnownSlots];
  const SymbolKey key = keyOf(name);
  size_t slot = slotOf(key);
  for (size_t probe = 0; probe < kKnownSlots; ++probe, slot = (slot + 1) & (kKnownSlots - 1)) {
    KnownSymbol& entry = known[slot];
    if (entry.op == nullptr) {
      const HostOperation* op = findOperation(key.bytes);
      if (op != nullptr) entry = KnownSymbol{key, op};
      return op;
    }
    if (entry.key == key) return entry.op;
  }
  return findOperation(key.bytes);
}

const HostOperation* createOperation() {
  static const HostOperation* const op = findOperation("QDCREATE");
  return op;
}

// The current frame's result set to a value of type and one payload field;
// the same as assigning a fresh Value, without building one.
Value& freshResult(Type type) {
  Value& r = result();
  r.type = type;
  r.byRef = false;
  r.number = 0;
  r.logical = false;
  r.date = 0;
  r.text.clear();
  r.items.clear();
  return r;
}

}  // namespace

std::string symbolOf(std::string_view name) {
  return std::string(keyOf(name).bytes, std::min(name.size(), static_cast<size_t>(kOpNameLength)));
}

bool isOperation(std::string_view name) { return findOperation(symbolOf(name).c_str()) != nullptr; }

void undoGroupBegin(int handle) {
  if (Memo* memo = handleLookup(handle)) historyBegin(*memo, StepKind::kOther);
}

void undoGroupEnd(int handle) {
  if (Memo* memo = handleLookup(handle)) historyEnd(*memo);
}

Value call(std::string_view name, std::vector<Value> args) {
  const HostOperation* op = lookupOperation(name);
  if (op == nullptr) throw UnknownSymbol("unknown operation " + std::string(name));
  if (op == createOperation()) createWrapper(args);
  return runFrame(*op, std::move(args));
}

namespace runtime {

int callDepth() { return static_cast<int>(gFrames.size()); }

Value callOperation(const HostOperation& op, std::vector<Value> args) {
  return runFrame(op, std::move(args));
}

}  // namespace runtime

}  // namespace qadrel

using qadrel::argument;
using qadrel::Type;
using qadrel::Value;

int hostArgCount() {
  return qadrel::gFrames.empty() ? 0 : static_cast<int>(qadrel::gFrames.back().args.size());
}

unsigned hostArgType(int n) {
  const Value* v = argument(n);
  if (v == nullptr) return 0;
  unsigned ref = v->byRef ? unsigned{kHostByRef} : 0u;
  switch (v->type) {
    case Type::Nil: return ref;
    case Type::Character: return kHostCharacter | ref;
    case Type::Numeric: return kHostNumeric | ref;
    case Type::Logical: return kHostLogical | ref;
    case Type::Date: return kHostDate | ref;
    case Type::Array: return kHostArray | ref;
  }
  return 0;
}

int16_t hostArgInt(int n) {
  const Value* v = argument(n);
  return v != nullptr && v->type == Type::Numeric ? saturate<int16_t>(v->number) : 0;
}

int32_t hostArgLong(int n) {
  const Value* v = argument(n);
  return v != nullptr && v->type == Type::Numeric ? saturate<int32_t>(v->number) : 0;
}

const uint8_t* hostArgString(int n) {
  const Value* v = argument(n);
  if (v == nullptr || v->type != Type::Character) return nullptr;
  return reinterpret_cast<const uint8_t*>(v->text.data());
}

uint32_t hostArgLength(int n) {
  const Value* v = argument(n);
  if (v == nullptr || v->type != Type::Character) return 0;
  return static_cast<uint32_t>(v->text.size());
}

int hostArgLogical(int n) {
  const Value* v = argument(n);
  return v != nullptr && v->type == Type::Logical && v->logical ? 1 : 0;
}

void hostReturnInt(int16_t value) { qadrel::freshResult(Type::Numeric).number = value; }

void hostReturnLong(int32_t value) { qadrel::freshResult(Type::Numeric).number = value; }

void hostReturnLogical(int value) { qadrel::freshResult(Type::Logical).logical = value != 0; }

void hostReturnString(const char* text) {
  qadrel::freshResult(Type::Character).text.assign(text, std::strlen(text));
}

void hostReturnBytes(const void* bytes, size_t count) {
  qadrel::freshResult(Type::Character).text.assign(static_cast<const char*>(bytes), count);
}
