#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace toolkit {

// The work and cutter materials every program and front end knows. Each
// enumerator is its material's position in the registry below, and every
// per-material table (toolkit/material_table.hpp) has one row for each, so
// a material added here fails to compile until every table has its row.
//
// A new material: its enumerator and row here; then the build names each
// table that lacks its row; then ctest (tests/material_lists_test.cpp)
// names each usage text, help list, manual page, README paragraph and
// golden file that does not show it yet.

enum class WorkMaterial { aluminium, iron, nickel, copper, titanium };

enum class CutterMaterial { high_speed_steel, cobalt, carbide, micrograin };

struct WorkMaterialCode {
  WorkMaterial material;
  std::string_view upper;  // as the reports print it
  std::string_view lower;  // the only other form accepted
  std::string_view name;
  // What a job that names the work material alone is cut or drilled with.
  CutterMaterial usual_cutter;
  // Its number where only numbers can name it (G-code, the O-words): part
  // of the interface, fixed for good; a new material takes a new one.
  int number;
};

struct CutterMaterialCode {
  CutterMaterial material;
  std::string_view upper;  // as the reports print it
  std::string_view lower;
  std::string_view name;
  std::string_view reamer_upper;  // the reamer program's own codes
  std::string_view reamer_lower;
  int number;  // as a work material's: fixed for good
};

// In table order (work material first, cutter material second). The texts
// that list codes keep their own orders; a test holds them to this list.
inline constexpr auto work_materials = std::to_array<WorkMaterialCode>({
    {WorkMaterial::aluminium, "AL", "al", "aluminium", CutterMaterial::high_speed_steel, 1},
    {WorkMaterial::iron, "FE", "fe", "iron and steel", CutterMaterial::carbide, 2},
    {WorkMaterial::nickel, "NI", "ni", "nickel alloys", CutterMaterial::micrograin, 3},
    {WorkMaterial::copper, "CU", "cu", "copper alloys", CutterMaterial::high_speed_steel, 4},
    {WorkMaterial::titanium, "TI", "ti", "titanium", CutterMaterial::cobalt, 5},
});

inline constexpr auto cutter_materials = std::to_array<CutterMaterialCode>({
    {CutterMaterial::high_speed_steel, "HSS", "hss", "high-speed steel", "HSS", "hss", 1},
    {CutterMaterial::cobalt, "COB", "cob", "cobalt high-speed steel", "COB", "cob", 2},
    {CutterMaterial::carbide, "CRB", "crb", "carbide", "CRB", "crb", 3},
    {CutterMaterial::micrograin, "MCR", "mcr", "micrograin carbide", "MCB", "mcb", 4},
});

inline constexpr std::size_t work_material_count = work_materials.size();
inline constexpr std::size_t cutter_material_count = cutter_materials.size();

constexpr std::size_t position_of(WorkMaterial material) {
  return static_cast<std::size_t>(material);
}
constexpr std::size_t position_of(CutterMaterial material) {
  return static_cast<std::size_t>(material);
}

namespace detail {
template <class Codes>
constexpr bool in_enum_order(const Codes& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (position_of(codes[i].material) != i) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::in_enum_order(work_materials),
              "work_materials must list each WorkMaterial once, in the enum's order");
static_assert(detail::in_enum_order(cutter_materials),
              "cutter_materials must list each CutterMaterial once, in the enum's order");

namespace detail {
template <class Codes>
constexpr bool numbers_unique(const Codes& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i].number <= 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (codes[j].number == codes[i].number) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::numbers_unique(work_materials),
              "each work material needs a number of its own, above 0");
static_assert(detail::numbers_unique(cutter_materials),
              "each cutter material needs a number of its own, above 0");

constexpr const WorkMaterialCode& code_of(WorkMaterial material) {
  return work_materials[position_of(material)];
}
constexpr const CutterMaterialCode& code_of(CutterMaterial material) {
  return cutter_materials[position_of(material)];
}

// The one way a typed code is recognised: all upper or all lower case,
// compared as keywords are (trailing blanks never matter, so a field may be
// longer than the code); nullptr when it is none of the codes.
const WorkMaterialCode* find_work_material(std::string_view typed);
const CutterMaterialCode* find_cutter_material(std::string_view typed);
// The same for the reamer program's codes (MCB for micrograin carbide).
const CutterMaterialCode* find_reamer_tool(std::string_view typed);

}  // namespace toolkit
