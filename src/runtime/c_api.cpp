// The C interface over the application API. A qadrel_value* is a
// qadrel::Value* under another name: the C type is never defined, so the
// pointer only travels between here and the caller. Nothing the C++ side
// throws reaches C: an unknown symbol is checked before the call, and
// exhausted memory ends the program, as it does everywhere in the runtime.
#include "qadrel/qadrel_c.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "qadrel/qadrel.h"

using qadrel::Type;
using qadrel::Value;

namespace {

constexpr int kExitOutOfMemory = 3;  // the runtime's status for an unrecoverable end

Value* valueOf(qadrel_value* value) { return reinterpret_cast<Value*>(value); }

const Value* valueOf(const qadrel_value* value) { return reinterpret_cast<const Value*>(value); }

const qadrel_value* asC(const Value* value) { return reinterpret_cast<const qadrel_value*>(value); }

// What the runtime does when memory runs out: report it and end the program.
[[noreturn]] void outOfMemory() {
  std::fflush(stdout);
  std::fputs("Out of memory\n", stderr);
  std::exit(kExitOutOfMemory);
}

// Runs work; anything it throws can only mean exhausted memory here.
template <typename Work>
auto guarded(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (...) {
    outOfMemory();
  }
}

// Builds a value with build and hands it to the caller.
template <typename Build>
qadrel_value* make(Build&& build) {
  return guarded([&] { return reinterpret_cast<qadrel_value*>(new Value(build())); });
}

// The values of count C arguments; a null entry reads as NIL.
std::vector<Value> valuesOf(qadrel_value* const* items, size_t count) {
  std::vector<Value> values;
  values.reserve(count);
  for (size_t i = 0; i < count; ++i) values.push_back(items[i] == nullptr ? Value{} : *valueOf(items[i]));
  return values;
}

qadrel_type typeOf(Type type) {
  switch (type) {
    case Type::Nil: return QADREL_NIL;
    case Type::Character: return QADREL_CHARACTER;
    case Type::Numeric: return QADREL_NUMERIC;
    case Type::Logical: return QADREL_LOGICAL;
    case Type::Date: return QADREL_DATE;
    case Type::Array: return QADREL_ARRAY;
  }
  return QADREL_NIL;
}

qadrel_cell cellOf(const qadrel::Cell& cell) {
  qadrel_cell out;
  out.ch = cell.ch;
  std::copy(cell.colour.begin(), cell.colour.end(), out.colour);
  return out;
}

}  // namespace

extern "C" {

qadrel_value* qadrel_nil(void) {
  return make([] { return Value::nil(); });
}

qadrel_value* qadrel_character(const char* bytes, size_t length) {
  return make(
      [=] { return Value::character(length == 0 ? std::string_view() : std::string_view(bytes, length)); });
}

qadrel_value* qadrel_numeric(double number) {
  return make([=] { return Value::numeric(number); });
}

qadrel_value* qadrel_logical(int truth) {
  return make([=] { return Value::boolean(truth != 0); });
}

qadrel_value* qadrel_date(int32_t day) {
  return make([=] { return Value::dateValue(day); });
}

qadrel_value* qadrel_array(qadrel_value* const* items, size_t count) {
  return make([=] { return Value::array(valuesOf(items, count)); });
}

qadrel_value* qadrel_copy(const qadrel_value* value) {
  return make([=] { return value == nullptr ? Value{} : *valueOf(value); });
}

void qadrel_free(qadrel_value* value) { delete valueOf(value); }

qadrel_type qadrel_type_of(const qadrel_value* value) {
  return value == nullptr ? QADREL_NIL : typeOf(valueOf(value)->type);
}

double qadrel_number(const qadrel_value* value) {
  return qadrel_type_of(value) == QADREL_NUMERIC ? valueOf(value)->number : 0;
}

int qadrel_truth(const qadrel_value* value) {
  return qadrel_type_of(value) == QADREL_LOGICAL && valueOf(value)->logical ? 1 : 0;
}

int32_t qadrel_day(const qadrel_value* value) {
  return qadrel_type_of(value) == QADREL_DATE ? valueOf(value)->date : 0;
}

const char* qadrel_bytes(const qadrel_value* value, size_t* length) {
  bool isText = qadrel_type_of(value) == QADREL_CHARACTER;
  if (length != nullptr) *length = isText ? valueOf(value)->text.size() : 0;
  return isText ? valueOf(value)->text.c_str() : "";
}

size_t qadrel_array_length(const qadrel_value* value) {
  return qadrel_type_of(value) == QADREL_ARRAY ? valueOf(value)->items.size() : 0;
}

const qadrel_value* qadrel_array_item(const qadrel_value* value, size_t index) {
  if (index >= qadrel_array_length(value)) return nullptr;
  return asC(&valueOf(value)->items[index]);
}

int qadrel_is_operation(const char* name) {
  return name != nullptr && guarded([=] { return qadrel::isOperation(name); }) ? 1 : 0;
}

qadrel_value* qadrel_call(const char* name, qadrel_value* const* args, size_t count) {
  if (name == nullptr || !qadrel_is_operation(name)) return nullptr;
  return make([=] { return qadrel::call(name, valuesOf(args, count)); });
}

void qadrel_set_error_handler(qadrel_error_handler handler, void* user_data) {
  if (handler == nullptr) {
    qadrel::setErrorHandler({});
    return;
  }
  guarded([=] {
    qadrel::setErrorHandler([handler, user_data](const qadrel::ErrorInfo& info) {
      qadrel_error error;
      error.operation = info.operation.c_str();
      error.sub_code = info.subCode;
      error.severity = info.severity;
      error.sub_system = info.subSystem.c_str();
      error.description = info.description.c_str();
      handler(&error, user_data);
    });
  });
}

int qadrel_screen_rows(void) { return qadrel::screenRows(); }

int qadrel_screen_cols(void) { return qadrel::screenCols(); }

void qadrel_set_screen_size(int rows, int cols) {
  guarded([=] { qadrel::setScreenSize(rows, cols); });
}

qadrel_cell qadrel_screen_cell(int row, int col) { return cellOf(qadrel::screenCell(row, col)); }

size_t qadrel_screen_row(int row, char* buffer, size_t size) {
  if (row < 0 || row >= qadrel::screenRows()) {
    if (size > 0) buffer[0] = '\0';
    return 0;
  }
  size_t width = static_cast<size_t>(qadrel::screenCols());
  if (size == 0) return width;
  size_t copied = std::min(width, size - 1);
  for (size_t col = 0; col < copied; ++col) {
    buffer[col] = static_cast<char>(qadrel::screenCell(row, static_cast<int>(col)).ch);
  }
  buffer[copied] = '\0';
  return width;
}

int qadrel_cursor_row(void) { return qadrel::cursorRow(); }

int qadrel_cursor_col(void) { return qadrel::cursorCol(); }

void qadrel_set_shift_state(unsigned flags) { qadrel::setShiftState(static_cast<uint8_t>(flags)); }

unsigned qadrel_shift_state(void) { return qadrel::shiftState(); }

}  // extern "C"
