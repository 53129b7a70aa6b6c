// vorax's jobs as records: what each form of the job means, what it
// assumed, and its figures.
#include "running/records.hpp"
#include "vorax/program.hpp"

namespace cutdata {
namespace {
using vorax::Program;

// The largest included angle that still makes a cone.
constexpr float flat_angle = 180.0f;

// What is wrong with the countersink's geometry, at most one finding:
// two values in each other's places, an angle that makes no cone, or
// values outside what the tables cover.
void check_geometry(const Program::Job& job, RecordBuilder& out) {
  constexpr std::size_t diameter = argument_at<Program>("diameter");
  constexpr std::size_t angle = argument_at<Program>("angle");
  const bool diameter_ok = out.in_range(diameter, job.diameter);
  const bool angle_ok = out.in_range(angle, job.included_angle);
  const bool tip_ok = out.in_range(argument_at<Program>("tip"), job.tip_radius);
  if (!diameter_ok && !angle_ok && out.in_range(diameter, job.included_angle) &&
      out.in_range(angle, job.diameter)) {
    return out.warn_composed(
        "implausible_value",
        "the diameter " + shown_value(job.diameter) + " and the included angle " +
            shown_value(job.included_angle) +
            " look swapped: the diameter comes first, then the angle (" +
            shown_value(job.included_angle) + " " + shown_value(job.diameter) + ")",
        true);
  }
  if (!angle_ok && !tip_ok && out.in_range(angle, job.tip_radius) &&
      out.in_range(argument_at<Program>("tip"), job.included_angle)) {
    return out.warn_composed(
        "implausible_value",
        "the included angle " + shown_value(job.included_angle) + " and the tip radius " +
            shown_value(job.tip_radius) +
            " look swapped: the angle comes before the tip radius (" +
            shown_value(job.tip_radius) + " " + shown_value(job.included_angle) + ")",
        true);
  }
  if (job.included_angle >= flat_angle) {
    return out.warn_composed("implausible_value",
                             "an included angle of " + shown_value(job.included_angle) +
                                 " degrees makes no cone: countersinks are 60 to 120 (82, 90, "
                                 "100 the usual)",
                             true);
  }
  out.plausible(argument_at<Program>("diameter"), job.diameter) &&
      out.plausible(argument_at<Program>("angle"), job.included_angle) &&
      out.plausible(argument_at<Program>("tip"), job.tip_radius);
}

// A negative feed depth: the rounded tip lies beyond the cone's point. The
// angle is at fault when it is outside what countersinks have, else the
// tip radius is too large for this diameter and angle.
std::string negative_depth_cause(const Program::Job& job, RecordBuilder& out) {
  if (!out.in_range(argument_at<Program>("angle"), job.included_angle)) {
    return "the included angle " + shown_value(job.included_angle) +
           " is at fault, not the tip radius: countersinks are 60 to 120 degrees";
  }
  return "the tip radius " + shown_value(job.tip_radius) + " leaves no cone at a " +
         shown_value(job.diameter) + " diameter and " + shown_value(job.included_angle) +
         " degrees: give a smaller tip radius";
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
  check_geometry(job, out);
  if (data->feed_depth < 0.0f) {
    out.warn_composed("negative_feed_depth", negative_depth_cause(job, out), true);
  }
  out.number(figure_at<Program>("rpm"), data->rpm);
  out.number(figure_at<Program>("ipm"), data->ipm);
  out.number(figure_at<Program>("sfm"), job.surface_speed);
  out.surface_speed(job.surface_speed);
  out.number(figure_at<Program>("chip_load"), job.feed_per_revolution);
  out.number(figure_at<Program>("diameter"), job.diameter);
  out.number(figure_at<Program>("feed_depth"), data->feed_depth);
  out.number(figure_at<Program>("included_angle"), job.included_angle);
  out.number(figure_at<Program>("tip_radius"), job.tip_radius);
}

}  // namespace cutdata
