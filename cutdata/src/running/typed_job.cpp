#include "running/typed_job.hpp"

#include "running/strict.hpp"
#include "toolkit/command_line.hpp"

namespace cutdata {

std::optional<JobRefusal> run_typed_job(const RegisteredProgram& program,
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
