#pragma once

#include <optional>

#include "toolkit/command_line.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/materials.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/word_readings.hpp"

namespace vorax {

// Countersink: VORAX [material] diameter [included angle [tip radius]].
// A run reads the words into a job, calculates the job's figures for a
// spindle ceiling, and writes the report from both.

// The surface speed (SFM) of each work material; aluminium's is the one
// assumed without a recognised material.
inline constexpr toolkit::WorkMaterialRow<float> surface_speed_rows[] = {
    {toolkit::WorkMaterial::aluminium, 250.0f},
    {toolkit::WorkMaterial::iron, 60.0f},
    {toolkit::WorkMaterial::nickel, 50.0f},
    {toolkit::WorkMaterial::copper, 100.0f},
    {toolkit::WorkMaterial::titanium, 65.0f},
};
inline constexpr toolkit::MaterialSettings material_settings{
    "VORAX", toolkit::by_work_material<surface_speed_rows>()};

// What the words asked for, with the defaults that hold until an argument
// says otherwise. Single precision throughout.
struct CountersinkJob {
  // No arguments; too many for the form; a material code alone; a job.
  enum class Form { usage, too_many, missing_diameter, countersink };
  Form form = Form::usage;
  toolkit::ArgumentField<4> material{"AL"};  // as the report echoes it
  bool material_given = false;
  // Not recognised: the help lines come first and aluminium is assumed.
  bool material_recognised = true;
  toolkit::WorkMaterial work_material = toolkit::WorkMaterial::aluminium;
  bool angle_given = false;
  bool tip_radius_given = false;
  float diameter = 0.0f;         // wanted at the surface, inches
  float included_angle = 60.0f;  // degrees, whatever the material
  float tip_radius = 0.0f;       // inches; 0 is a sharp point
  // Aluminium's until a material sets its own.
  float surface_speed = material_settings.surface_speeds[toolkit::WorkMaterial::aluminium];
  float feed_per_revolution = 0.007f;
  toolkit::WordReadings readings;  // how each word was read
};

// The figures of a job, the record the calculation fills.
struct CountersinkData {
  float feed_depth;  // negative for a tip radius too large, reported as is
  float rpm;
  float ipm;
  bool held_to_ceiling;
};

CountersinkJob read_countersink_job(const toolkit::CommandLine& command_line);

// How deep to feed so that the cone reaches the diameter, allowing for a
// rounded tip.
float countersink_feed_depth(float diameter, float included_angle, float tip_radius);

// Nothing to calculate without a job, or for a zero diameter or angle,
// which both divide.
std::optional<CountersinkData> countersink_speed_and_feed(const CountersinkJob& job,
                                                          float ceiling);

// The feed at a spindle speed: the job's feed each turn.
float feed_at_speed(const CountersinkJob& job, const CountersinkData& data, float rpm);

void write_countersink_report(const CountersinkJob& job,
                              const std::optional<CountersinkData>& data,
                              toolkit::Report& report);

int exit_status_of(const CountersinkJob& job, const std::optional<CountersinkData>& data);

// How the report lays out each figure; other front ends show the same
// digits.
namespace fields {
inline constexpr toolkit::NumberField diameter{5, 3};
inline constexpr toolkit::NumberField included_angle{5, 1};
inline constexpr toolkit::NumberField tip_radius{5, 3};
inline constexpr toolkit::NumberField surface_speed{8, 2};
inline constexpr toolkit::NumberField feed_per_revolution{6, 4};
inline constexpr toolkit::NumberField rpm{8, 2};
inline constexpr toolkit::NumberField ipm{6, 2};
inline constexpr toolkit::NumberField feed_depth{6, 3};
}  // namespace fields

// The three steps with the build's ceiling: the bytes of the program.
toolkit::RunResult run_vorax(const toolkit::CommandLine& command_line);

}  // namespace vorax
