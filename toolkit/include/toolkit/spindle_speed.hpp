#pragma once

#include <limits>

namespace toolkit {

// The circle constant as every speed formula stores it: 3.1416, not pi.
inline constexpr float stored_pi = 3.1416f;
inline constexpr float inches_per_foot = 12.0f;

// No ceiling: the general speed-and-feed program limits nothing.
inline constexpr float no_ceiling = std::numeric_limits<float>::infinity();

struct SpindleSpeed {
  double quotient;  // SFM * 12 / (pi * diameter), before any rounding
  float rpm;        // the quotient in single precision, or the ceiling
  bool held;        // the quotient reached the ceiling
};

// rpm = SFM * 12 / (3.1416 * diameter), held to `ceiling` when the
// unrounded quotient reaches it. The diameter is never zero here: each
// program turns a zero diameter away before asking.
SpindleSpeed spindle_speed(float surface_speed, float diameter, float ceiling);

}  // namespace toolkit
