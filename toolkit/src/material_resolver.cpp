#include "toolkit/material_resolver.hpp"

namespace toolkit {
namespace {

constexpr auto not_supported = line(blanks(2), text());
constexpr auto help_line = line(blanks(1), text(), text());
constexpr auto diameter_note = line(blanks(1), text());

}  // namespace

float surface_speed_of(WorkMaterial material, float aluminium_speed,
                       const MaterialSettings& settings) {
  switch (material) {
    case WorkMaterial::copper: return settings.copper_speed;
    case WorkMaterial::titanium: return settings.titanium_speed;
    case WorkMaterial::iron: return settings.iron_speed;
    case WorkMaterial::nickel: return settings.nickel_speed;
    case WorkMaterial::aluminium: break;
  }
  return aluminium_speed;
}

const WorkMaterialCode* resolve_material(ArgumentField<4>& code, float& surface_speed,
                                         const MaterialSettings& settings) {
  const WorkMaterialCode* material = find_work_material(code.view());
  if (!material) return nullptr;
  code.assign(material->upper);
  surface_speed = surface_speed_of(material->material, surface_speed, settings);
  return material;
}

// The list runs AL, FE, NI, TI, CU, as it always has.
void write_material_help(Report& report, std::string_view command_name) {
  write_report<not_supported>(report, "Argument specified is not supported.");
  write_report<help_line>(report, "In a command with 2 optional ",
                          "parameters, valid input is as follows:");
  for (std::string_view material : {" AL n", " FE n", " NI n", " TI n", " CU n"}) {
    write_report<help_line>(report, command_name, material);
  }
  write_report<diameter_note>(report, "'n' represents a Diameter value.");
}

}  // namespace toolkit
