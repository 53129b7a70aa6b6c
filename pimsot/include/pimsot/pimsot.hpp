#pragma once

#include <optional>
#include <string_view>

#include "toolkit/command_line.hpp"
#include "toolkit/materials.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/word_readings.hpp"

namespace pimsot {

// Center drill: PIMSOT diameter, or PIMSOT material diameter. A run reads
// the words into a job, calculates the job's figures for a spindle
// ceiling, and writes the report from both.

// What the words asked for, and what the reading turned away.
struct CenterDrillJob {
  enum class Form {
    usage,                   // no arguments
    too_many,                // three or more
    not_numeric,             // the only argument is no number
    second_not_numeric,      // two arguments, the second no number
    material_not_supported,  // two arguments, the first no material code
    center_drill,            // a job
  };
  Form form = Form::usage;
  bool material_given = false;
  toolkit::ArgumentField<2> material_echo;  // as the report prints it
  toolkit::WorkMaterial work_material = toolkit::WorkMaterial::aluminium;
  // The material's usual cutter: it picks the surface speed.
  toolkit::CutterMaterial cutter = toolkit::CutterMaterial::high_speed_steel;
  float diameter = 0.0f;
  toolkit::WordReadings readings;  // how each word was read
};

// The figures of a job, the record the calculation fills.
struct CenterDrillData {
  int size_row;                // 1 to 10; row 1 is no size at all
  std::string_view size_name;  // "N/A", "#00" ... "#5"
  bool too_small;              // below the #00 size: the figures are not valid
  float surface_speed;
  float chip_load;  // per revolution, after the size scaling
  double unrounded_chip_load;  // the same before it is rounded: the feed's
  float rpm;
  float ipm;
  float depth;  // 0 when too small
  bool held_to_ceiling;
};

// The first size row (1 to 10) whose upper limit is strictly above the
// diameter, both as stored in single precision.
int select_size_row(float diameter);

CenterDrillJob read_center_drill_job(const toolkit::CommandLine& command_line);

// Size, speed, chip load, feed and depth; nothing without a job.
std::optional<CenterDrillData> compute_center_drill(const CenterDrillJob& job, float ceiling);

// The feed at a spindle speed: the chip load each turn.
float feed_at_speed(const CenterDrillJob& job, const CenterDrillData& data, float rpm);

void write_center_drill_report(const CenterDrillJob& job,
                               const std::optional<CenterDrillData>& data,
                               toolkit::Report& report);

int exit_status_of(const CenterDrillJob& job, const std::optional<CenterDrillData>& data);

// How the report lays out each figure; other front ends show the same
// digits.
namespace fields {
inline constexpr toolkit::NumberField diameter{6, 3};
inline constexpr toolkit::NumberField surface_speed{8, 2};
inline constexpr toolkit::NumberField chip_load{6, 4};
inline constexpr toolkit::NumberField rpm{9, 3};
inline constexpr toolkit::NumberField ipm{6, 2};
inline constexpr toolkit::NumberField depth{4, 3};
}  // namespace fields

// The three steps with the build's ceiling: the bytes of the program.
toolkit::RunResult run_pimsot(const toolkit::CommandLine& command_line);

}  // namespace pimsot
