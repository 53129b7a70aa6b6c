#pragma once

#include <array>
#include <string_view>

namespace toolkit {

// Work materials, by their position in the counterbore and center-drill
// tables (work material first, cutter material second).
enum class WorkMaterial { aluminium = 1, iron = 2, nickel = 3, copper = 4, titanium = 5 };

// Cutter (tool) materials, by their position in those tables.
enum class CutterMaterial { high_speed_steel = 1, cobalt = 2, carbide = 3, micrograin = 4 };

struct WorkMaterialCode {
  WorkMaterial material;
  std::string_view upper;  // as the reports print it
  std::string_view lower;  // the only other form accepted
  std::string_view name;
  // What a job that names the work material alone is cut or drilled with.
  CutterMaterial usual_cutter;
};

struct CutterMaterialCode {
  CutterMaterial material;
  std::string_view upper;  // as the reports print it
  std::string_view lower;
  std::string_view name;
  std::string_view reamer_upper;  // the reamer program's own codes
  std::string_view reamer_lower;
};

// In table order. The texts that list codes keep their own orders.
inline constexpr std::array<WorkMaterialCode, 5> work_materials{{
    {WorkMaterial::aluminium, "AL", "al", "aluminium", CutterMaterial::high_speed_steel},
    {WorkMaterial::iron, "FE", "fe", "iron and steel", CutterMaterial::carbide},
    {WorkMaterial::nickel, "NI", "ni", "nickel alloys", CutterMaterial::micrograin},
    {WorkMaterial::copper, "CU", "cu", "copper alloys", CutterMaterial::high_speed_steel},
    {WorkMaterial::titanium, "TI", "ti", "titanium", CutterMaterial::cobalt},
}};

inline constexpr std::array<CutterMaterialCode, 4> cutter_materials{{
    {CutterMaterial::high_speed_steel, "HSS", "hss", "high-speed steel", "HSS", "hss"},
    {CutterMaterial::cobalt, "COB", "cob", "cobalt high-speed steel", "COB", "cob"},
    {CutterMaterial::carbide, "CRB", "crb", "carbide", "CRB", "crb"},
    {CutterMaterial::micrograin, "MCR", "mcr", "micrograin carbide", "MCB", "mcb"},
}};

// The row of a 20-row table: 4 * (work material - 1) + cutter material.
// Typed positions, so the two cannot be swapped.
constexpr int table_entry(WorkMaterial work, CutterMaterial cutter) {
  return 4 * (static_cast<int>(work) - 1) + static_cast<int>(cutter);
}

constexpr const WorkMaterialCode& code_of(WorkMaterial material) {
  return work_materials[static_cast<int>(material) - 1];
}
constexpr const CutterMaterialCode& code_of(CutterMaterial material) {
  return cutter_materials[static_cast<int>(material) - 1];
}

// The one way a typed code is recognised: all upper or all lower case,
// compared as keywords are (trailing blanks never matter, so a field may be
// longer than the code); nullptr when it is none of the codes.
const WorkMaterialCode* find_work_material(std::string_view typed);
const CutterMaterialCode* find_cutter_material(std::string_view typed);
// The same for the reamer program's codes (MCB for micrograin carbide).
const CutterMaterialCode* find_reamer_tool(std::string_view typed);

}  // namespace toolkit
