// Per-material tables that must not compile. Built with MISUSE=0 as part of
// every build (the complete tables compile), and with each other value by a
// test that passes only when the compiler refuses it, naming the material.
// The rows are made from the registry, so a material added there needs no
// edit here.
#include <array>

#include "toolkit/material_table.hpp"

#ifndef MISUSE
#define MISUSE 0
#endif

namespace {

using namespace toolkit;

constexpr float value_of(WorkMaterial m) { return 1.0f + static_cast<float>(position_of(m)); }
constexpr float value_of(CutterMaterial c) { return 0.5f + static_cast<float>(position_of(c)); }

constexpr bool leaves_out(WorkMaterial m) { return MISUSE == 1 && m == WorkMaterial::titanium; }
constexpr bool leaves_out(CutterMaterial c) {
  return MISUSE == 3 && c == CutterMaterial::micrograin;
}
constexpr bool leaves_out(WorkMaterial m, CutterMaterial c) {
  return MISUSE == 4 && m == WorkMaterial::copper && c == CutterMaterial::carbide;
}

// Last material first: the table puts each row where it belongs.
constexpr auto speed_rows = [] {
  std::array<WorkMaterialRow<float>, work_material_count - (MISUSE == 1) + (MISUSE == 2)> rows{};
  std::size_t n = 0;
  for (std::size_t i = work_material_count; i-- > 0;) {
    const WorkMaterial m = work_materials[i].material;
    if (!leaves_out(m)) rows[n++] = {m, value_of(m)};
  }
  if (MISUSE == 2) rows[n++] = {WorkMaterial::iron, 9.0f};  // iron twice
  return rows;
}();

constexpr auto factor_rows = [] {
  std::array<CutterMaterialRow<float>, cutter_material_count - (MISUSE == 3)> rows{};
  std::size_t n = 0;
  for (const auto& c : cutter_materials) {
    if (!leaves_out(c.material)) rows[n++] = {c.material, value_of(c.material)};
  }
  return rows;
}();

constexpr auto pair_rows = [] {
  std::array<MaterialAndCutterRow<float>,
             work_material_count * cutter_material_count - (MISUSE == 4)>
      rows{};
  std::size_t n = 0;
  for (const auto& m : work_materials) {
    for (const auto& c : cutter_materials) {
      if (!leaves_out(m.material, c.material)) {
        rows[n++] = {m.material, c.material, value_of(m.material) * 10.0f + value_of(c.material)};
      }
    }
  }
  return rows;
}();

constexpr auto speeds = by_work_material<speed_rows>();
constexpr auto factors = by_cutter_material<factor_rows>();
constexpr auto pairs = by_material_and_cutter<pair_rows>();

#if MISUSE == 0
constexpr bool every_row_where_it_belongs() {
  for (const auto& m : work_materials) {
    if (speeds[m.material] != value_of(m.material)) return false;
    for (const auto& c : cutter_materials) {
      if (pairs.at(m.material, c.material) != value_of(m.material) * 10.0f + value_of(c.material))
        return false;
    }
  }
  for (const auto& c : cutter_materials) {
    if (factors[c.material] != value_of(c.material)) return false;
  }
  return true;
}
static_assert(every_row_where_it_belongs());
#endif

}  // namespace

float material_table_under_test() {
  return speeds[WorkMaterial::iron] + factors[CutterMaterial::cobalt] +
         pairs.at(WorkMaterial::nickel, CutterMaterial::micrograin);
}
