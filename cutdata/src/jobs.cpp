#include "jobs.hpp"

#include <algorithm>

#include "hudmel/hudmel.hpp"
#include "pimsot/pimsot.hpp"
#include "ream/ream.hpp"
#include "talven/talven.hpp"
#include "toolkit/fixed_point.hpp"
#include "toolkit/materials.hpp"
#include "vorax/vorax.hpp"

namespace cutdata {
namespace {

using toolkit::NumberField;

constexpr std::array<ProgramInfo, 5> programs{
    {{"hudmel", false}, {"talven", true}, {"pimsot", true}, {"vorax", true}, {"ream", true}}};

class OutcomeBuilder {
 public:
  explicit OutcomeBuilder(JobOutcome& outcome) : outcome_(outcome) {}

  void applies(std::initializer_list<FigureKey> keys) {
    for (FigureKey key : keys) figure(key).applies = true;
  }

  // The report's own digits: the field as the report renders it, without
  // its blanks, and with a 0 before a bare point so that it reads as JSON.
  void number(FigureKey key, float value, NumberField field) {
    char shown[toolkit::max_field_width];
    if (field.decimals == 0) {
      toolkit::render_integer(static_cast<long>(value), field.width, shown);
    } else {
      toolkit::render_fixed(value, field.width, field.decimals, shown);
    }
    std::string_view text(shown, static_cast<std::size_t>(field.width));
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    FigureValue& out = figure(key);
    if (text.empty() || text.front() == '*') return;  // asterisks: not shown
    out.shown = true;
    out.length = 0;
    const bool negative = text.front() == '-';
    if (negative) {
      out.text[out.length++] = '-';
      text.remove_prefix(1);
    }
    if (text.front() == '.') out.text[out.length++] = '0';
    for (char c : text) out.text[out.length++] = c;
    if (out.text[out.length - 1] == '.') out.text[out.length++] = '0';
  }

  void name(FigureKey key, std::string_view text) {
    FigureValue& out = figure(key);
    out.shown = true;
    out.is_text = true;
    out.length = static_cast<int>(std::min(text.size(), sizeof out.text));
    std::copy_n(text.data(), out.length, out.text);
  }

  void assume(std::string_view what, std::string_view value, bool is_number = false) {
    if (outcome_.assumed_count < static_cast<int>(outcome_.assumed.size())) {
      Assumption& assumption = outcome_.assumed[outcome_.assumed_count++];
      assumption.what = what;
      assumption.length = static_cast<int>(std::min(value.size(), sizeof assumption.text));
      std::copy_n(value.data(), assumption.length, assumption.text);
      assumption.is_number = is_number;
    }
  }

  void warn(std::string_view code, std::string_view text) {
    if (outcome_.warning_count < static_cast<int>(outcome_.warnings.size())) {
      outcome_.warnings[outcome_.warning_count++] = {code, text};
    }
  }

 private:
  FigureValue& figure(FigureKey key) { return outcome_.figures[static_cast<int>(key)]; }
  JobOutcome& outcome_;
};

// Warnings every program shares.
constexpr Warning no_arguments{"no_arguments", "no arguments: the usage text only"};
constexpr Warning too_many{"too_many_arguments", "too many arguments"};
constexpr Warning zero_diameter{"zero_diameter", "the diameter reads as 0"};
constexpr Warning material_not_recognised{"material_not_recognised",
                                          "the material code is not recognised"};

void warn(OutcomeBuilder& out, const Warning& warning) { out.warn(warning.code, warning.text); }

// The program's own three steps, into the outcome's report storage.
template <class Read, class Calculate, class Write, class Status>
auto run_program(const toolkit::CommandLine& words, Read read, Calculate calculate, Write write,
                 Status status, JobOutcome& outcome) {
  auto steps = toolkit::run_steps_into(outcome.report, words, read, calculate, write, status);
  outcome.status = steps.status;
  outcome.readings = steps.job.readings;
  return steps;
}

void hudmel_job(const toolkit::CommandLine& words, JobOutcome& outcome) {
  using Form = hudmel::SpeedFeedJob::Form;
  namespace fields = hudmel::fields;
  OutcomeBuilder out(outcome);
  const auto [job, data, status] =
      run_program(words, hudmel::read_speed_feed_job, hudmel::compute_speed_and_feed,
                  hudmel::write_speed_feed_report, hudmel::exit_status_of, outcome);
  outcome.chip_load_unit = "ipt";
  out.applies({FigureKey::rpm, FigureKey::ipm, FigureKey::sfm, FigureKey::chip_load,
               FigureKey::diameter, FigureKey::flutes});
  switch (job.form) {
    case Form::requires_parameters: return warn(out, no_arguments);
    case Form::insufficient: return out.warn("insufficient_arguments", "fewer than seven words");
    case Form::invalid: return out.warn("invalid_arguments", "TEETH, SFM or IPT has no keyword");
    case Form::speed_feed: break;
  }
  if (!job.diameter_keyword_given) out.assume("diameter", "first word");
  if (!data) return warn(out, zero_diameter);
  out.number(FigureKey::rpm, data->rpm, fields::rpm);
  out.number(FigureKey::ipm, data->ipm, fields::ipm);
  out.number(FigureKey::sfm, job.surface_speed, fields::surface_speed);
  out.number(FigureKey::chip_load, job.chip_load, fields::chip_load);
  out.number(FigureKey::diameter, job.diameter, fields::diameter);
  out.number(FigureKey::flutes, job.teeth, fields::teeth);
}

void talven_job(const toolkit::CommandLine& words, float ceiling, JobOutcome& outcome) {
  using Form = talven::CounterboreJob::Form;
  namespace fields = talven::fields;
  OutcomeBuilder out(outcome);
  const auto calculate = [ceiling](const auto& job) {
    return talven::compute_cutting_data(job, ceiling);
  };
  const auto [job, data, status] =
      run_program(words, talven::read_counterbore_job, calculate, talven::write_cutting_report,
                  talven::exit_status_of, outcome);
  outcome.chip_load_unit = "ipt";
  out.applies({FigureKey::rpm, FigureKey::ipm, FigureKey::sfm, FigureKey::chip_load,
               FigureKey::diameter, FigureKey::flutes});
  switch (job.form) {
    case Form::usage: return warn(out, no_arguments);
    case Form::insufficient:
      return out.warn("insufficient_arguments", "flutes given without a cutter");
    case Form::too_many: return warn(out, too_many);
    case Form::not_numeric:
    case Form::second_not_numeric:
      return out.warn("diameter_not_numeric", "the diameter does not look like a number");
    case Form::material_not_supported: return warn(out, material_not_recognised);
    case Form::cutter_not_supported:
      return out.warn("cutter_not_recognised", "the cutter code is not recognised");
    case Form::counterbore: break;
  }
  if (!job.material_given) out.assume("material", job.material_echo.view());
  if (!job.cutter_given) {
    out.assume("cutter", job.cutter_echo.view());
    out.assume("flutes", job.flutes == 4.0f ? "4" : "2", true);
  }
  if (!data) return warn(out, zero_diameter);
  outcome.held_to_ceiling = data->held_to_ceiling;
  out.number(FigureKey::rpm, data->rpm, fields::rpm);
  out.number(FigureKey::ipm, data->ipm, fields::ipm);
  out.number(FigureKey::sfm, data->surface_speed, fields::surface_speed);
  out.number(FigureKey::chip_load, data->chip_load, fields::chip_load);
  out.number(FigureKey::diameter, job.diameter, fields::diameter);
  out.number(FigureKey::flutes, job.flutes, fields::flutes);
}

void pimsot_job(const toolkit::CommandLine& words, float ceiling, JobOutcome& outcome) {
  using Form = pimsot::CenterDrillJob::Form;
  namespace fields = pimsot::fields;
  OutcomeBuilder out(outcome);
  const auto calculate = [ceiling](const auto& job) {
    return pimsot::compute_center_drill(job, ceiling);
  };
  const auto [job, data, status] =
      run_program(words, pimsot::read_center_drill_job, calculate,
                  pimsot::write_center_drill_report, pimsot::exit_status_of, outcome);
  outcome.chip_load_unit = "ipr";
  out.applies({FigureKey::rpm, FigureKey::ipm, FigureKey::sfm, FigureKey::chip_load,
               FigureKey::diameter, FigureKey::center_drill, FigureKey::depth});
  switch (job.form) {
    case Form::usage: return warn(out, no_arguments);
    case Form::too_many: return warn(out, too_many);
    case Form::not_numeric:
    case Form::second_not_numeric:
      return out.warn("diameter_not_numeric", "the diameter does not look like a number");
    case Form::material_not_supported: return warn(out, material_not_recognised);
    case Form::center_drill: break;
  }
  if (!job.material_given) out.assume("material", "AL");
  outcome.held_to_ceiling = data->held_to_ceiling;
  if (data->too_small) {
    out.warn("diameter_below_smallest_center_drill",
             "the diameter is smaller than the #00 center drill: the figures are not valid");
  }
  out.number(FigureKey::rpm, data->rpm, fields::rpm);
  out.number(FigureKey::ipm, data->ipm, fields::ipm);
  out.number(FigureKey::sfm, data->surface_speed, fields::surface_speed);
  out.number(FigureKey::chip_load, data->chip_load, fields::chip_load);
  out.number(FigureKey::diameter, job.diameter, fields::diameter);
  out.name(FigureKey::center_drill, data->size_name);
  out.number(FigureKey::depth, data->depth, fields::depth);
}

void vorax_job(const toolkit::CommandLine& words, float ceiling, JobOutcome& outcome) {
  using Form = vorax::CountersinkJob::Form;
  namespace fields = vorax::fields;
  OutcomeBuilder out(outcome);
  const auto calculate = [ceiling](const auto& job) {
    return vorax::countersink_speed_and_feed(job, ceiling);
  };
  const auto [job, data, status] =
      run_program(words, vorax::read_countersink_job, calculate, vorax::write_countersink_report,
                  vorax::exit_status_of, outcome);
  outcome.chip_load_unit = "ipr";
  out.applies({FigureKey::rpm, FigureKey::ipm, FigureKey::sfm, FigureKey::chip_load,
               FigureKey::diameter, FigureKey::feed_depth, FigureKey::included_angle,
               FigureKey::tip_radius});
  if (job.form == Form::usage) return warn(out, no_arguments);
  if (!job.material_recognised) warn(out, material_not_recognised);
  if (job.form == Form::too_many) return warn(out, too_many);
  if (job.form == Form::missing_diameter) {
    return out.warn("missing_diameter", "a material code without a diameter");
  }
  if (!job.material_given || !job.material_recognised) out.assume("material", "AL");
  if (!job.angle_given) out.assume("included_angle", "60.0", true);
  if (!job.tip_radius_given) out.assume("tip_radius", "0.000", true);
  if (!data) {
    if (job.diameter == 0.0f) return warn(out, zero_diameter);
    return out.warn("zero_included_angle", "the included angle reads as 0");
  }
  outcome.held_to_ceiling = data->held_to_ceiling;
  if (data->feed_depth < 0.0f) {
    out.warn("negative_feed_depth", "the tip radius is too large for the diameter");
  }
  out.number(FigureKey::rpm, data->rpm, fields::rpm);
  out.number(FigureKey::ipm, data->ipm, fields::ipm);
  out.number(FigureKey::sfm, job.surface_speed, fields::surface_speed);
  out.number(FigureKey::chip_load, job.feed_per_revolution, fields::feed_per_revolution);
  out.number(FigureKey::diameter, job.diameter, fields::diameter);
  out.number(FigureKey::feed_depth, data->feed_depth, fields::feed_depth);
  out.number(FigureKey::included_angle, job.included_angle, fields::included_angle);
  out.number(FigureKey::tip_radius, job.tip_radius, fields::tip_radius);
}

void ream_job(const toolkit::CommandLine& words, float ceiling, JobOutcome& outcome) {
  using Form = ream::ReamerJob::Form;
  namespace fields = ream::fields;
  OutcomeBuilder out(outcome);
  const auto calculate = [ceiling](const auto& job) {
    return ream::reamer_speed_and_feed(job, ceiling);
  };
  const auto [job, data, status] =
      run_program(words, ream::read_reamer_job, calculate, ream::write_reamer_report,
                  ream::exit_status_of, outcome);
  outcome.chip_load_unit = "ipr";
  out.applies(
      {FigureKey::rpm, FigureKey::ipm, FigureKey::sfm, FigureKey::chip_load, FigureKey::diameter});
  if (job.form == Form::usage) return warn(out, no_arguments);
  if (job.form == Form::too_many) return warn(out, too_many);
  if (!job.material_recognised) warn(out, material_not_recognised);
  if (!job.material_given || !job.material_recognised) out.assume("material", "AL");
  if (!job.tool_given) out.assume("tool", "HSS");
  if (!data) return warn(out, zero_diameter);
  outcome.held_to_ceiling = data->held_to_ceiling;
  out.number(FigureKey::rpm, data->rpm, fields::rpm);
  out.number(FigureKey::ipm, data->ipm, fields::ipm);
  out.number(FigureKey::sfm, data->surface_speed, fields::surface_speed);
  out.number(FigureKey::chip_load, data->feed_per_revolution, fields::feed_per_revolution);
  out.number(FigureKey::diameter, job.diameter, fields::diameter);
}

}  // namespace

const ProgramInfo* find_program(std::string_view typed) {
  for (const ProgramInfo& program : programs) {
    if (typed.size() != program.name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < typed.size() && same; ++i) {
      same = toolkit::upper_case(typed[i]) == toolkit::upper_case(program.name[i]);
    }
    if (same) return &program;
  }
  return nullptr;
}

void run_job(const ProgramInfo& program, const toolkit::CommandLine& words, float ceiling,
             JobOutcome& outcome) {
  // Everything but the report's storage, which the report overwrites.
  outcome.report.clear();
  outcome.figures = {};
  outcome.chip_load_unit = {};
  outcome.held_to_ceiling = false;
  outcome.assumed_count = 0;
  outcome.warning_count = 0;
  outcome.readings = {};
  outcome.program = &program;
  outcome.max_rpm = program.has_ceiling ? ceiling : 0.0f;
  if (program.name == "hudmel") return hudmel_job(words, outcome);
  if (program.name == "talven") return talven_job(words, ceiling, outcome);
  if (program.name == "pimsot") return pimsot_job(words, ceiling, outcome);
  if (program.name == "vorax") return vorax_job(words, ceiling, outcome);
  ream_job(words, ceiling, outcome);
}

}  // namespace cutdata
