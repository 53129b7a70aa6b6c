#pragma once

#include <optional>

#include "toolkit/command_line.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/materials.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/word_readings.hpp"

namespace ream {

// Reamer: REAM [material] diameter [tool]. A run reads the words into a
// job, calculates the job's figures for a spindle ceiling, and writes the
// report from both; other front ends call the three steps themselves.

// The surface speed (SFM) of each work material; aluminium's is the one
// assumed without a recognised material.
inline constexpr toolkit::WorkMaterialRow<float> surface_speed_rows[] = {
    {toolkit::WorkMaterial::aluminium, 160.0f},
    {toolkit::WorkMaterial::iron, 48.0f},
    {toolkit::WorkMaterial::nickel, 40.0f},
    {toolkit::WorkMaterial::copper, 80.0f},
    {toolkit::WorkMaterial::titanium, 56.0f},
};
inline constexpr toolkit::MaterialSettings material_settings{
    "REAM", toolkit::by_work_material<surface_speed_rows>()};

// What the words asked for, with what was assumed and what the reading
// found wrong. Single precision throughout, as the program has it.
struct ReamerJob {
  enum class Form { usage, too_many, reamer };  // no arguments; four or more; a job
  Form form = Form::usage;
  toolkit::ArgumentField<4> material{"AL"};  // as the report echoes it
  toolkit::ArgumentField<4> tool{"HSS"};
  bool material_given = false;
  bool tool_given = false;
  // Not recognised: the help lines come first and aluminium is assumed.
  bool material_recognised = true;
  toolkit::WorkMaterial work_material = toolkit::WorkMaterial::aluminium;
  float diameter = 0.0f;
  // The material's, before the tool factor: aluminium's until a material
  // sets its own.
  float surface_speed = material_settings.surface_speeds[toolkit::WorkMaterial::aluminium];
  float feed_per_revolution = 0.012f;  // per inch of diameter
  toolkit::WordReadings readings;  // how each word was read
};

// The figures of a job, the record the calculation fills.
struct ReamerData {
  float surface_speed;        // after the tool factor
  float feed_per_revolution;  // scaled by the diameter
  float rpm;
  float ipm;
  bool held_to_ceiling;
};

ReamerJob read_reamer_job(const toolkit::CommandLine& command_line);

// Nothing to calculate without a job, or for a zero diameter.
std::optional<ReamerData> reamer_speed_and_feed(const ReamerJob& job, float ceiling);

// The feed at a spindle speed: the feed each turn, scaled by the diameter.
float feed_at_speed(const ReamerJob& job, const ReamerData& data, float rpm);

void write_reamer_report(const ReamerJob& job, const std::optional<ReamerData>& data,
                         toolkit::Report& report);

int exit_status_of(const ReamerJob& job, const std::optional<ReamerData>& data);

// How the report lays out each figure; other front ends show the same
// digits.
namespace fields {
inline constexpr toolkit::NumberField diameter{5, 3};
inline constexpr toolkit::NumberField surface_speed{8, 2};
inline constexpr toolkit::NumberField feed_per_revolution{6, 4};
inline constexpr toolkit::NumberField rpm{8, 2};
inline constexpr toolkit::NumberField ipm{6, 2};
}  // namespace fields

// The three steps with the build's ceiling: the bytes of the program.
toolkit::RunResult run_ream(const toolkit::CommandLine& command_line);

}  // namespace ream
