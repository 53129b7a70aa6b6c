#include "hudmel/hudmel.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/single_precision.hpp"
#include "toolkit/spindle_speed.hpp"

namespace hudmel {
namespace {

using namespace toolkit;
using Form = SpeedFeedJob::Form;

constexpr auto requires_parameters = line(line_break(), blanks(3), text(), text());
constexpr auto insufficient_arguments = line(line_break(), blanks(3), text());
constexpr auto two_empty_lines = line(line_break());
constexpr auto invalid_arguments = line(blanks(1), text());

constexpr auto usage = line(
    blanks(1), line_break(),
    literal("   Correct format is - "), line_break(), line_break(),
    literal("   HUDMEL n DIA n TEETH n SFM n IPT"), line_break(), line_break(),
    literal("   Case (upper/lower) is not significant."), line_break(),
    literal("   Couplet order is not significant."), line_break(),
    literal("   The modifier for DIA is optional if it is the first "),
    literal("argument."), line_break(),
    literal("   Valid synonyms: DIA      TEETH      SFM    IPT"), line_break(),
    literal("                    D       FLUTES     FPM       "), line_break(),
    literal("                    DI       INS        S        "), line_break(),
    literal("                   DIAM      TH         SF       "), line_break(),
    literal("                             T         FEET      "), line_break(),
    literal("                             FL         FT       "));

constexpr auto assumed_command = line(
    line_break(),
    blanks(2), literal("Assumed command is:"), line_break(),
    literal("  HUDMEL"), blanks(1), fixed(fields::diameter), literal("(DIA) "),
    integer(fields::teeth),
    literal("FL "), fixed(fields::surface_speed), literal("SFM, and"),
    fixed(fields::chip_load), literal("IPT."));

constexpr auto speed_and_feed = line(
    line_break(),
    blanks(2), literal("RPM="), fixed(fields::rpm), blanks(3), literal("IPM="),
    fixed(fields::ipm));

void write_usage(Report& report) { write_report<usage>(report); }

}  // namespace

std::optional<SpeedFeedData> compute_speed_and_feed(const SpeedFeedJob& job, float ceiling) {
  if (job.form != Form::speed_feed || job.diameter == 0.0f) return std::nullopt;
  const SpindleSpeed speed = spindle_speed(job.surface_speed, job.diameter, ceiling);
  SpeedFeedData data{speed.rpm, 0.0f, speed.held};
  // Unheld, the feed comes from the unrounded quotient, as it always has.
  data.ipm = feed_at_speed(job, data, speed.held ? static_cast<double>(speed.rpm) : speed.quotient);
  return data;
}

float feed_at_speed(const SpeedFeedJob& job, const SpeedFeedData&, double speed) {
  return stored(speed * job.chip_load * job.teeth);
}

// No arguments: the request for parameters, the usage and the notice. One
// to six: too few, the usage without the notice. Seven or more: the
// couplets' report or what was wrong with them, then the notice.
void write_speed_feed_report(const SpeedFeedJob& job, const std::optional<SpeedFeedData>& data,
                             Report& report) {
  switch (job.form) {
    case Form::requires_parameters:
      write_report<requires_parameters>(report, "This program requires command line ",
                                        "parameters.");
      write_usage(report);
      break;
    case Form::insufficient:
      write_report<insufficient_arguments>(report, "INSUFFICIENT NUMBER OF ARGUMENTS GIVEN");
      return write_usage(report);
    case Form::invalid:
      write_report<two_empty_lines>(report);
      write_report<invalid_arguments>(report, "  INVALID ARGUMENT(S)");
      write_usage(report);
      break;
    case Form::speed_feed:
      if (data) {
        const int tooth_count = static_cast<int>(job.teeth);  // truncated for the echo only
        write_report<assumed_command>(report, job.diameter, tooth_count, job.surface_speed,
                                      job.chip_load);
        write_report<speed_and_feed>(report, data->rpm, data->ipm);
      } else {
        // A zero diameter has no speed: say so and show how to call.
        write_zero_diameter_error(report);
        write_usage(report);
      }
      break;
  }
  write_closing_notice(report);
}

}  // namespace hudmel
