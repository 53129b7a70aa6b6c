#pragma once

#include <optional>

#include "toolkit/command_line.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/spindle_speed.hpp"
#include "toolkit/word_readings.hpp"

namespace hudmel {

// General speed and feed: HUDMEL n DIA n TEETH n SFM n IPT, couplets in any
// order, keywords in any case and several synonyms. A run reads the words
// into a job, calculates the job's figures, and writes the report from
// both. The program holds no ceiling: its figures follow from the four
// values alone. A front end given a machine's ceiling at run time holds the
// speed to it through the same calculation.

// What the words asked for. Every quantity single precision.
struct SpeedFeedJob {
  enum class Form {
    requires_parameters,  // no arguments
    insufficient,         // one to six: too few for a command
    invalid,              // TEETH, SFM or IPT has no keyword
    speed_feed,           // a job
  };
  Form form = Form::requires_parameters;
  bool diameter_keyword_given = false;  // or taken from the first word
  float diameter = 0.0f;
  float teeth = 0.0f;  // a real: a fractional count feeds the formula as typed
  float surface_speed = 0.0f;
  float chip_load = 0.0f;
  int repeated_couplets = 0;  // a quantity given again: the last one counted
  toolkit::WordReadings readings;  // how each word was read
};

// The figures of a job: SpeedFeedData, the record the calculation fills.
struct SpeedFeedData {
  float rpm;
  float ipm;
  bool held_to_ceiling;
};

SpeedFeedJob read_speed_feed_job(const toolkit::CommandLine& command_line);

// rpm from surface speed and diameter; ipm from the unrounded speed, the
// chip load and the tooth count. With a ceiling the speed is held to it as
// the other programs hold theirs, and the feed follows the held speed; the
// program itself passes none. Nothing without a job or for a zero diameter.
std::optional<SpeedFeedData> compute_speed_and_feed(const SpeedFeedJob& job, float ceiling);

// The feed at a spindle speed (the held one, or the unrounded quotient):
// the chip load on each tooth.
float feed_at_speed(const SpeedFeedJob& job, const SpeedFeedData& data, double speed);

void write_speed_feed_report(const SpeedFeedJob& job, const std::optional<SpeedFeedData>& data,
                             toolkit::Report& report);

int exit_status_of(const SpeedFeedJob& job, const std::optional<SpeedFeedData>& data);

// How the report lays out each figure; other front ends show the same
// digits.
namespace fields {
inline constexpr toolkit::NumberField diameter{6, 3};
inline constexpr toolkit::NumberField teeth{2, 0};
inline constexpr toolkit::NumberField surface_speed{7, 2};
inline constexpr toolkit::NumberField chip_load{6, 4};
inline constexpr toolkit::NumberField rpm{9, 3};
inline constexpr toolkit::NumberField ipm{6, 2};
}  // namespace fields

// The three steps, with no ceiling: the bytes of the program.
toolkit::RunResult run_hudmel(const toolkit::CommandLine& command_line);

}  // namespace hudmel
