#pragma once

// What each program's tool does in a hole: the cycle it cuts with and how
// deep its tool reaches, so that a depth typed in the wrong unit is caught
// before it reaches a machine. The depth to cut to is the record's figure
// that means one (FigureMeaning::depth_to_cut), else the one typed.

#include <optional>
#include <string>
#include <string_view>

#include "running/jobs.hpp"

namespace cutdata {

enum class HoleCycle {
  drill,     // feed to depth, rapid out (G81)
  dwell,     // feed to depth, dwell, rapid out (G82)
  feed_out,  // feed to depth, feed out (G85)
};

struct HoleMaking {
  HoleCycle cycle;
  // The deepest hole the tool makes, in diameters, for a given depth; 0
  // when its report gives the depth.
  int reach_in_diameters;
};

// nullopt for a program the table does not know (then: no cycle).
std::optional<HoleMaking> hole_making(const ProgramDescription& program);

// A length given for the jobs (--depth, --retract, --clearance): as
// typed, in the jobs' units, and in inches for the checks.
struct TypedLength {
  std::string typed;
  bool millimetres = false;
  float inches = 0.0f;
};

// The warning's text when `depth` (--depth) is deeper than the job's tool reaches
// (a unit mixed up, most often: 12 typed for 12 mm on an inch job);
// nullopt when it fits, when the job's report gives its own depth, or when
// the record shows no diameter to hold it to.
std::optional<std::string> depth_beyond_reach(const JobOutcome& outcome, const TypedLength& depth);

}  // namespace cutdata
