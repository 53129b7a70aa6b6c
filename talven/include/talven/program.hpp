#pragma once

// TALVEN under the names every program shares, and its description for the
// front ends.

#include <array>
#include <optional>
#include <string_view>

#include "talven/talven.hpp"
#include "toolkit/program_description.hpp"

namespace talven {

namespace described {
using toolkit::FigureMeaning;
using toolkit::FigureRole;
using toolkit::WordUse;
inline constexpr std::array<toolkit::ArgumentDescription, 4> arguments{{
    {"material", WordUse::work_material, "Work material", "", true, "AL", 0, 0, "", "",
     "Aluminium (assumed)"},
    {"diameter", WordUse::number, "Diameter", "inches", false, "", 0.06, 2.0, "", "", ""},
    {"cutter", WordUse::cutter_material, "Cutter material", "", true, "", 0, 0, "", "",
     "Usual for the material"},
    {"flutes", WordUse::flute_digit, "Flutes", "flutes", true, "2", 1.0, 9.0, "",
     "2 when left empty, or the usual count with the usual cutter", ""},
}};
inline constexpr std::array<std::string_view, 3> forms{
    "diameter", "material diameter", "material diameter flutes cutter"};
inline constexpr std::array<toolkit::FigureDescription, 6> figures{{
    {"rpm", "Spindle speed", "rpm", fields::rpm, false,
     FigureRole::speed, FigureMeaning::spindle_speed},
    {"ipm", "Feed", "ipm", fields::ipm, false, FigureRole::feed, FigureMeaning::table_feed},
    {"sfm", "Surface speed", "SFM", fields::surface_speed, false,
     FigureRole::cutting_data, FigureMeaning::surface_speed},
    {"chip_load", "Chip load", "IPT", fields::chip_load, false,
     FigureRole::cutting_data, FigureMeaning::chip_load},
    {"diameter", "Diameter", "in", fields::diameter, false,
     FigureRole::echo, FigureMeaning::tool_diameter},
    {"flutes", "Flutes", "", fields::flutes, false, FigureRole::echo, FigureMeaning::count},
}};
}  // namespace described

struct Program
    : toolkit::ProgramRoles<CounterboreJob, CounterboreData, read_counterbore_job,
                            compute_cutting_data, feed_at_speed,
                            write_cutting_report, exit_status_of> {
  static constexpr toolkit::ProgramDescription description{
      "talven", "Counterbore", true, described::arguments, described::forms, described::figures};
};

}  // namespace talven
