#pragma once

// REAM under the names every program shares, and its description for the
// front ends.

#include <array>
#include <optional>
#include <string_view>

#include "ream/ream.hpp"
#include "toolkit/program_description.hpp"

namespace ream {

namespace described {
using toolkit::FigureMeaning;
using toolkit::FigureRole;
using toolkit::WordUse;
inline constexpr std::array<toolkit::ArgumentDescription, 3> arguments{{
    {"material", WordUse::work_material, "Work material", "", true, "AL", 0, 0, "", "",
     "Aluminium (assumed)"},
    {"diameter", WordUse::number, "Reamer diameter", "inches", false, "", 0.03, 2.0, "", "", ""},
    {"tool", WordUse::reamer_tool, "Tool material", "", true, "", 0, 0, "", "",
     "HSS (assumed)"},
}};
inline constexpr std::array<std::string_view, 3> forms{"diameter", "material diameter",
                                                       "material diameter tool"};
inline constexpr std::array<toolkit::FigureDescription, 5> figures{{
    {"rpm", "Spindle speed", "rpm", fields::rpm, false,
     FigureRole::speed, FigureMeaning::spindle_speed},
    {"ipm", "Feed", "ipm", fields::ipm, false, FigureRole::feed, FigureMeaning::table_feed},
    {"sfm", "Surface speed", "SFM", fields::surface_speed, false,
     FigureRole::cutting_data, FigureMeaning::surface_speed},
    {"chip_load", "Chip load", "IPR", fields::feed_per_revolution, false,
     FigureRole::cutting_data, FigureMeaning::chip_load},
    {"diameter", "Diameter", "in", fields::diameter, false,
     FigureRole::echo, FigureMeaning::tool_diameter},
}};
}  // namespace described

struct Program
    : toolkit::ProgramRoles<ReamerJob, ReamerData, read_reamer_job,
                            reamer_speed_and_feed, feed_at_speed,
                            write_reamer_report, exit_status_of> {
  static constexpr toolkit::ProgramDescription description{
      "ream", "Reamer", true, described::arguments, described::forms, described::figures};
};

}  // namespace ream
