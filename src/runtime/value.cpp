/*
 * Each factory starts from a default Value, sets the type tag and fills the one field belonging to
 * it. The other fields keep their defaults, so the tag tells which field counts.
 */
#include "qadrel/qadrel.h"

namespace qadrel {

Value Value::character(std::string_view bytes) {
  Value v;
  v.type = Type::Character;
  v.text.assign(bytes);
  return v;
}

Value Value::numeric(double n) {
  Value v;
  v.type = Type::Numeric;
  v.number = n;
  return v;
}

Value Value::boolean(bool b) {
  Value v;
  v.type = Type::Logical;
  v.logical = b;
  return v;
}

Value Value::dateValue(int32_t day) {
  Value v;
  v.type = Type::Date;
  v.date = day;
  return v;
}

Value Value::array(std::vector<Value> elements) {
  Value v;
  v.type = Type::Array;
  v.items = std::move(elements);
  return v;
}

}  // namespace qadrel
