/*
 * Looks a typed material code up and, when it is found, rewrites the caller's code and surface
 * speed in place; a second function writes the help lines for a code that was not found. The two
 * never call each other: a null result tells the caller to decide on the help.
 */
#include "toolkit/material_resolver.hpp"

namespace toolkit {
namespace {

constexpr auto not_supported = line(blanks(2), text());
constexpr auto help_line = line(blanks(1), text(), text());
constexpr auto material_line = line(blanks(1), text(), literal(" "), text(), literal(" n"));
constexpr auto diameter_note = line(blanks(1), text());

// The order the help has always listed them in, not the table order.
constexpr WorkMaterial help_order[] = {WorkMaterial::aluminium, WorkMaterial::iron,
                                       WorkMaterial::nickel, WorkMaterial::titanium,
                                       WorkMaterial::copper};

}  // namespace

const WorkMaterialCode* resolve_material(ArgumentField<4>& code, float& surface_speed,
                                         const MaterialSettings& settings) {
  const WorkMaterialCode* material = find_work_material(code.view());
  // Returns before either output is touched, so the caller's code and speed stay as they were.
  if (!material) return nullptr;
  // The lookup ignores case, so a code typed in lower case is replaced here by its upper spelling.
  code.assign(material->upper);
  surface_speed = settings.surface_speeds[material->material];
  return material;
}

void write_material_help(Report& report, std::string_view command_name) {
  write_report<not_supported>(report, "Argument specified is not supported.");
  write_report<help_line>(report, "In a command with 2 optional ",
                          "parameters, valid input is as follows:");
  for (WorkMaterial material : help_order) {
    write_report<material_line>(report, command_name, code_of(material).upper);
  }
  write_report<diameter_note>(report, "'n' represents a Diameter value.");
}

}  // namespace toolkit
