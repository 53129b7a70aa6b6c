#pragma once

// A job's words as typed, run the way every front end runs them: in the
// jobs' units, on the machine, with the checks of the words, the depth and
// the verdict. A batch line and the audit's tool both come through here,
// so that a tool's figures are the record `cutdata PROGRAM WORDS` gives.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "running/hole_making.hpp"
#include "running/job_outcome.hpp"
#include "running/jobs.hpp"
#include "running/machine.hpp"
#include "running/units.hpp"
#include "running/verdict.hpp"

namespace cutdata {

// Why a job's words gave no record at all.
struct JobRefusal {
  std::string_view code;
  std::string why;
};

// Runs `program_words` (the program's own name first, then the words as
// typed) into `outcome`; `metric` holds the millimetre reading the record
// refers to. `depth` is --depth, or nullptr.
std::optional<JobRefusal> run_typed_job(const RegisteredProgram& program,
                                        const std::vector<std::string_view>& program_words,
                                        const Machine& machine, const RunSettings& settings,
                                        const TypedLength* depth, MetricJob& metric,
                                        JobOutcome& outcome, RecordScope scope);

}  // namespace cutdata
