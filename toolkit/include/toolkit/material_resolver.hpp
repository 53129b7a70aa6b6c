#pragma once

#include <string_view>

#include "toolkit/command_line.hpp"
#include "toolkit/materials.hpp"
#include "toolkit/report_writer.hpp"

namespace toolkit {

// What differs between the programs that take an optional work material:
// the name in the help lines and the surface speeds (SFM) they assume.
// Aluminium keeps whatever speed the caller set before resolving.
struct MaterialSettings {
  std::string_view command_name;
  float copper_speed;
  float titanium_speed;
  float iron_speed;
  float nickel_speed;
};

// The speed a program's settings give a material; aluminium's is the
// caller's own.
float surface_speed_of(WorkMaterial material, float aluminium_speed,
                       const MaterialSettings& settings);

// Recognises AL, CU, TI, FE or NI, all upper or all lower case, writes the
// code back in upper case and sets the material's surface speed, and gives
// the material. Anything else is left as typed, speed unchanged: the
// caller's report then writes the eight help lines (write_material_help)
// before anything else.
const WorkMaterialCode* resolve_material(ArgumentField<4>& code, float& surface_speed,
                                         const MaterialSettings& settings);

// The eight lines that list the valid material forms of `command_name`.
void write_material_help(Report& report, std::string_view command_name);

}  // namespace toolkit
