#include "hudmel/hudmel.hpp"

#include "hudmel/couplet_scan.hpp"
#include "hudmel/speed_feed.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/report_writer.hpp"

namespace hudmel {
namespace {

using namespace toolkit;

constexpr auto requires_parameters = line(line_break(), blanks(3), text(), text());
static_assert(value_field_count(requires_parameters) == 2);

constexpr auto insufficient_arguments = line(line_break(), blanks(3), text());
static_assert(value_field_count(insufficient_arguments) == 1);

constexpr auto two_empty_lines = line(line_break());
constexpr auto invalid_arguments = line(blanks(1), text());
static_assert(value_field_count(invalid_arguments) == 1);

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
static_assert(value_field_count(usage) == 0);

// Four values and the three keywords that cannot be left out.
constexpr int shortest_command = 7;

void write_usage(Report& report) { write_report(report, usage); }

float decode_word(const CommandLine& command_line, int word) {
  ArgumentField<4> field;
  command_line.fetch_argument(word, field);
  return decode_numeric_argument(field);
}

// Finds the couplets and, when TEETH, SFM and IPT all have a keyword,
// computes and reports; a zero diameter has no speed and gets the usage.
int process_couplets(const CommandLine& command_line, Report& report) {
  const CoupletScan scan = scan_couplets(command_line);
  if (!scan.complete()) {
    write_report(report, two_empty_lines);
    write_report(report, invalid_arguments, {"  INVALID ARGUMENT(S)"});
    write_usage(report);
    return exit_status::no_report;
  }

  SpeedFeedData data;
  data.diameter = decode_word(command_line, scan.diameter_word);
  data.teeth = decode_word(command_line, scan.teeth_word);
  data.surface_speed = decode_word(command_line, scan.surface_speed_word);
  data.chip_load = decode_word(command_line, scan.chip_load_word);
  if (data.diameter == 0.0f) {
    write_zero_diameter_error(report);
    write_usage(report);
    return exit_status::no_report;
  }
  compute_speed_and_feed(data);
  write_speed_feed_report(data, report);
  return exit_status::report_written;
}

}  // namespace

// No arguments: the request for parameters, the usage and the notice.
// One to six: too few for a command, the usage without the notice.
// Seven or more: the couplet scan, then the notice.
RunResult run_hudmel(const CommandLine& command_line) {
  Report report;
  int status = exit_status::no_report;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) {
    write_report(report, requires_parameters,
                 {"This program requires command line ", "parameters."});
    write_usage(report);
    write_closing_notice(report);
  } else if (arguments < shortest_command) {
    write_report(report, insufficient_arguments, {"INSUFFICIENT NUMBER OF ARGUMENTS GIVEN"});
    write_usage(report);
  } else {
    status = process_couplets(command_line, report);
    write_closing_notice(report);
  }
  return report.finish(status);
}

}  // namespace hudmel
