#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "toolkit/command_line.hpp"

namespace toolkit {

// The counterbore and center-drill programs keep their surface speeds in
// 20 rows, work material first and cutter material second:
// row = 4 * (material - 1) + cutter.
enum MaterialPosition { aluminium = 1, iron = 2, nickel = 3, copper = 4, titanium = 5 };
enum CutterPosition { high_speed_steel = 1, cobalt = 2, carbide = 3, micrograin = 4 };

constexpr int row_of(int material_position, int cutter_position) {
  return 4 * (material_position - 1) + cutter_position;
}

// The first row whose code, all upper or all lower case, equals the
// typed field (trailing blanks never matter); nullptr when none does.
template <class Row, std::size_t N>
const Row* find_code(const std::array<Row, N>& rows, std::string_view typed) {
  for (const Row& row : rows) {
    if (same_text(typed, row.upper) || same_text(typed, row.lower)) return &row;
  }
  return nullptr;
}

}  // namespace toolkit
