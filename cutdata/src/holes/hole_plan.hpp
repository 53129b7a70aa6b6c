#pragma once

// A hole as the machinist names it (KIND SIZE [MATERIAL]) made into its
// steps in order: spot, drill, then the counterbore, countersink, reamer or
// tap. A step that one of the programs covers carries that program's words
// (run by the front end exactly as `cutdata PROGRAM WORDS`, with its own
// depth as --depth where its report gives none); a twist drill or a tap has
// no program here and gets its speed and feed only from the user's own
// figures (--drill-sfm and --drill-ipr, --tap-rpm), never from a default.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "holes/hole_sizes.hpp"
#include "reading/hole_description.hpp"
#include "running/units.hpp"

namespace cutdata {

std::string_view hole_kind_name(HoleKind kind);
// The kinds' names in hole_kinds' order, `between` between them.
std::string hole_kind_names(std::string_view between);

enum class Operation { spot, drill, counterbore, countersink, ream, tap };
std::string_view operation_name(Operation operation);

struct HoleRequest {
  std::string_view kind, size;
  std::optional<std::string_view> material;  // the programs' word, as typed
  Units units = Units::inches;
  Fit fit = Fit::normal;
  std::string_view thread_percent = "75";
  std::optional<std::string_view> depth;  // the hole's, in the job's units
  std::optional<std::string_view> drill_sfm, drill_ipr, tap_rpm;
  float ceiling_rpm = 0;     // the machine's (build, --max-rpm or profile)
  std::string_view ceiling_text;
};

// A size the plan chose, with the data row it came from.
struct ChosenSize {
  std::string_view what;  // "clearance_drill", "counterbore", "tap_drill", ...
  std::string name;       // the tool's name, "9/32", "#7", "6.8 mm"; or empty
  std::string value;      // in the job's units
  std::string_view source;
};

struct HoleStep {
  Operation operation;
  std::string tool;      // "9/32 drill", "1/4-20 tap"
  std::string diameter;  // in the job's units
  // To cut to, in the job's units; empty where the program's report gives it.
  std::string depth;
  std::string_view program;        // empty for a twist drill or a tap
  std::vector<std::string> words;  // the program's, its name first
  // A drill's or a tap's figures, from the user's: empty when not given.
  std::string rpm, feed;
  std::string pitch;  // a tap's, in the job's units
  double rpm_value = 0, feed_value = 0, pitch_value = 0;
  bool peck = false;  // a drill deeper than peck_ratio diameters
  // Why the figures are not to be cut from (a speed over the ceiling).
  std::vector<std::string> flags;
  std::vector<std::string> notes;
};

// A drill deeper than this many of its diameters is pecked (G83).
inline constexpr double peck_ratio = 3.0;

struct HolePlan {
  HoleKind kind = HoleKind::spot;
  std::string size;           // as typed
  std::string thread_percent; // a tap's: the asked percentage
  std::string real_percent;   // a tap's: what its drill gives
  std::string hole_depth;     // in the job's units
  bool depth_given = false;
  std::vector<ChosenSize> sizes;
  std::vector<HoleStep> steps;
  std::string refusal;  // when not empty: no plan, this says why and what is covered
};

HolePlan plan_hole(const HoleRequest& request);

}  // namespace cutdata
