#pragma once

// A spindle ceiling as a machine has one, read by one rule wherever it is
// given: cutdata's --max-rpm and CUTDATA_MAX_RPM, the page's setting (through
// the WebAssembly), and the build's SPINDLE_SPEED_LIMIT (cmake/ceiling_rule.cmake
// applies the same rule; tests/ceiling_cases.txt holds them to one table).

#include <optional>
#include <string>
#include <string_view>

namespace cutdata {

// From a slow manual mill's to the fastest spindles made for cutting; the
// programs' speed fields show nothing faster than 99,999 rpm in any case.
inline constexpr std::string_view lowest_ceiling = "1";
inline constexpr std::string_view highest_ceiling = "100000";

struct Ceiling {
  float rpm;         // as the programs hold speeds to it: the nearest float
  std::string text;  // as typed, without leading zeros or trailing zeros after the point
};

// Digits with at most one point (3000, 4500.5, 06000), from 1 to 100000;
// nullopt for anything else: a sign, an exponent, blanks, a unit, nothing.
std::optional<Ceiling> read_ceiling(std::string_view typed);

}  // namespace cutdata
