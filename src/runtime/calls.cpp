// Calls by symbol: the stack of host-call frames, the argument and result
// services the engine reads and writes, and the host-side wrappers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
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

// The call in progress: its arguments (the caller's, numbered from 1 by the
// services) and where its result goes. Each call keeps the frame it
// interrupts on its own stack and puts it back when it ends, however it ends;
// outside every call the frame has no arguments and a result nobody reads.
struct CallFrame {
  const Value* args;  // the first argument
  size_t count;       // number of arguments
  Value* result;      // NIL until the operation sets one
  int depth;          // calls in progress, this one included
};

Value gNoResult;
CallFrame gFrame{nullptr, 0, &gNoResult, 0};

const Value* argument(int n) {
  const size_t index = static_cast<size_t>(n) - 1;  // n < 1 wraps past every count
  return index < gFrame.count ? &gFrame.args[index] : nullptr;
}

// The QDCREATE wrapper: an application passes seven or eight arguments and
// the wrapper adds the current colour setting as the ninth.
void createWrapper(std::vector<Value>& args) {
  if (args.size() >= 9) return;
  args.resize(8);
  args.push_back(Value::character(colourSetting()));
}

struct FrameRestore {
  CallFrame outer;
  ~FrameRestore() { gFrame = outer; }
};

Value runFrame(const HostOperation& op, const std::vector<Value>& args) {
  Value out;
  const FrameRestore restore{gFrame};
  gFrame = CallFrame{args.data(), args.size(), &out, restore.outer.depth + 1};
  runOperation(op);
  return out;
}

// A symbol as a key: its bytes upper-cased and cut as symbolOf does, padded
// with zeros to sixteen bytes.
struct SymbolKey {
  char bytes[16];
  bool operator==(const SymbolKey& other) const { return std::memcmp(bytes, other.bytes, sizeof bytes) == 0; }
};
static_assert(kOpNameLength < sizeof(SymbolKey::bytes));

constexpr uint64_t kEachByte = 0x0101010101010101ULL;

// The first n (at most 8) bytes at p, in a word's low bytes in memory order;
// the rest are 0. Reads no byte past p + n.
inline __attribute__((always_inline)) uint64_t loadBytes(const char* p, size_t n) {
  if (n >= 4) {
    uint32_t first = 0;
    uint32_t last = 0;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - sizeof last, sizeof last);
    return first | static_cast<uint64_t>(last) << (8 * (n - sizeof last));  // the overlap is the same bytes
  }
  if (n == 0) return 0;
  const auto byte = [p](size_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i); };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

// Each byte of word from a to z made A to Z; every other byte kept.
uint64_t upperAsciiBytes(uint64_t word) {
  const uint64_t low = word & (0x7F * kEachByte);
  const uint64_t fromA = low + (0x80 - 'a') * kEachByte;      // top bit set where low >= 'a'
  const uint64_t pastZ = low + (0x80 - 'z' - 1) * kEachByte;  // top bit set where low > 'z'
  const uint64_t lower = fromA & ~pastZ & ~word & (0x80 * kEachByte);
  return word ^ (lower >> 2);  // 0x80 >> 2 is the case bit 0x20
}

inline __attribute__((always_inline)) SymbolKey keyOf(std::string_view name) {
  const size_t n = std::min(name.size(), static_cast<size_t>(kOpNameLength));
  const char* p = name.data();
  uint64_t lo = 0;
  uint64_t hi = 0;
  if (n > 8) {
    std::memcpy(&lo, p, sizeof lo);
    hi = upperAsciiBytes(loadBytes(p + 8, n - 8));
  } else {
    lo = loadBytes(p, n);
  }
  lo = upperAsciiBytes(lo);
  SymbolKey key;
  std::memcpy(key.bytes, &lo, sizeof lo);
  std::memcpy(key.bytes + sizeof lo, &hi, sizeof hi);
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
  Value& r = *gFrame.result;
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
  return runFrame(*op, args);
}

namespace runtime {

int callDepth() { return gFrame.depth; }

Value callOperation(const HostOperation& op, std::vector<Value> args) { return runFrame(op, args); }

}  // namespace runtime

}  // namespace qadrel

using qadrel::argument;
using qadrel::Type;
using qadrel::Value;

int hostArgCount() { return static_cast<int>(qadrel::gFrame.count); }

unsigned hostArgType(int n) {
  // Indexed by Type, whose order is Nil, Character, Numeric, Logical, Date, Array.
  static_assert(static_cast<int>(Type::Array) == 5 && static_cast<int>(Type::Character) == 1);
  static constexpr unsigned kTypeBits[] = {0,         kHostCharacter, kHostNumeric, kHostLogical,
                                           kHostDate, kHostArray};
  const Value* v = argument(n);
  if (v == nullptr) return 0;
  const auto type = static_cast<size_t>(v->type);
  if (type >= std::size(kTypeBits)) return 0;
  return kTypeBits[type] | (v->byRef ? unsigned{kHostByRef} : 0u);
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
