/*
 * Turns surface speed and diameter into rpm, held at a ceiling.
 */
#include "toolkit/spindle_speed.hpp"

#include "toolkit/single_precision.hpp"

namespace toolkit {

SpindleSpeed spindle_speed(float surface_speed, float diameter, float ceiling) {
  const double quotient = static_cast<double>(surface_speed) * inches_per_foot /
                          (static_cast<double>(stored_pi) * diameter);
  // Judged on the unrounded quotient; reaching the ceiling exactly counts as held.
  const bool held = quotient >= ceiling;
  return {quotient, held ? ceiling : stored(quotient), held};
}

}  // namespace toolkit
