#include "running/hole_making.hpp"

#include <array>

#include "numbers/decimal_reading.hpp"
#include "numbers/fixed_decimals.hpp"
#include "running/units.hpp"

namespace cutdata {
namespace {

// From practice: a counterbore's pilot and flutes reach about three
// diameters (a screw's head is about one deep); a machine reamer's flutes
// and a plain drilling cut with a milling cutter or drill stop well short of
// ten. Each is far below the 25.4 times that millimetres typed as inches
// give, and well above any hole the tool makes in one pass.
struct ToolReach {
  std::string_view program;
  std::string_view tool;  // for the warning: "deeper than a reamer reaches"
  HoleMaking making;
};
constexpr std::array<ToolReach, 5> table{{
    // A countersink and a counterbore dwell to leave a clean face, a
    // reamer feeds out so as not to score the bore it has just made, the
    // others rapid out. The center drill's and the countersink's depths
    // come from their reports.
    {"pimsot", "center drill", {HoleCycle::drill, 0}},
    {"vorax", "countersink", {HoleCycle::dwell, 0}},
    {"ream", "reamer", {HoleCycle::feed_out, 8}},
    {"talven", "counterbore", {HoleCycle::dwell, 3}},
    {"hudmel", "cutter", {HoleCycle::drill, 10}},
}};

const ToolReach* row_of(const ProgramDescription& program) {
  // (Their first letters tell the programs apart: one whole compare a job.)
  const std::string_view name = program.name;
  for (const ToolReach& row : table) {
    if (!name.empty() && row.program[0] == name[0] && row.program == name) return &row;
  }
  return nullptr;
}

}  // namespace

std::optional<HoleMaking> hole_making(const ProgramDescription& program) {
  const ToolReach* row = row_of(program);
  if (!row) return std::nullopt;
  return row->making;
}

std::optional<std::string> depth_beyond_reach(const JobOutcome& outcome, const TypedLength& depth) {
  const ToolReach* row = row_of(*outcome.program);
  const ProgramDescription& program = *outcome.program;
  if (!row || row->making.reach_in_diameters == 0 ||
      meaning_figure(program, FigureMeaning::depth_to_cut) < program.figures.size()) {
    return std::nullopt;
  }
  const HoleMaking* making = &row->making;
  const std::size_t at = meaning_figure(program, FigureMeaning::tool_diameter);
  if (at >= outcome.program->figures.size() || !outcome.figures[at].shown) return std::nullopt;
  const std::string_view diameter = outcome.figures[at].view();
  const double diameter_inches = nearest_float(diameter);
  if (!(diameter_inches > 0.0)) return std::nullopt;
  const double ratio = static_cast<double>(depth.inches) / diameter_inches;
  if (ratio <= making->reach_in_diameters) return std::nullopt;
  const std::string unit = depth.millimetres ? " mm" : " in";
  const std::string shown_diameter =
      depth.millimetres ? std::string(metric_figure(diameter, "in").text.view()) + " mm"
                        : std::string(diameter) + " in";
  std::string text = "the depth " + depth.typed + unit + " is " + fixed_decimals(ratio, 1) +
                     " times the " + shown_diameter + " diameter, deeper than a " +
                     std::string(row->tool) + " reaches (" +
                     std::to_string(making->reach_in_diameters) + " diameters)";
  if (!depth.millimetres) {
    text += ": " + depth.typed + " mm meant? That is " +
            fixed_decimals(static_cast<double>(depth.inches) / 25.4, 4) + " in, or --units mm";
  }
  return text;
}

}  // namespace cutdata
