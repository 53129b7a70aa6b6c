#include "hudmel/hudmel.hpp"

#include "couplet_scan.hpp"

namespace hudmel {
namespace {

using namespace toolkit;

// Four values and the three keywords that cannot be left out.
constexpr int shortest_command = 7;

float decode_word(const CommandLine& command_line, int word) {
  ArgumentField<4> field;
  command_line.fetch_argument(word, field);
  return decode_numeric_argument(field);
}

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
  job.diameter = decode_word(command_line, scan.diameter_word);
  job.teeth = decode_word(command_line, scan.teeth_word);
  job.surface_speed = decode_word(command_line, scan.surface_speed_word);
  job.chip_load = decode_word(command_line, scan.chip_load_word);
  return job;
}

int exit_status_of(const SpeedFeedJob&, const std::optional<SpeedFeedData>& data) {
  return data ? exit_status::report_written : exit_status::no_report;
}

RunResult run_hudmel(const CommandLine& command_line) {
  const SpeedFeedJob job = read_speed_feed_job(command_line);
  const std::optional<SpeedFeedData> data = compute_speed_and_feed(job);
  Report report;
  write_speed_feed_report(job, data, report);
  return report.finish(exit_status_of(job, data));
}

}  // namespace hudmel
