#include "hudmel/hudmel.hpp"

#include "couplet_scan.hpp"

namespace hudmel {
namespace {

using namespace toolkit;

// Four values and the three keywords that cannot be left out.
constexpr int shortest_command = 7;

}  // namespace

SpeedFeedJob read_speed_feed_job(const CommandLine& command_line) {
  SpeedFeedJob job;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) return job;
  if (arguments < shortest_command) {
    job.form = SpeedFeedJob::Form::insufficient;
    return job;
  }
  const CoupletScan scan = scan_couplets(command_line);
  if (!scan.complete()) {
    job.form = SpeedFeedJob::Form::invalid;
    return job;
  }
  job.form = SpeedFeedJob::Form::speed_feed;
  job.diameter_keyword_given = scan.diameter_found;
  job.repeated_couplets = scan.repeated;
  for (const int word : {scan.diameter_word, scan.teeth_word, scan.surface_speed_word,
                         scan.chip_load_word}) {
    job.readings.add(word, WordUse::number, 4);
  }
  // Each keyword follows the value it names.
  for (const int value : {scan.teeth_word, scan.surface_speed_word, scan.chip_load_word}) {
    job.readings.add_keyword(value + 1);
  }
  if (scan.diameter_found) job.readings.add_keyword(scan.diameter_word + 1);
  job.diameter = decode_numeric_word(command_line, scan.diameter_word);
  job.teeth = decode_numeric_word(command_line, scan.teeth_word);
  job.surface_speed = decode_numeric_word(command_line, scan.surface_speed_word);
  job.chip_load = decode_numeric_word(command_line, scan.chip_load_word);
  return job;
}

int exit_status_of(const SpeedFeedJob&, const std::optional<SpeedFeedData>& data) {
  return report_status(data.has_value(), false);
}

RunResult run_hudmel(const CommandLine& command_line) {
  const auto without_ceiling = [](const SpeedFeedJob& job) {
    return compute_speed_and_feed(job, no_ceiling);
  };
  return run_steps(command_line, read_speed_feed_job, without_ceiling, write_speed_feed_report,
                   exit_status_of);
}

}  // namespace hudmel
