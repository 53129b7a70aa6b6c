#pragma once

// What a program's job means as a record: written once for every program
// (run the three steps, lay out each figure as the description says), with
// the little that is each program's own in records/<name>.cpp: which
// warning each form of its job gives, what it assumed, and which figures
// the job yields.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "running/job_outcome.hpp"
#include "running/machine.hpp"
#include "toolkit/program_description.hpp"
#include "toolkit/single_precision.hpp"
#include "toolkit/spindle_speed.hpp"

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
  void warn(const Warning& warning) { outcome_.add_warning(warning); }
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
  // The surface speed the program works the spindle speed out from.
  void surface_speed(float sfm) { outcome_.surface_speed = sfm; }

 private:
  JobOutcome& outcome_;
};

// A value as a message shows it: up to four digits, no zero before the
// point (.03, 82, 1.5e+04).
std::string shown_value(float value);

// Warnings every program shares.
namespace warnings {
inline constexpr Warning no_arguments =
    fixed_warning<"no_arguments", "no arguments: the usage text only">();
inline constexpr Warning too_many = fixed_warning<"too_many_arguments", "too many arguments">();
inline constexpr Warning zero_diameter =
    fixed_warning<"zero_diameter", "the diameter reads as 0">();
inline constexpr Warning material_not_recognised =
    fixed_warning<"material_not_recognised", "the material code is not recognised">();
inline constexpr Warning diameter_not_numeric =
    fixed_warning<"diameter_not_numeric", "the diameter does not look like a number">();
inline constexpr Warning no_report = fixed_warning<"no_report", "the program gave no figures">();
inline constexpr Warning figure_not_shown = fixed_warning<
    "figure_not_shown", "the speed or feed is too large for the report's field (asterisks)">();
inline constexpr Warning no_machine_speed = fixed_warning<
    "no_machine_speed",
    "the speed is not above 0: no machine runs it, the program's figures stand">();
inline constexpr Warning below_floor = fixed_warning<
    "below_machine_floor",
    "slower than the machine runs: figures at its lowest speed, not usable">();
}  // namespace warnings

inline void warn(RecordBuilder& out, const Warning& warning) { out.warn(warning); }

// Where a figure or an argument of `Program` is, by its name, worked out
// while compiling: a name its description lacks stops the build.
template <class Program>
consteval std::size_t figure_at(std::string_view name) {
  return toolkit::figure_position(Program::description.figures, name);
}
template <class Program>
consteval std::size_t argument_at(std::string_view name) {
  return toolkit::argument_position(Program::description.arguments, name);
}

// Each program's own part, in records/<name>.cpp.
template <class Program>
void fill_record(const typename Program::Job& job,
                 const std::optional<typename Program::Figures>& figures, RecordBuilder& out);

// The figures of a job on a machine: the program's own, then held or
// raised to what the machine can run and the feed held to its limit
// (machine.hpp has the rule). What changed goes into `noted`. The job is
// worked out once: a speed the machine moves it to changes only the speed
// and the feed, which the program works out at that speed as its own
// calculation holds a speed to a ceiling (a speed above the job's own
// included: the feed is the speed times the job's feed per revolution).
template <class Program>
std::optional<typename Program::Figures> figures_on_machine(const typename Program::Job& job,
                                                           const Machine& machine, float ceiling,
                                                           MachineOutcome& noted) {
  auto figures = Program::calculate(job, toolkit::no_ceiling);
  if (!figures) return figures;
  const float asked = figures->rpm;
  noted.has_speed = true;
  noted.speed_asked = noted.speed_used = asked;
  // A speed of 0 or less (a surface speed of 0 typed) is none a machine
  // can hold or raise: the program's figures stay, flagged.
  if (!(asked > 0.0f)) {
    noted.no_speed = true;
    return figures;
  }
  // The program holds a speed that reaches the ceiling unrounded; rounding
  // keeps the order, so only a speed that rounds to the ceiling itself
  // needs the program to say.
  const bool reaches_ceiling = asked != ceiling
                                   ? asked > ceiling
                                   : Program::calculate(job, ceiling)->held_to_ceiling;
  const SpeedChoice choice = choose_speed(machine, asked, reaches_ceiling);
  noted.speed_used = choice.rpm;
  noted.limit = choice.limit;
  noted.below_floor = choice.below_floor;
  const bool held = reaches_ceiling && choice.limit != SpeedLimit::operator_speed;
  if (choice.rpm != asked) Program::at_speed(job, *figures, choice.rpm);
  figures->held_to_ceiling = held;
  noted.feed_worked_out = figures->ipm;
  if (machine.profile && machine.profile->max_feed_ipm &&
      figures->ipm > machine.profile->max_feed_ipm->ipm) {
    figures->ipm = machine.profile->max_feed_ipm->ipm;
    noted.feed_held = true;
  }
  return figures;
}

// A job of `Program`: its three steps into the outcome's report storage,
// then its record.
template <class Program>
void run_registered(const toolkit::CommandLine& words, const Machine& machine, float ceiling,
                    JobOutcome& outcome) {
  const auto calculate = [&machine, ceiling, &outcome](const typename Program::Job& job) {
    if (machine.changes_figures()) {
      return figures_on_machine<Program>(job, machine, ceiling, outcome.machine);
    }
    return Program::calculate(job, ceiling);
  };
  const auto write = [&outcome](const typename Program::Job& job,
                                const std::optional<typename Program::Figures>& figures,
                                toolkit::Report& report) {
    if (outcome.scope == RecordScope::whole) Program::write_report(job, figures, report);
  };
  const auto steps = toolkit::run_steps_into(outcome.report, words, &Program::read_job, calculate,
                                             write, &Program::exit_status);
  outcome.status = steps.status;
  outcome.readings = steps.job.readings;
  RecordBuilder out(outcome);
  fill_record<Program>(steps.job, steps.figures, out);
  MachineOutcome& noted = outcome.machine;
  noted.in_force = machine.changes_figures();
  static constexpr std::size_t rpm_figure = described_figure(Program::description, "rpm");
  static constexpr std::size_t ipm_figure = described_figure(Program::description, "ipm");
  static_assert(
      [] {
        for (const toolkit::FigureDescription& figure : Program::description.figures) {
          if (!plain_json_text(figure.name) || figure.name.empty()) return false;
        }
        return true;
      }(),
      "a figure's name is a record's key, written as it is: no quote, backslash or control");
  static constexpr std::size_t sfm_figure = described_figure(Program::description, "sfm");
  static_assert(rpm_figure < Program::description.figures.size() &&
                    ipm_figure < Program::description.figures.size() &&
                    sfm_figure < Program::description.figures.size(),
                "a program on a machine describes its rpm, ipm and sfm figures");
  noted.rpm_figure = rpm_figure;
  noted.ipm_figure = ipm_figure;
  noted.sfm_figure = sfm_figure;
  if (machine.profile) noted.machine_name = machine.profile->name;
  noted.machine_json = machine.name_as_json;
  if (noted.has_speed) {
    // The program's surface speed at the speed in use: the speed is in
    // proportion to it.
    noted.surface_speed_reached = toolkit::stored(static_cast<double>(outcome.surface_speed) *
                                                  noted.speed_used / noted.speed_asked);
    // Their digits in the program's layouts, known here while compiling.
    constexpr auto& figures = Program::description.figures;
    JobOutcome::MachineDigits& digits = outcome.machine_digits;
    if (noted.limit != SpeedLimit::none) {
      put_report_digits<figures[rpm_figure].layout>(digits.asked, noted.speed_asked);
      put_report_digits<figures[sfm_figure].layout>(digits.surface_speed_reached,
                                                    noted.surface_speed_reached);
    } else {
      digits.asked = outcome.figures[rpm_figure];
      digits.surface_speed_reached = outcome.figures[sfm_figure];
    }
    if (noted.feed_held) {
      put_report_digits<figures[ipm_figure].layout>(digits.feed_worked_out, noted.feed_worked_out);
    } else {
      digits.feed_worked_out = outcome.figures[ipm_figure];
    }
    if (noted.below_floor) warn(out, warnings::below_floor);
    if (noted.no_speed) warn(out, warnings::no_machine_speed);
  }
}

}  // namespace cutdata
