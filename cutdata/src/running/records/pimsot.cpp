// pimsot's jobs as records: what each form of the job means, what it
// assumed, and its figures.
#include "pimsot/program.hpp"
#include "running/records.hpp"

namespace cutdata {
using pimsot::Program;

template <>
void fill_record<Program>(const Program::Job& job, const std::optional<Program::Figures>& data,
                          RecordBuilder& out) {
  using Form = Program::Job::Form;
  switch (job.form) {
    case Form::usage: return warn(out, warnings::no_arguments);
    case Form::too_many: return warn(out, warnings::too_many);
    case Form::not_numeric:
    case Form::second_not_numeric: return warn(out, warnings::diameter_not_numeric);
    case Form::material_not_supported: return warn(out, warnings::material_not_recognised);
    case Form::center_drill: break;
  }
  if (!job.material_given) out.assume("material", "AL");
  out.held_to_ceiling(data->held_to_ceiling);
  if (!data->too_small) out.plausible(argument_at<Program>("diameter"), job.diameter);
  if (data->too_small) {
    out.warn("diameter_below_smallest_center_drill",
             "the diameter is smaller than the #00 center drill: the figures are not valid");
  }
  out.number(figure_at<Program>("rpm"), data->rpm);
  out.number(figure_at<Program>("ipm"), data->ipm);
  out.number(figure_at<Program>("sfm"), data->surface_speed);
  out.surface_speed(data->surface_speed);
  out.number(figure_at<Program>("chip_load"), data->chip_load);
  out.number(figure_at<Program>("diameter"), job.diameter);
  out.name(figure_at<Program>("center_drill"), data->size_name);
  out.number(figure_at<Program>("depth"), data->depth);
}

}  // namespace cutdata
