#include "cutdata/ceiling.hpp"

#include <cstdlib>

#include "numbers/decimal_reading.hpp"

namespace cutdata {

std::optional<Ceiling> read_ceiling(std::string_view typed) {
  const std::optional<PlainDecimal> decimal = read_plain_decimal(typed);
  if (!decimal || decimal->whole.empty()) return std::nullopt;  // below 1
  if (!decimal->at_most(highest_ceiling)) return std::nullopt;
  Ceiling ceiling;
  ceiling.text = decimal->shortest_text();
  // Rounded once, to the nearest float, as the compiler rounds the build's
  // own ceiling.
  ceiling.rpm = nearest_float(ceiling.text);
  return ceiling;
}

}  // namespace cutdata
