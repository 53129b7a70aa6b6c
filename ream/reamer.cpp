/*
 * Turns a filled job record into spindle speed and feed, then prints it. The calculation
 * overwrites the record's surface speed and feed per revolution, so it must run once, before the
 * report; a second call would scale them again.
 */
#include "ream/reamer.hpp"

#include <array>
#include <string_view>

#include "toolkit/build_settings.hpp"
#include "toolkit/single_precision.hpp"

namespace ream {
namespace {

using namespace toolkit;

struct ToolFactor {
  std::string_view code;  // exact, upper case only
  double factor;
};

// Any other tool text, HSS included, runs at the material's own speed.
constexpr std::array<ToolFactor, 3> tool_factors{{
    {"COB ", 1.25f},
    {"CRB ", 1.5f},
    {"MCB ", 1.5f},
}};

constexpr double inches_per_foot = 12.0f;
// The f suffix matters: the constant is rounded to single precision before it is widened, and a
// plain double would shift the quotient slightly.
constexpr double pi = 3.1416f;
constexpr double speed_ceiling = toolkit::spindle_speed_limit;

constexpr auto command_as_understood = line(
    blanks(1), line_break(),
    literal("  Assumed command is:"), line_break(), line_break(),
    literal("  REAM "), text(3), fixed(5, 3), literal("(DIA) "), text(), line_break(),
    literal("  Calculation assumes"), fixed(8, 2), literal("SFM, and"), fixed(6, 4),
    literal("IPR."), line_break());
// Matches the five values write_reamer_report passes; a new value field needs a new value there.
static_assert(value_field_count(command_as_understood) == 5);

constexpr auto speed_and_feed = line(
    blanks(2), literal("rpm="), fixed(8, 2), blanks(3), literal("ipm="), fixed(6, 2));
static_assert(value_field_count(speed_and_feed) == 2);

}  // namespace

void reamer_speed_and_feed(ReamerData& job) {
  for (const ToolFactor& tool : tool_factors) {
    // The codes carry a trailing blank because the four-character field is compared whole.
    if (job.tool.view() == tool.code) {
      job.surface_speed = stored(job.surface_speed * tool.factor);
      break;
    }
  }
  // For 160 SFM and 0.5 inch: 160 * 12 / (0.5 * 3.1416) is about 1222 rpm.
  const double speed =
      job.surface_speed * inches_per_foot / (static_cast<double>(job.diameter) * pi);
  job.rpm = stored(speed >= speed_ceiling ? speed_ceiling : speed);
  job.feed_per_revolution =
      stored(static_cast<double>(job.diameter) * job.feed_per_revolution);
  // Uses the speed after the ceiling and the feed already scaled, so it comes last: 1222 * 0.006
  // is about 7.33 ipm.
  job.ipm = stored(static_cast<double>(job.rpm) * job.feed_per_revolution);
}

void write_reamer_report(const ReamerData& job, Report& report) {
  write_report(report, command_as_understood,
               {job.material.view(), job.diameter, job.tool.view(), job.surface_speed,
                job.feed_per_revolution});
  write_report(report, speed_and_feed, {job.rpm, job.ipm});
}

}  // namespace ream
