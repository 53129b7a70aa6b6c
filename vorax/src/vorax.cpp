#include "vorax/vorax.hpp"

#include <string_view>

#include "toolkit/build_settings.hpp"
#include "toolkit/material_resolver.hpp"

namespace vorax {
namespace {

using namespace toolkit;


// A diameter starts with a point, a digit 1 to 9 or a sign; a leading 0
// reads as a material code.
bool starts_numeric(const ArgumentField<4>& field) {
  return std::string_view(".123456789+-").find(field[0]) != std::string_view::npos;
}

}  // namespace

// The first character tells the form. Numeric form: diameter, then angle,
// then tip radius, at most three. Material form: the code, then diameter,
// angle and tip radius, at most four; a code alone lacks the diameter.
CountersinkJob read_countersink_job(const CommandLine& command_line) {
  CountersinkJob job;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) return job;

  ArgumentField<4> first;
  command_line.fetch_argument(1, first);
  int diameter_word = 1;
  if (starts_numeric(first)) {
    if (arguments >= 4) {
      job.form = CountersinkJob::Form::too_many;
      return job;
    }
  } else {
    job.material_given = true;
    job.readings.add(1, WordUse::work_material, 4);
    job.material = first;
    const WorkMaterialCode* material =
        resolve_material(job.material, job.surface_speed, material_settings);
    job.material_recognised = material != nullptr;
    if (material) job.work_material = material->material;
    if (arguments == 1 || arguments >= 5) {
      job.form = arguments == 1 ? CountersinkJob::Form::missing_diameter
                                : CountersinkJob::Form::too_many;
      return job;
    }
    diameter_word = 2;
  }

  job.form = CountersinkJob::Form::countersink;
  const int given = arguments - diameter_word + 1;  // diameter, angle, radius
  for (int word = diameter_word; word <= arguments; ++word) {
    job.readings.add(word, WordUse::number, 4);
  }
  job.diameter = decode_numeric_word(command_line, diameter_word);
  job.angle_given = given >= 2;
  job.tip_radius_given = given >= 3;
  if (job.angle_given) job.included_angle = decode_numeric_word(command_line, diameter_word + 1);
  if (job.tip_radius_given) job.tip_radius = decode_numeric_word(command_line, diameter_word + 2);
  return job;
}

int exit_status_of(const CountersinkJob& job, const std::optional<CountersinkData>& data) {
  return report_status(data.has_value(), !job.material_recognised);
}

RunResult run_vorax(const CommandLine& command_line) {
  const auto with_build_ceiling = [](const CountersinkJob& job) {
    return countersink_speed_and_feed(job, spindle_speed_limit);
  };
  return run_steps(command_line, read_countersink_job, with_build_ceiling, write_countersink_report,
                   exit_status_of);
}

}  // namespace vorax
