// talven's jobs as records: what each form of the job means, what it
// assumed, and its figures.
#include "running/records.hpp"
#include "talven/program.hpp"

namespace cutdata {
using talven::Program;

template <>
void fill_record<Program>(const Program::Job& job, const std::optional<Program::Figures>& data,
                          RecordBuilder& out) {
  using Form = Program::Job::Form;
  switch (job.form) {
    case Form::usage: return warn(out, warnings::no_arguments);
    case Form::insufficient:
      return out.warn("insufficient_arguments", "flutes given without a cutter");
    case Form::too_many: return warn(out, warnings::too_many);
    case Form::not_numeric:
    case Form::second_not_numeric: return warn(out, warnings::diameter_not_numeric);
    case Form::material_not_supported: return warn(out, warnings::material_not_recognised);
    case Form::cutter_not_supported:
      return out.warn("cutter_not_recognised", "the cutter code is not recognised");
    case Form::counterbore: break;
  }
  if (!job.material_given) out.assume("material", job.material_echo.view());
  if (!job.cutter_given) {
    out.assume("cutter", job.cutter_echo.view());
    out.assume("flutes", job.flutes == 4.0f ? "4" : "2", true);
  }
  if (!data) return warn(out, warnings::zero_diameter);
  out.plausible(argument_at<Program>("diameter"), job.diameter);
  out.plausible(argument_at<Program>("flutes"), job.flutes);
  out.held_to_ceiling(data->held_to_ceiling);
  out.number(figure_at<Program>("rpm"), data->rpm);
  out.number(figure_at<Program>("ipm"), data->ipm);
  out.number(figure_at<Program>("sfm"), data->surface_speed);
  out.surface_speed(data->surface_speed);
  out.number(figure_at<Program>("chip_load"), data->chip_load);
  out.number(figure_at<Program>("diameter"), job.diameter);
  out.number(figure_at<Program>("flutes"), job.flutes);
}

}  // namespace cutdata
