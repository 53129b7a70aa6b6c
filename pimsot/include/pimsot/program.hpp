#pragma once

// PIMSOT under the names every program shares, and its description for the
// front ends.

#include <array>
#include <optional>
#include <string_view>

#include "pimsot/pimsot.hpp"
#include "toolkit/program_description.hpp"

namespace pimsot {

namespace described {
using toolkit::FigureMeaning;
using toolkit::FigureRole;
using toolkit::WordUse;
inline constexpr std::array<toolkit::ArgumentDescription, 2> arguments{{
    {"material", WordUse::work_material, "Work material", "", true, "AL", 0, 0, "", "",
     "Aluminium (assumed)"},
    {"diameter", WordUse::number, "Tool diameter", "inches", false, "", 0.03, 1.5, "",
     "the hole's drill", ""},
}};
inline constexpr std::array<std::string_view, 2> forms{"diameter", "material diameter"};
inline constexpr std::array<toolkit::FigureDescription, 7> figures{{
    {"rpm", "Spindle speed", "rpm", fields::rpm, false,
     FigureRole::speed, FigureMeaning::spindle_speed},
    {"ipm", "Feed", "ipm", fields::ipm, false, FigureRole::feed, FigureMeaning::table_feed},
    {"sfm", "Surface speed", "SFM", fields::surface_speed, false,
     FigureRole::cutting_data, FigureMeaning::surface_speed},
    {"chip_load", "Chip load", "IPR", fields::chip_load, false,
     FigureRole::cutting_data, FigureMeaning::chip_load},
    {"diameter", "Diameter", "in", fields::diameter, false,
     FigureRole::echo, FigureMeaning::tool_diameter},
    {"center_drill", "Center drill", "", {0, 0}, true,
     FigureRole::result, FigureMeaning::tool_name},
    {"depth", "Depth", "in", fields::depth, false, FigureRole::result, FigureMeaning::depth_to_cut},
}};
}  // namespace described

struct Program
    : toolkit::ProgramRoles<CenterDrillJob, CenterDrillData, read_center_drill_job,
                            compute_center_drill, feed_at_speed,
                            write_center_drill_report, exit_status_of> {
  static constexpr toolkit::ProgramDescription description{
      "pimsot", "Center drill", true, described::arguments, described::forms,
      described::figures};
};

}  // namespace pimsot
