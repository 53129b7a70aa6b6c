#pragma once

// What a program's job means as a record: written once for every program
// (run the three steps, lay out each figure as the description says), with
// the little that is each program's own in records/<name>.cpp: which
// warning each form of its job gives, what it assumed, and which figures
// the job yields.

#include <optional>
#include <string>
#include <string_view>

#include "jobs.hpp"
#include "toolkit/program_description.hpp"

namespace cutdata {

class RecordBuilder {
 public:
  explicit RecordBuilder(JobOutcome& outcome) : outcome_(outcome) {}

  // The report's own digits, in the layout the description gives the figure.
  void number(std::size_t figure, float value);
  // A figure that is a name (a center drill's size).
  void name(std::size_t figure, std::string_view text);
  void assume(std::string_view what, std::string_view value, bool is_number = false);
  void warn(std::string_view code, std::string_view text);
  void held_to_ceiling(bool held) { outcome_.held_to_ceiling = held; }
  // A warning made for this job; --strict refuses the job for it when
  // `strict_refuses`.
  void warn_composed(std::string_view code, std::string text, bool strict_refuses) {
    outcome_.add_composed_warning(code, std::move(text), strict_refuses);
  }
  // Whether `value` lies in the plausible range the program's description
  // gives the argument (its tables and geometry): if not, a warning that
  // --strict refuses, naming the argument, the value and the range.
  bool plausible(std::size_t argument, float value);
  // Whether a value lies in an argument's plausible range, without a warning.
  bool in_range(std::size_t argument, float value) const;

 private:
  JobOutcome& outcome_;
};

// A value as a message shows it: up to four digits, no zero before the
// point (.03, 82, 1.5e+04).
std::string shown_value(float value);

// Warnings every program shares.
namespace warnings {
inline constexpr Warning no_arguments{"no_arguments", "no arguments: the usage text only"};
inline constexpr Warning too_many{"too_many_arguments", "too many arguments"};
inline constexpr Warning zero_diameter{"zero_diameter", "the diameter reads as 0"};
inline constexpr Warning material_not_recognised{"material_not_recognised",
                                                 "the material code is not recognised"};
inline constexpr Warning diameter_not_numeric{"diameter_not_numeric",
                                              "the diameter does not look like a number"};
inline constexpr Warning no_report{"no_report", "the program gave no figures"};
inline constexpr Warning figure_not_shown{
    "figure_not_shown", "the speed or feed is too large for the report's field (asterisks)"};
}  // namespace warnings

inline void warn(RecordBuilder& out, const Warning& warning) {
  out.warn(warning.code, warning.text);
}

// Each program's own part, in records/<name>.cpp.
template <class Program>
void fill_record(const typename Program::Job& job,
                 const std::optional<typename Program::Figures>& figures, RecordBuilder& out);

// A job of `Program`: its three steps into the outcome's report storage,
// then its record.
template <class Program>
void run_registered(const toolkit::CommandLine& words, float ceiling, JobOutcome& outcome) {
  const auto calculate = [ceiling](const typename Program::Job& job) {
    return Program::calculate(job, ceiling);
  };
  const auto steps = toolkit::run_steps_into(outcome.report, words, &Program::read_job, calculate,
                                             &Program::write_report, &Program::exit_status);
  outcome.status = steps.status;
  outcome.readings = steps.job.readings;
  RecordBuilder out(outcome);
  fill_record<Program>(steps.job, steps.figures, out);
}

}  // namespace cutdata
