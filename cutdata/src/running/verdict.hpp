#pragma once

// The checks a job's record gets after its program ran, on the machine and
// in the units of the run: what would make a figure wrong to cut from
// though the program's own report is sound. Each adds a warning that flags
// the record (or, where the figures are right, a note beside them).

#include "running/jobs.hpp"
#include "running/machine.hpp"
#include "toolkit/command_line.hpp"

namespace cutdata {

// What a run says of its jobs that the machine does not.
struct RunSettings {
  bool millimetres = false;   // the jobs' lengths in mm (--units mm)
  bool units_stated = false;  // --units or CUTDATA_UNITS given
  float build_ceiling = 0.0f;
};

// The operator's speed may lie from this share of the program's own speed
// to this many times it: slower wastes the cutting edge's time and rubs,
// faster burns it (half again the table's surface speed already shortens a
// tool's life several times over).
inline constexpr float slowest_operator_share = 0.25f;
inline constexpr float fastest_operator_share = 1.5f;

// Adds the warnings of what the program's report cannot know: a word the
// program did not read, a speed above the build's ceiling for a program
// that holds none, a speed or feed of 0, an operator's speed far from the
// job's, inch jobs on a machine profile in millimetres. `words` are the
// words the program ran on, its name first.
void check_verdict(JobOutcome& outcome, const toolkit::CommandLine& words, const Machine& machine,
                   const RunSettings& run);

}  // namespace cutdata
