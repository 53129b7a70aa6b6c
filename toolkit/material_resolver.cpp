/*
 * Turns a four-character work-material code into its upper-case form and a surface speed by
 * looking it up in a fixed table. A match writes to both the code and the speed; a miss writes
 * only to the report, where the help lines are built from the definitions below and the caller's
 * command name.
 */
#include "toolkit/material_resolver.hpp"

#include <array>

namespace toolkit {
namespace {

enum class SpeedSource { caller, copper, titanium, iron, nickel };

// `typed` carries its trailing blanks because the whole field is compared, so a mixed-case "Al  "
// matches no row.
struct MaterialForm {
  std::string_view typed;
  std::string_view canonical;
  SpeedSource speed;
};

// Tested in this order; the first exact match of all four characters wins.
constexpr std::array<MaterialForm, 10> material_forms{{
    {"AL  ", "AL  ", SpeedSource::caller},
    {"al  ", "AL  ", SpeedSource::caller},
    {"CU  ", "CU  ", SpeedSource::copper},
    {"cu  ", "CU  ", SpeedSource::copper},
    {"TI  ", "TI  ", SpeedSource::titanium},
    {"ti  ", "TI  ", SpeedSource::titanium},
    {"FE  ", "FE  ", SpeedSource::iron},
    {"fe  ", "FE  ", SpeedSource::iron},
    {"NI  ", "NI  ", SpeedSource::nickel},
    {"ni  ", "NI  ", SpeedSource::nickel},
}};

// For `caller` the speed passed in comes straight back, so storing the result leaves an aluminium
// job's speed as it was.
float speed_for(SpeedSource source, float caller_speed, const MaterialSettings& s) {
  switch (source) {
    case SpeedSource::copper: return s.copper_speed;
    case SpeedSource::titanium: return s.titanium_speed;
    case SpeedSource::iron: return s.iron_speed;
    case SpeedSource::nickel: return s.nickel_speed;
    default: return caller_speed;
  }
}

// The control column takes the first blank: this line shows one blank before its text, the two
// below start at the left edge.
constexpr auto not_supported = line(blanks(2), text());
constexpr auto help_line = line(blanks(1), text(), text());
constexpr auto diameter_note = line(blanks(1), text());
static_assert(value_field_count(not_supported) == 1);
static_assert(value_field_count(help_line) == 2);
static_assert(value_field_count(diameter_note) == 1);

}  // namespace

bool resolve_material(ArgumentField<4>& code, float& surface_speed,
                      const MaterialSettings& settings, Report& report) {
  for (const MaterialForm& form : material_forms) {
    if (code.view() == form.typed) {
      code.assign(form.canonical);
      surface_speed = speed_for(form.speed, surface_speed, settings);
      return true;
    }
  }
  write_material_help(report, settings.command_name);
  return false;
}

void write_material_help(Report& report, std::string_view command_name) {
  write_report(report, not_supported, {"Argument specified is not supported."});
  write_report(report, help_line,
               {"In a command with 2 optional ", "parameters, valid input is as follows:"});
  // Each form begins with a blank because the two text fields adjoin; nothing else separates it
  // from the command name.
  for (std::string_view material : {" AL n", " FE n", " NI n", " TI n", " CU n"}) {
    write_report(report, help_line, {command_name, material});
  }
  write_report(report, diameter_note, {"'n' represents a Diameter value."});
}

}  // namespace toolkit
