#pragma once

#include <optional>

#include "toolkit/command_line.hpp"
#include "toolkit/materials.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/word_readings.hpp"

namespace talven {

// Counterbore: TALVEN diameter, TALVEN material diameter, or
// TALVEN material diameter flutes cutter. A run reads the words into a
// job, calculates the job's figures for a spindle ceiling, and writes the
// report from both.

// What the words asked for, with what was assumed and what the reading
// turned away.
struct CounterboreJob {
  enum class Form {
    usage,                   // no arguments
    insufficient,            // three: flutes without a cutter
    too_many,                // five or more
    not_numeric,             // one argument, and no number
    second_not_numeric,      // two arguments, the second no number
    material_not_supported,  // no material code
    cutter_not_supported,    // four arguments, no cutter code
    counterbore,             // a job
  };
  Form form = Form::usage;
  bool material_given = false;
  bool cutter_given = false;  // with the flutes: the four-argument form
  toolkit::ArgumentField<2> material_echo{"AL"};  // as the report prints them
  toolkit::ArgumentField<3> cutter_echo{"HSS"};
  toolkit::WorkMaterial work_material = toolkit::WorkMaterial::aluminium;
  toolkit::CutterMaterial cutter = toolkit::CutterMaterial::high_speed_steel;
  float diameter = 0.0f;
  float flutes = 2.0f;
  bool micrograin_line = false;  // nickel says which cutter it assumes
  toolkit::WordReadings readings;  // how each word was read
};

// The figures of a job, the record the calculation fills.
struct CounterboreData {
  float surface_speed;  // the table's, never changed by the ceiling
  float chip_load;      // the table's, scaled by the diameter
  float rpm;
  float ipm;
  bool held_to_ceiling;
};

CounterboreJob read_counterbore_job(const toolkit::CommandLine& command_line);

// Speed with its ceiling, the chip load scaled by the diameter, and the
// feed from both; nothing without a job or for a zero diameter.
std::optional<CounterboreData> compute_cutting_data(const CounterboreJob& job, float ceiling);

// The feed at a spindle speed: the job's chip load on each flute.
float feed_at_speed(const CounterboreJob& job, const CounterboreData& data, float rpm);

void write_cutting_report(const CounterboreJob& job, const std::optional<CounterboreData>& data,
                          toolkit::Report& report);

int exit_status_of(const CounterboreJob& job, const std::optional<CounterboreData>& data);

// How the report lays out each figure; other front ends show the same
// digits.
namespace fields {
inline constexpr toolkit::NumberField diameter{6, 3};
inline constexpr toolkit::NumberField flutes{2, 0};
inline constexpr toolkit::NumberField surface_speed{8, 2};
inline constexpr toolkit::NumberField chip_load{6, 4};
inline constexpr toolkit::NumberField rpm{9, 3};
inline constexpr toolkit::NumberField ipm{6, 2};
}  // namespace fields

// The three steps with the build's ceiling: the bytes of the program.
toolkit::RunResult run_talven(const toolkit::CommandLine& command_line);

}  // namespace talven
