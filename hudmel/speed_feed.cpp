/*
 * Works out spindle speed and feed in a record the caller has filled, then writes the echoed
 * command and the figures from that same record, so the calculation has to come before the report.
 */
#include "hudmel/speed_feed.hpp"

#include "toolkit/single_precision.hpp"

namespace hudmel {
namespace {

using namespace toolkit;

constexpr double inches_per_foot = 12.0f;

constexpr auto assumed_command = line(
    line_break(),
    blanks(2), literal("Assumed command is:"), line_break(),
    literal("  HUDMEL"), blanks(1), fixed(6, 3), literal("(DIA) "), integer(2),
    literal("FL "), fixed(7, 2), literal("SFM, and"), fixed(6, 4), literal("IPT."));
static_assert(value_field_count(assumed_command) == 4);

constexpr auto speed_and_feed = line(
    line_break(),
    blanks(2), literal("RPM="), fixed(9, 3), blanks(3), literal("IPM="), fixed(6, 2));
static_assert(value_field_count(speed_and_feed) == 2);

}  // namespace

void compute_speed_and_feed(SpeedFeedData& data) {
  // The diameter divides, so it must not be zero here. 100 SFM at 0.5 inch gives 1200 / 1.5708,
  // about 763.94 rpm; 0.005 per tooth on 4 teeth then feeds about 15.28 ipm.
  const double quotient =
      data.surface_speed * inches_per_foot / (static_cast<double>(data.pi) * data.diameter);
  data.rpm = stored(quotient);
  data.ipm = stored(quotient * data.chip_load * data.teeth);
}

void write_speed_feed_report(const SpeedFeedData& data, Report& report) {
  const int tooth_count = static_cast<int>(data.teeth);  // truncated for the echo only
  write_report(report, assumed_command,
               {data.diameter, tooth_count, data.surface_speed, data.chip_load});
  write_report(report, speed_and_feed, {data.rpm, data.ipm});
}

}  // namespace hudmel
