// vorax's jobs as records: what each form of the job means, what it
// assumed, and its figures.
#include "records.hpp"
#include "vorax/program.hpp"

namespace cutdata {
namespace {
using vorax::Program;
consteval std::size_t figure(std::string_view name) {
  return toolkit::figure_position(Program::description.figures, name);
}
}  // namespace

template <>
void fill_record<Program>(const Program::Job& job, const std::optional<Program::Figures>& data,
                          RecordBuilder& out) {
  using Form = Program::Job::Form;
  if (job.form == Form::usage) return warn(out, warnings::no_arguments);
  if (!job.material_recognised) warn(out, warnings::material_not_recognised);
  if (job.form == Form::too_many) return warn(out, warnings::too_many);
  if (job.form == Form::missing_diameter) {
    return out.warn("missing_diameter", "a material code without a diameter");
  }
  if (!job.material_given || !job.material_recognised) out.assume("material", "AL");
  if (!job.angle_given) out.assume("included_angle", "60.0", true);
  if (!job.tip_radius_given) out.assume("tip_radius", "0.000", true);
  if (!data) {
    if (job.diameter == 0.0f) return warn(out, warnings::zero_diameter);
    return out.warn("zero_included_angle", "the included angle reads as 0");
  }
  out.held_to_ceiling(data->held_to_ceiling);
  if (data->feed_depth < 0.0f) {
    out.warn("negative_feed_depth", "the tip radius is too large for the diameter");
  }
  out.number(figure("rpm"), data->rpm);
  out.number(figure("ipm"), data->ipm);
  out.number(figure("sfm"), job.surface_speed);
  out.number(figure("chip_load"), job.feed_per_revolution);
  out.number(figure("diameter"), job.diameter);
  out.number(figure("feed_depth"), data->feed_depth);
  out.number(figure("included_angle"), job.included_angle);
  out.number(figure("tip_radius"), job.tip_radius);
}

}  // namespace cutdata
