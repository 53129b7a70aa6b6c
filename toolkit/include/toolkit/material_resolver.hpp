#pragma once

#include <string_view>

#include "toolkit/command_line.hpp"
#include "toolkit/material_table.hpp"
#include "toolkit/materials.hpp"
#include "toolkit/report_writer.hpp"

namespace toolkit {

// What differs between the programs that take an optional work material:
// the name in the help lines and the surface speed (SFM) of each material.
// Aluminium's speed is also the one a program assumes before, or without,
// a recognised material.
struct MaterialSettings {
  std::string_view command_name;
  WorkMaterialTable<float> surface_speeds;
};

// Recognises a registered work-material code, all upper or all lower
// case, writes the code back in upper case and sets the material's surface
// speed, and gives the material. Anything else is left as typed, speed
// unchanged: the caller's report then writes the help lines
// (write_material_help) before anything else.
const WorkMaterialCode* resolve_material(ArgumentField<4>& code, float& surface_speed,
                                         const MaterialSettings& settings);

// The lines that list the valid material forms of `command_name`, one
// for each registered work material.
void write_material_help(Report& report, std::string_view command_name);

}  // namespace toolkit
