#include "talven/talven.hpp"

#include "toolkit/build_settings.hpp"
#include "toolkit/diameter_argument.hpp"

namespace talven {
namespace {

using namespace toolkit;
using Form = CounterboreJob::Form;

void read_one_argument(const CommandLine& command_line, CounterboreJob& job) {
  ArgumentField<4> diameter_text;
  command_line.fetch_argument(1, diameter_text);
  job.readings.add(1, WordUse::number, 4);
  if (!looks_numeric(diameter_text)) {
    job.form = Form::not_numeric;
    return;
  }
  job.form = Form::counterbore;
  job.diameter = decode_numeric_argument(diameter_text);
}

// The material alone: its usual cutter, and 4 flutes but for aluminium and
// copper, which keep the starting 2.
void read_two_arguments(const CommandLine& command_line, CounterboreJob& job) {
  ArgumentField<4> diameter_text;
  command_line.fetch_argument(2, diameter_text);
  job.readings.add(1, WordUse::work_material, 2);
  job.readings.add(2, WordUse::number, 4);
  if (!looks_numeric(diameter_text)) {
    job.form = Form::second_not_numeric;
    return;
  }
  job.material_given = true;
  command_line.fetch_argument(1, job.material_echo);
  const WorkMaterialCode* material = find_work_material(job.material_echo.view());
  if (!material) {
    job.form = Form::material_not_supported;
    return;
  }
  job.form = Form::counterbore;
  job.work_material = material->material;
  job.cutter = material->usual_cutter;
  job.cutter_echo.assign(code_of(job.cutter).upper);
  if (job.cutter != CutterMaterial::high_speed_steel) job.flutes = 4.0f;
  // Aluminium is echoed as it was typed, the others in upper case.
  if (job.work_material != WorkMaterial::aluminium) job.material_echo.assign(material->upper);
  job.micrograin_line = job.work_material == WorkMaterial::nickel;
  job.diameter = decode_numeric_argument(diameter_text);
}

// Only the first character of the flute word counts: "000" and that
// character decode to its digit, or to 0 for anything else.
float decode_flutes(const ArgumentField<4>& flute_text) {
  ArgumentField<4> digit_only("000");
  digit_only[3] = flute_text[0];
  return decode_numeric_argument(digit_only);
}

// Both codes in either case; the material is tested first.
void read_four_arguments(const CommandLine& command_line, CounterboreJob& job) {
  ArgumentField<4> diameter_text;
  ArgumentField<4> flute_text;
  command_line.fetch_argument(1, job.material_echo);
  command_line.fetch_argument(2, diameter_text);
  command_line.fetch_argument(3, flute_text);
  command_line.fetch_argument(4, job.cutter_echo);
  job.readings.add(1, WordUse::work_material, 2);
  job.readings.add(2, WordUse::number, 4);
  job.readings.add(3, WordUse::flute_digit, 1);
  job.readings.add(4, WordUse::cutter_material, 3);
  job.material_given = true;
  job.cutter_given = true;
  job.diameter = decode_numeric_argument(diameter_text);
  job.flutes = decode_flutes(flute_text);

  const CutterMaterialCode* cutter = find_cutter_material(job.cutter_echo.view());
  if (cutter) job.cutter_echo.assign(cutter->upper);
  const WorkMaterialCode* material = find_work_material(job.material_echo.view());
  if (!material) {
    job.form = Form::material_not_supported;
    return;
  }
  job.material_echo.assign(material->upper);
  if (!cutter) {
    job.form = Form::cutter_not_supported;
    return;
  }
  job.form = Form::counterbore;
  job.work_material = material->material;
  job.cutter = cutter->material;
  job.micrograin_line = job.work_material == WorkMaterial::nickel;
}

}  // namespace

// No arguments: the usage only. One, two or four: a handler. Three: the
// 3rd and 4th go together. Five or more: too many.
CounterboreJob read_counterbore_job(const CommandLine& command_line) {
  CounterboreJob job;
  switch (command_line.argument_count() - 1) {
    case 0:
    case -1:
      break;
    case 1:
      read_one_argument(command_line, job);
      break;
    case 2:
      read_two_arguments(command_line, job);
      break;
    case 3:
      job.form = Form::insufficient;
      break;
    case 4:
      read_four_arguments(command_line, job);
      break;
    default:
      job.form = Form::too_many;
      break;
  }
  return job;
}

int exit_status_of(const CounterboreJob&, const std::optional<CounterboreData>& data) {
  return report_status(data.has_value(), false);
}

RunResult run_talven(const CommandLine& command_line) {
  const auto with_build_ceiling = [](const CounterboreJob& job) {
    return compute_cutting_data(job, spindle_speed_limit);
  };
  return run_steps(command_line, read_counterbore_job, with_build_ceiling, write_cutting_report,
                   exit_status_of);
}

}  // namespace talven
