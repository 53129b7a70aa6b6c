#pragma once

#include <string_view>

#include "toolkit/command_line.hpp"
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

// Recognises AL, CU, TI, FE or NI, all upper or all lower case, writes the
// code back in upper case and sets the material's surface speed. Anything
// else gets the eight help lines and is left as typed, speed unchanged.
// Returns whether the code was recognised.
bool resolve_material(ArgumentField<4>& code, float& surface_speed,
                      const MaterialSettings& settings, Report& report);

// The eight lines that list the valid material forms of `command_name`.
void write_material_help(Report& report, std::string_view command_name);

}  // namespace toolkit
