// hudmel's jobs as records: what each form of the job means, and its figures.
#include "hudmel/program.hpp"
#include "running/records.hpp"

namespace cutdata {
using hudmel::Program;

template <>
void fill_record<Program>(const Program::Job& job, const std::optional<Program::Figures>& data,
                          RecordBuilder& out) {
  using Form = Program::Job::Form;
  switch (job.form) {
    case Form::requires_parameters: return warn(out, warnings::no_arguments);
    case Form::insufficient: return out.warn("insufficient_arguments", "fewer than seven words");
    case Form::invalid: return out.warn("invalid_arguments", "TEETH, SFM or IPT has no keyword");
    case Form::speed_feed: break;
  }
  if (!job.diameter_keyword_given) out.assume("diameter", "first word");
  if (job.repeated_couplets > 0) {
    out.warn_composed("repeated_couplet",
                      "a quantity is given by two couplets (a keyword repeated or a synonym of "
                      "one given before): only the last counts; give each of DIA, TEETH, SFM "
                      "and IPT once",
                      true);
  }
  if (!data) return warn(out, warnings::zero_diameter);
  out.plausible(argument_at<Program>("diameter"), job.diameter);
  out.plausible(argument_at<Program>("teeth"), job.teeth);
  out.plausible(argument_at<Program>("sfm"), job.surface_speed);
  out.plausible(argument_at<Program>("ipt"), job.chip_load);
  out.held_to_ceiling(data->held_to_ceiling);
  out.number(figure_at<Program>("rpm"), data->rpm);
  out.number(figure_at<Program>("ipm"), data->ipm);
  out.number(figure_at<Program>("sfm"), job.surface_speed);
  out.surface_speed(job.surface_speed);
  out.number(figure_at<Program>("chip_load"), job.chip_load);
  out.number(figure_at<Program>("diameter"), job.diameter);
  out.number(figure_at<Program>("flutes"), job.teeth);
}

}  // namespace cutdata
