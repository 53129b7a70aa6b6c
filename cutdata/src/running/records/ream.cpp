// ream's jobs as records: what each form of the job means, what it
// assumed, and its figures.
#include "ream/program.hpp"
#include "running/records.hpp"

namespace cutdata {
using ream::Program;

template <>
void fill_record<Program>(const Program::Job& job, const std::optional<Program::Figures>& data,
                          RecordBuilder& out) {
  using Form = Program::Job::Form;
  if (job.form == Form::usage) return warn(out, warnings::no_arguments);
  if (job.form == Form::too_many) return warn(out, warnings::too_many);
  if (!job.material_recognised) warn(out, warnings::material_not_recognised);
  if (!job.material_given || !job.material_recognised) out.assume("material", "AL");
  if (!job.tool_given) out.assume("tool", "HSS");
  if (!data) return warn(out, warnings::zero_diameter);
  out.plausible(argument_at<Program>("diameter"), job.diameter);
  out.held_to_ceiling(data->held_to_ceiling);
  out.number(figure_at<Program>("rpm"), data->rpm);
  out.number(figure_at<Program>("ipm"), data->ipm);
  out.number(figure_at<Program>("sfm"), data->surface_speed);
  out.surface_speed(data->surface_speed);
  out.number(figure_at<Program>("chip_load"), data->feed_per_revolution);
  out.number(figure_at<Program>("diameter"), job.diameter);
}

}  // namespace cutdata
