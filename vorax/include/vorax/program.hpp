#pragma once

// VORAX under the names every program shares, and its description for the
// front ends.

#include <array>
#include <optional>
#include <string_view>

#include "toolkit/program_description.hpp"
#include "vorax/vorax.hpp"

namespace vorax {

namespace described {
using toolkit::FigureMeaning;
using toolkit::FigureRole;
using toolkit::WordUse;
inline constexpr std::array<toolkit::ArgumentDescription, 4> arguments{{
    {"material", WordUse::work_material, "Work material", "", true, "AL", 0, 0, "", "",
     "Aluminium (assumed)"},
    {"diameter", WordUse::number, "Diameter at the surface", "inches", false, "", 0.06, 2.0, "",
     "", ""},
    {"angle", WordUse::number, "Included angle", "degrees", true, "60", 60.0, 120.0, "",
     "60 when left empty", ""},
    {"tip", WordUse::number, "Tip radius", "inches", true, "0", 0.0, 0.25, "",
     "0, a sharp point, when left empty", ""},
}};
// The material is told from the diameter by its first character, so it may
// be left out of any of them.
inline constexpr std::array<std::string_view, 6> forms{
    "diameter",       "material diameter",       "diameter angle",
    "material diameter angle", "diameter angle tip", "material diameter angle tip"};
inline constexpr std::array<toolkit::FigureDescription, 8> figures{{
    {"rpm", "Spindle speed", "rpm", fields::rpm, false,
     FigureRole::speed, FigureMeaning::spindle_speed},
    {"ipm", "Feed", "ipm", fields::ipm, false, FigureRole::feed, FigureMeaning::table_feed},
    {"sfm", "Surface speed", "SFM", fields::surface_speed, false,
     FigureRole::cutting_data, FigureMeaning::surface_speed},
    {"chip_load", "Chip load", "IPR", fields::feed_per_revolution, false,
     FigureRole::cutting_data, FigureMeaning::chip_load},
    {"diameter", "Diameter", "in", fields::diameter, false,
     FigureRole::echo, FigureMeaning::tool_diameter},
    {"feed_depth", "Feed depth", "in", fields::feed_depth, false,
     FigureRole::result, FigureMeaning::depth_to_cut},
    {"included_angle", "Included angle", "degrees", fields::included_angle, false,
     FigureRole::echo, FigureMeaning::angle},
    {"tip_radius", "Tip radius", "in", fields::tip_radius, false,
     FigureRole::echo, FigureMeaning::length},
}};
}  // namespace described

struct Program
    : toolkit::ProgramRoles<CountersinkJob, CountersinkData, read_countersink_job,
                            countersink_speed_and_feed, feed_at_speed,
                            write_countersink_report, exit_status_of> {
  static constexpr toolkit::ProgramDescription description{
      "vorax", "Countersink", true, described::arguments, described::forms, described::figures};
};

}  // namespace vorax
