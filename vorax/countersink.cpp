/*
 * Works out a countersink's feed depth, spindle speed and feed rate, and writes them as a report.
 * Each step reads and fills the same job record. The depth and the speed do not depend on each
 * other, but both must be calculated before the report, which prints whatever the record holds.
 */
#include "vorax/countersink.hpp"

#include <cmath>

#include "toolkit/build_settings.hpp"
#include "toolkit/single_precision.hpp"

namespace vorax {
namespace {

using namespace toolkit;

// Two approximations of pi, each where it has always been used.
constexpr double pi_for_degrees = 3.14159f;
// Float literals widened to double: the constants keep their single-precision values while the
// arithmetic around them runs in double.
constexpr double pi_for_speed = 3.1416f;
constexpr double two = 2.0f;
constexpr double degrees_per_turn = 360.0f;
constexpr double inches_per_foot = 12.0f;
constexpr double speed_ceiling = toolkit::spindle_speed_limit;

constexpr auto job_as_understood = line(
    blanks(1), line_break(),
    literal("  Input Command Parameters are:"), line_break(), line_break(),
    literal("  VORAX "), text(2), fixed(5, 3), literal("(DIA) "), fixed(5, 1),
    literal("(ANG)"), fixed(5, 3), literal("(TIP RAD)"), line_break(),
    literal("  Calculation assumes"), fixed(8, 2), literal("SFM, and"), fixed(6, 4),
    literal("IPR."), line_break());
// Guards the number of values the report passes for this layout, not their order.
static_assert(value_field_count(job_as_understood) == 6);

constexpr auto speed_and_feed = line(
    blanks(2), literal("rpm="), fixed(8, 2), blanks(3), literal("ipm="), fixed(6, 2));
static_assert(value_field_count(speed_and_feed) == 2);

constexpr auto feed_depth = line(
    blanks(2), literal("Use feed depth of:"), fixed(6, 3), literal(" inches"));
static_assert(value_field_count(feed_depth) == 1);

}  // namespace

void countersink_feed_depth(CountersinkData& job) {
  const float half_diameter = stored(job.diameter / two);
  const float degree_factor = stored(pi_for_degrees * two / degrees_per_turn);
  const float angle = stored(job.included_angle * static_cast<double>(degree_factor));
  // Halving is exact: the tangent and sine see the stored angle's half.
  const double half_angle = angle / two;
  // A 0.5 inch diameter at 60 degrees gives 0.25 / tan(30) = 0.433.
  const float sharp_depth = stored(half_diameter / std::tan(half_angle));
  if (job.tip_radius == 0.0f) {
    job.feed_depth = sharp_depth;
    return;
  }
  // The flanks of a rounded tip would meet this far beyond the real tip.
  const float apex_offset =
      stored(job.tip_radius / std::sin(half_angle) - job.tip_radius);
  // With that 0.433 and a tip radius of 0.03, the offset is 0.03 / 0.5 - 0.03 = 0.03, leaving
  // 0.403.
  job.feed_depth = stored(static_cast<double>(sharp_depth) - apex_offset);
}

void countersink_speed_and_feed(CountersinkData& job) {
  const double speed =
      job.surface_speed * inches_per_foot / (static_cast<double>(job.diameter) * pi_for_speed);
  // The comparison uses the double before rounding, and the feed below follows the held speed, not
  // the calculated one.
  job.rpm = speed >= speed_ceiling ? stored(speed_ceiling) : stored(speed);
  job.ipm = stored(static_cast<double>(job.rpm) * job.feed_per_revolution);
}

void write_countersink_report(const CountersinkData& job, Report& report) {
  write_report(report, job_as_understood,
               {job.material.view(), job.diameter, job.included_angle, job.tip_radius,
                job.surface_speed, job.feed_per_revolution});
  write_report(report, speed_and_feed, {job.rpm, job.ipm});
  write_report(report, feed_depth, {job.feed_depth});
}

}  // namespace vorax
