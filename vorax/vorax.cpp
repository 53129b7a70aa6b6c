#include "vorax/vorax.hpp"

#include "toolkit/command_line.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/report_writer.hpp"
#include "vorax/countersink.hpp"

namespace vorax {
namespace {

using namespace toolkit;

constexpr MaterialSettings vorax_materials{"VORAX", 100.0f, 65.0f, 60.0f, 50.0f};

constexpr auto usage = line(
    blanks(1), line_break(),
    literal("    This command requires command line parameters."),
    literal(" Correct format is:"), line_break(), line_break(),
    literal("   VORAX [AL] .120(DIA)  [60(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [FE] .120(DIA)  [90(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [TI] .120(DIA) [118(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [NI] .120(DIA) [120(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [CU] .120(DIA)  [60(ANG)] [.030(RAD)]"));
static_assert(value_field_count(usage) == 0);

constexpr auto too_many_arguments = line(blanks(1), text());
constexpr auto missing_diameter = line(line_break(), blanks(4), text(), text());
constexpr auto error_line = line(blanks(2), text());
static_assert(value_field_count(too_many_arguments) == 1);
static_assert(value_field_count(missing_diameter) == 2);
static_assert(value_field_count(error_line) == 1);

void write_usage(Report& report) { write_report(report, usage); }

void write_too_many(Report& report) {
  write_report(report, too_many_arguments, {"ERROR - Too many command line arguments."});
}

// A diameter starts with a point, a digit 1 to 9 or a sign; a leading 0
// reads as a material code.
bool starts_numeric(const ArgumentField<4>& field) {
  return std::string_view(".123456789+-").find(field[0]) != std::string_view::npos;
}

float decode_word(const CommandLine& command_line, int word) {
  ArgumentField<4> field;
  command_line.fetch_argument(word, field);
  return decode_numeric_argument(field);
}

// The diameter and the angle both divide; neither has an answer at zero.
int compute_and_report(CountersinkData& job, bool material_recognised, Report& report) {
  if (job.diameter == 0.0f) {
    write_zero_diameter_error(report);
    write_usage(report);
    return exit_status::no_report;
  }
  if (job.included_angle == 0.0f) {
    write_report(report, error_line, {"ERROR - Included angle must be greater than zero."});
    return exit_status::no_report;
  }
  countersink_feed_depth(job);
  countersink_speed_and_feed(job);
  write_countersink_report(job, report);
  return material_recognised ? exit_status::report_written : exit_status::report_flagged;
}

}  // namespace

// The first character tells the form. Numeric form: diameter, then angle,
// then tip radius, at most three. Material form: the code is resolved
// first (its help lines come before anything else), then diameter, angle
// and tip radius, at most four; a code alone lacks the diameter. Only a
// run that reports gets the closing notice.
RunResult run_vorax(const CommandLine& command_line) {
  Report report;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) {
    write_usage(report);
    return report.finish(exit_status::no_report);
  }

  CountersinkData job;
  ArgumentField<4> first;
  command_line.fetch_argument(1, first);
  bool material_recognised = true;
  int diameter_word = 1;
  if (starts_numeric(first)) {
    if (arguments >= 4) {
      write_too_many(report);
      return report.finish(exit_status::no_report);
    }
  } else {
    command_line.fetch_argument(1, job.material);
    material_recognised =
        resolve_material(job.material, job.surface_speed, vorax_materials, report);
    if (arguments == 1) {
      write_report(report, missing_diameter,
                   {"Invalid syntax; must at least include ", "a diameter."});
      write_usage(report);
      return report.finish(exit_status::no_report);
    }
    if (arguments >= 5) {
      write_too_many(report);
      return report.finish(exit_status::no_report);
    }
    diameter_word = 2;
  }

  const int given = arguments - diameter_word + 1;  // diameter, angle, radius
  job.diameter = decode_word(command_line, diameter_word);
  if (given >= 2) job.included_angle = decode_word(command_line, diameter_word + 1);
  if (given >= 3) job.tip_radius = decode_word(command_line, diameter_word + 2);

  const int status = compute_and_report(job, material_recognised, report);
  write_closing_notice(report);
  return report.finish(status);
}

}  // namespace vorax
