// Calls by symbol: the stack of host-call frames, the argument and result
// services the engine reads and writes, and the host-side wrappers.
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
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
  gFrames.push_back(CallFrame{std::move(args), Value{}});
  runOperation(op);
  Value out = std::move(gFrames.back().result);
  gFrames.pop_back();
  return out;
}

// findOperation walks the whole table; the symbols an application calls are
// few and called often, so each one's row is remembered after its first call.
const HostOperation* lookupOperation(const std::string& symbol) {
  static std::unordered_map<std::string, const HostOperation*> known;
  auto found = known.find(symbol);
  if (found != known.end()) return found->second;
  const HostOperation* op = findOperation(symbol.c_str());
  if (op != nullptr) known.emplace(symbol, op);
  return op;
}

}  // namespace

std::string symbolOf(std::string_view name) {
  std::string symbol(name.substr(0, kOpNameLength));
  for (char& c : symbol) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return symbol;
}

bool isOperation(std::string_view name) { return findOperation(symbolOf(name).c_str()) != nullptr; }

void undoGroupBegin(int handle) {
  if (Memo* memo = handleLookup(handle)) historyBegin(*memo, StepKind::kOther);
}

void undoGroupEnd(int handle) {
  if (Memo* memo = handleLookup(handle)) historyEnd(*memo);
}

Value call(std::string_view name, std::vector<Value> args) {
  std::string symbol = symbolOf(name);
  const HostOperation* op = lookupOperation(symbol);
  if (op == nullptr) throw UnknownSymbol("unknown operation " + std::string(name));
  if (symbol == "QDCREATE") createWrapper(args);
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

void hostReturnInt(int16_t value) { qadrel::result() = Value::numeric(value); }

void hostReturnLong(int32_t value) { qadrel::result() = Value::numeric(value); }

void hostReturnLogical(int value) { qadrel::result() = Value::boolean(value != 0); }

void hostReturnString(const char* text) {
  qadrel::result() = Value::character(std::string_view(text, std::strlen(text)));
}

void hostReturnBytes(const void* bytes, size_t count) {
  qadrel::result() = Value::character(std::string_view(static_cast<const char*>(bytes), count));
}
