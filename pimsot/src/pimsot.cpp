#include "pimsot/pimsot.hpp"

#include "toolkit/build_settings.hpp"
#include "toolkit/diameter_argument.hpp"

namespace pimsot {

using namespace toolkit;

// No arguments: the usage only. One or two: a handler. Three or more: too
// many. The diameter is tested before the material is looked at, and
// decoded only once the material is accepted.
CenterDrillJob read_center_drill_job(const CommandLine& command_line) {
  CenterDrillJob job;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) return job;
  if (arguments >= 3) {
    job.form = CenterDrillJob::Form::too_many;
    return job;
  }
  ArgumentField<4> diameter_text;
  command_line.fetch_argument(arguments, diameter_text);
  if (arguments == 2) job.readings.add(1, WordUse::work_material, 2);
  job.readings.add(arguments, WordUse::number, 4);
  if (!looks_numeric(diameter_text)) {
    job.form = arguments == 1 ? CenterDrillJob::Form::not_numeric
                              : CenterDrillJob::Form::second_not_numeric;
    return job;
  }
  if (arguments == 2) {
    job.material_given = true;
    command_line.fetch_argument(1, job.material_echo);
    const WorkMaterialCode* material = find_work_material(job.material_echo.view());
    if (!material) {
      job.form = CenterDrillJob::Form::material_not_supported;
      return job;
    }
    job.work_material = material->material;
    job.cutter = material->usual_cutter;
    // Aluminium is echoed as it was typed, the others in upper case.
    if (material->material != WorkMaterial::aluminium) job.material_echo.assign(material->upper);
  }
  job.form = CenterDrillJob::Form::center_drill;
  job.diameter = decode_numeric_argument(diameter_text);
  return job;
}

int exit_status_of(const CenterDrillJob&, const std::optional<CenterDrillData>& data) {
  return report_status(data.has_value(), data && data->too_small);
}

RunResult run_pimsot(const CommandLine& command_line) {
  const auto with_build_ceiling = [](const CenterDrillJob& job) {
    return compute_center_drill(job, spindle_speed_limit);
  };
  return run_steps(command_line, read_center_drill_job, with_build_ceiling,
                   write_center_drill_report,
                   exit_status_of);
}

}  // namespace pimsot
