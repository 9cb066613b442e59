// How a host turns a number into the engine's integers.
#pragma once

#include <cmath>
#include <limits>

// x truncated toward zero and saturated to the range of Int; NaN gives 0.
template <typename Int>
Int saturate(double x) {
  if (std::isnan(x)) return 0;
  double t = std::trunc(x);
  if (t <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (t >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(t);
}
