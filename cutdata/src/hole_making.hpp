#pragma once

// What each program's tool does in a hole: the cycle it cuts with, which
// figure of its record (if any) is the depth to reach, and how deep its
// tool reaches, so that a depth typed in the wrong unit is caught before
// it reaches a machine.

#include <optional>
#include <string>
#include <string_view>

#include "jobs.hpp"

namespace cutdata {

enum class HoleCycle {
  drill,     // feed to depth, rapid out (G81)
  dwell,     // feed to depth, dwell, rapid out (G82)
  feed_out,  // feed to depth, feed out (G85)
};

struct HoleMaking {
  HoleCycle cycle;
  // The figure of its description that is a depth in inches; empty when
  // the report gives none and the depth must be given (--depth).
  std::string_view depth_figure;
  // The deepest hole the tool makes, in diameters, for a given depth.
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
