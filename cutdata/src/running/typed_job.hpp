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
#include "running/strict.hpp"
#include "running/verdict.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/hot_inline.hpp"

namespace cutdata {

// Why a job's words gave no record at all.
struct JobRefusal {
  std::string_view code;
  std::string why;
};

// Runs `program_words` (the program's own name first, then the words as
// typed) into `outcome`; `metric` holds the millimetre reading the record
// refers to. `depth` is --depth, or nullptr. (Inlined: a batch runs it for
// every line.)
TOOLKIT_HOT_INLINE inline std::optional<JobRefusal> run_typed_job(const RegisteredProgram& program,
                                        const std::vector<std::string_view>& program_words,
                                        const Machine& machine, const RunSettings& settings,
                                        const TypedLength* depth, MetricJob& metric,
                                        JobOutcome& outcome, RecordScope scope) {
  const toolkit::CommandLine typed_line(program_words);
  const bool held = machine.holds(*program.description);
  if (!settings.millimetres) {
    run_job(program, typed_line, machine, outcome, scope);
  } else {
    // The words as typed tell which is which; the job runs on the
    // program's words for the metric values.
    const std::vector<std::string_view>& keyed =
        metric.with_inch_keywords(*program.description, program_words);
    if (!metric.convert(*program.description, program.read(toolkit::CommandLine(keyed)), keyed)) {
      return JobRefusal{"not_a_metric_value", metric.refusal()};
    }
    run_job(program, toolkit::CommandLine(metric.program_words()), machine, outcome, scope);
    for (const TypedMetric& typed : metric.typed()) {
      // The advice lives in `metric` as long as the job's record does.
      const Warning rounding{"metric_rounding", typed.advice, true, true};
      if (!typed.fits) outcome.add_warning(rounding);
      const Warning keyword{"metric_keyword", typed.keyword_advice, true, true};
      if (!typed.keyword_advice.empty()) outcome.add_warning(keyword);
    }
  }
  const toolkit::CommandLine command_line =
      settings.millimetres ? toolkit::CommandLine(metric.program_words()) : typed_line;
  if (held) outcome.max_rpm_text = machine.ceiling.text;
  note_misread_words(outcome, command_line);
  if (depth) {
    if (auto why = depth_beyond_reach(outcome, *depth)) {
      outcome.add_composed_warning("depth_beyond_reach", std::move(*why), true);
    }
  }
  check_verdict(outcome, typed_line, machine, settings);
  return std::nullopt;
}

}  // namespace cutdata
