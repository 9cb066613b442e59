// How a host turns a number into the engine's integers.
#pragma once

#include <cmath>
#include <limits>

// x truncated toward zero and saturated to the range of Int; NaN gives 0.
template <typename Int>
Int saturate(double x) {
  constexpr double kLowest = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kHighest = static_cast<double>(std::numeric_limits<Int>::max());
  // Strictly inside one past either end, x truncated fits Int, and the
  // conversion truncates toward zero.
  if (x > kLowest - 1 && x < kHighest + 1) return static_cast<Int>(x);
  if (std::isnan(x)) return 0;
  return x < 0 ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
}
