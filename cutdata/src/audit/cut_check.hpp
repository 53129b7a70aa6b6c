#pragma once

// A cut held against its tool's job and the machine: the speed and feed
// the program asks beside the record's, their ratios, and what is wrong.
//
// Within `tolerance` of the job's figure, or within half its last digit,
// counts as the job's (the reports and the programs round their digits);
// beyond both, faster or slower, the cut is flagged: slower is not always
// safe (a reamer or a drill that rubs glazes the hole and hardens the work). A ratio of 25.4 or 60 within the
// same tolerance is named as a feed in the wrong units.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/gcode_reader.hpp"
#include "audit/tool_jobs.hpp"
#include "running/machine.hpp"

namespace cutdata {

inline constexpr double tolerance = 0.02;

// A dwell this long or longer is taken for one in milliseconds: no
// hole-making dwell lasts 10 seconds, and P500 meant as 0.5 s reads 500 s.
inline constexpr double longest_dwell = 10.0;

struct Finding {
  std::string_view code;
  std::string text;
};

struct CutVerdict {
  const Cut* cut = nullptr;
  const ToolJob* job = nullptr;  // the tool's entry of the tools file, if any
  bool job_figures = false;      // the job's figures are there to compare with
  double rpm = 0.0;              // the program's S
  double feed = 0.0;             // its feed per minute in the jobs' units
  std::optional<double> rpm_ratio, feed_ratio;
  std::vector<Finding> findings;

  bool usable() const { return findings.empty(); }
};

// `metric_jobs`: the jobs' units are millimetres (--units mm).
void check_cut(const Cut& cut, const ToolJob* job, const Machine& machine, bool metric_jobs,
               CutVerdict& verdict);

// The unit a feed of the jobs is in: "ipm" or "mm/min".
std::string_view feed_unit(bool metric_jobs);

// A figure for a person: at most `decimals` decimals, no trailing zeros.
std::string shown_number(double value, int decimals);

}  // namespace cutdata
