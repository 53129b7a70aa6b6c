#include "cutdata/ceiling.hpp"

#include <cstdlib>

#include "decimal_reading.hpp"

namespace cutdata {

std::optional<Ceiling> read_ceiling(std::string_view typed) {
  const std::size_t point = typed.find('.');
  const std::string_view whole = typed.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : typed.substr(point + 1);
  const auto digits = [](std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(whole) || !digits(fraction) || whole.size() + fraction.size() == 0) {
    return std::nullopt;
  }
  // The same value written the shortest way: the range is checked on these
  // digits exactly, never on a rounded number.
  const std::string_view units = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  if (units.empty()) return std::nullopt;  // below 1
  if (units.size() > highest_ceiling.size() ||
      (units.size() == highest_ceiling.size() && (units > highest_ceiling || !fraction.empty()))) {
    return std::nullopt;
  }
  Ceiling ceiling;
  ceiling.text = units;
  if (!fraction.empty()) {
    ceiling.text += '.';
    ceiling.text += fraction;
  }
  // Rounded once, to the nearest float, as the compiler rounds the build's
  // own ceiling.
  ceiling.rpm = nearest_float(ceiling.text);
  return ceiling;
}

}  // namespace cutdata
