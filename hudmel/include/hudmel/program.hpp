#pragma once

// HUDMEL under the names every program shares, and its description for the
// front ends.

#include <array>
#include <optional>
#include <string_view>

#include "hudmel/hudmel.hpp"
#include "toolkit/program_description.hpp"

namespace hudmel {

namespace described {
using toolkit::FigureMeaning;
using toolkit::FigureRole;
using toolkit::WordUse;
inline constexpr std::array<toolkit::ArgumentDescription, 4> arguments{{
    {"diameter", WordUse::number, "Cutter diameter", "inches", false, "", 0.01, 6.0, "DIA", "", ""},
    {"teeth", WordUse::number, "Teeth", "flutes", false, "", 1.0, 12.0, "TEETH", "", ""},
    {"sfm", WordUse::number, "Surface speed", "SFM", false, "", 10.0, 2000.0, "SFM", "", ""},
    {"ipt", WordUse::number, "Chip load", "IPT", false, "", 0.0001, 0.05, "IPT",
     "inches per tooth", ""},
}};
// The couplets go in any order; this is the one a front end writes.
inline constexpr std::array<std::string_view, 1> forms{"diameter teeth sfm ipt"};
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
    {"flutes", "Teeth", "", fields::teeth, false, FigureRole::echo, FigureMeaning::count},
}};
}  // namespace described

// The program holds no ceiling; a front end passes one to calculate only
// when a machine's ceiling was given at run time, else no_ceiling.
struct Program
    : toolkit::ProgramRoles<SpeedFeedJob, SpeedFeedData, read_speed_feed_job,
                            compute_speed_and_feed, feed_at_speed,
                            write_speed_feed_report, exit_status_of> {
  static constexpr toolkit::ProgramDescription description{
      "hudmel", "General milling", false, described::arguments, described::forms,
      described::figures};
};

}  // namespace hudmel
