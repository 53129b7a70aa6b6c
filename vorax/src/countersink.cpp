#include <cmath>

#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/single_precision.hpp"
#include "toolkit/spindle_speed.hpp"
#include "vorax/vorax.hpp"

namespace vorax {
namespace {

using namespace toolkit;

// The degree conversion has always used its own approximation of pi; the
// speed uses the stored 3.1416 of every program.
constexpr double pi_for_degrees = 3.14159f;
constexpr double two = 2.0f;
constexpr double degrees_per_turn = 360.0f;

constexpr auto usage = line(
    blanks(1), line_break(),
    literal("    This command requires command line parameters."),
    literal(" Correct format is:"), line_break(), line_break(),
    literal("   VORAX [AL] .120(DIA)  [60(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [FE] .120(DIA)  [90(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [TI] .120(DIA) [118(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [NI] .120(DIA) [120(ANG)] [.030(RAD)], or"), line_break(),
    literal("   VORAX [CU] .120(DIA)  [60(ANG)] [.030(RAD)]"));

constexpr auto too_many_arguments = line(blanks(1), text());
constexpr auto missing_diameter = line(line_break(), blanks(4), text(), text());
constexpr auto error_line = line(blanks(2), text());

constexpr auto job_as_understood = line(
    blanks(1), line_break(),
    literal("  Input Command Parameters are:"), line_break(), line_break(),
    literal("  VORAX "), text(2), fixed(fields::diameter), literal("(DIA) "),
    fixed(fields::included_angle), literal("(ANG)"), fixed(fields::tip_radius),
    literal("(TIP RAD)"), line_break(),
    literal("  Calculation assumes"), fixed(fields::surface_speed), literal("SFM, and"),
    fixed(fields::feed_per_revolution),
    literal("IPR."), line_break());

constexpr auto speed_and_feed = line(
    blanks(2), literal("rpm="), fixed(fields::rpm), blanks(3), literal("ipm="),
    fixed(fields::ipm));

constexpr auto feed_depth = line(
    blanks(2), literal("Use feed depth of:"), fixed(fields::feed_depth), literal(" inches"));

void write_usage(Report& report) { write_report<usage>(report); }

}  // namespace

float countersink_feed_depth(float diameter, float included_angle, float tip_radius) {
  const float half_diameter = stored(diameter / two);
  const float degree_factor = stored(pi_for_degrees * two / degrees_per_turn);
  const float angle = stored(included_angle * static_cast<double>(degree_factor));
  // Halving is exact: the tangent and sine see the stored angle's half.
  const double half_angle = angle / two;
  const float sharp_depth = stored(half_diameter / std::tan(half_angle));
  if (tip_radius == 0.0f) return sharp_depth;
  // The flanks of a rounded tip would meet this far beyond the real tip.
  const float apex_offset = stored(tip_radius / std::sin(half_angle) - tip_radius);
  return stored(static_cast<double>(sharp_depth) - apex_offset);
}

std::optional<CountersinkData> countersink_speed_and_feed(const CountersinkJob& job,
                                                          float ceiling) {
  if (job.form != CountersinkJob::Form::countersink || job.diameter == 0.0f ||
      job.included_angle == 0.0f) {
    return std::nullopt;
  }
  CountersinkData data{};
  data.feed_depth = countersink_feed_depth(job.diameter, job.included_angle, job.tip_radius);
  const SpindleSpeed speed = spindle_speed(job.surface_speed, job.diameter, ceiling);
  data.rpm = speed.rpm;
  data.held_to_ceiling = speed.held;
  data.ipm = feed_at_speed(job, data, data.rpm);
  return data;
}

float feed_at_speed(const CountersinkJob& job, const CountersinkData&, float rpm) {
  return stored(static_cast<double>(rpm) * job.feed_per_revolution);
}

// The resolver's help lines come before anything else; only a run that
// got as far as its diameter gets the closing notice.
void write_countersink_report(const CountersinkJob& job,
                              const std::optional<CountersinkData>& data, Report& report) {
  if (job.form == CountersinkJob::Form::usage) return write_usage(report);
  if (!job.material_recognised) write_material_help(report, "VORAX");
  switch (job.form) {
    case CountersinkJob::Form::too_many:
      write_report<too_many_arguments>(report, "ERROR - Too many command line arguments.");
      return;
    case CountersinkJob::Form::missing_diameter:
      write_report<missing_diameter>(report, "Invalid syntax; must at least include ",
                                     "a diameter.");
      write_usage(report);
      return;
    default:
      break;
  }
  if (data) {
    write_report<job_as_understood>(report, job.material.view(), job.diameter,
                                    job.included_angle, job.tip_radius, job.surface_speed,
                                    job.feed_per_revolution);
    write_report<speed_and_feed>(report, data->rpm, data->ipm);
    write_report<feed_depth>(report, data->feed_depth);
  } else if (job.diameter == 0.0f) {
    write_zero_diameter_error(report);
    write_usage(report);
  } else {
    write_report<error_line>(report, "ERROR - Included angle must be greater than zero.");
  }
  write_closing_notice(report);
}

}  // namespace vorax
