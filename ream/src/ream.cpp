#include "ream/ream.hpp"

#include "toolkit/build_settings.hpp"
#include "toolkit/material_resolver.hpp"

namespace ream {
namespace {

using namespace toolkit;


// Only cob, crb and mcb are taken as their upper-case forms; hss and
// anything else stay as typed.
void map_lower_case_tool(ArgumentField<4>& tool) {
  const CutterMaterialCode* code = find_reamer_tool(tool.view());
  if (code && code->material != CutterMaterial::high_speed_steel &&
      same_text(tool.view(), code->reamer_lower)) {
    tool.assign(code->reamer_upper);
  }
}

}  // namespace

// The count alone gives the meaning: diameter; material and diameter;
// material, diameter and tool. With two or three the first is always the
// material, whatever it looks like. Four or more: too many, nothing else.
ReamerJob read_reamer_job(const CommandLine& command_line) {
  ReamerJob job;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) return job;
  if (arguments >= 4) {
    job.form = ReamerJob::Form::too_many;
    return job;
  }
  job.form = ReamerJob::Form::reamer;
  ArgumentField<4> diameter_text;
  if (arguments == 1) {
    command_line.fetch_argument(1, diameter_text);
    job.readings.add(1, WordUse::number, 4);
  } else {
    job.material_given = true;
    job.readings.add(1, WordUse::work_material, 4);
    job.readings.add(2, WordUse::number, 4);
    command_line.fetch_argument(1, job.material);
    const WorkMaterialCode* material =
        resolve_material(job.material, job.surface_speed, material_settings);
    job.material_recognised = material != nullptr;
    if (material) job.work_material = material->material;
    command_line.fetch_argument(2, diameter_text);
    if (arguments == 3) {
      job.tool_given = true;
      job.readings.add(3, WordUse::reamer_tool, 4);
      command_line.fetch_argument(3, job.tool);
      map_lower_case_tool(job.tool);
    }
  }
  job.diameter = decode_numeric_argument(diameter_text);
  return job;
}

int exit_status_of(const ReamerJob& job, const std::optional<ReamerData>& data) {
  return report_status(data.has_value(), !job.material_recognised);
}

RunResult run_ream(const CommandLine& command_line) {
  const auto with_build_ceiling = [](const ReamerJob& job) {
    return reamer_speed_and_feed(job, spindle_speed_limit);
  };
  return run_steps(command_line, read_reamer_job, with_build_ceiling, write_reamer_report,
                   exit_status_of);
}

}  // namespace ream
