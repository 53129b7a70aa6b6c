#include "ream/ream.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/material_table.hpp"
#include "toolkit/single_precision.hpp"
#include "toolkit/spindle_speed.hpp"

namespace ream {
namespace {

using namespace toolkit;

// On the surface speed, for the upper-case tool codes only; any other tool
// text, hss included, runs at the material's own speed.
constexpr CutterMaterialRow<double> tool_factor_rows[] = {
    {CutterMaterial::high_speed_steel, 1.0f},
    {CutterMaterial::cobalt, 1.25f},
    {CutterMaterial::carbide, 1.5f},
    {CutterMaterial::micrograin, 1.5f},
};
constexpr auto tool_factors = by_cutter_material<tool_factor_rows>();

constexpr auto usage = line(
    blanks(1), literal("    This command requires command line parameters."),
    literal(" Correct format is:"), line_break(), line_break(),
    literal("   REAM [AL] .5(DIA) [HSS], or"), line_break(),
    literal("   REAM [FE] .5(DIA) [COB], or"), line_break(),
    literal("   REAM [TI] .5(DIA) [CRB], or"), line_break(),
    literal("   REAM [NI] .5(DIA) [MCB], or"), line_break(),
    literal("   REAM [CU] .5(DIA) [HSS]"));

constexpr auto too_many_arguments = line(blanks(1), text());

constexpr auto command_as_understood = line(
    blanks(1), line_break(),
    literal("  Assumed command is:"), line_break(), line_break(),
    literal("  REAM "), text(3), fixed(fields::diameter), literal("(DIA) "), text(),
    line_break(),
    literal("  Calculation assumes"), fixed(fields::surface_speed), literal("SFM, and"),
    fixed(fields::feed_per_revolution),
    literal("IPR."), line_break());

constexpr auto speed_and_feed = line(
    blanks(2), literal("rpm="), fixed(fields::rpm), blanks(3), literal("ipm="),
    fixed(fields::ipm));

void write_usage(Report& report) { write_report<usage>(report); }

// The factor of an upper-case tool code (the reading has already mapped
// cob, crb and mcb); 1 for anything else.
double tool_factor(const ArgumentField<4>& tool) {
  const CutterMaterialCode* code = find_reamer_tool(tool.view());
  if (!code || !same_text(tool.view(), code->reamer_upper)) return 1.0;
  return tool_factors[code->material];
}

}  // namespace

std::optional<ReamerData> reamer_speed_and_feed(const ReamerJob& job, float ceiling) {
  if (job.form != ReamerJob::Form::reamer || job.diameter == 0.0f) return std::nullopt;
  ReamerData data{};
  const double factor = tool_factor(job.tool);
  data.surface_speed = factor == 1.0 ? job.surface_speed : stored(job.surface_speed * factor);
  const SpindleSpeed speed = spindle_speed(data.surface_speed, job.diameter, ceiling);
  data.rpm = speed.rpm;
  data.held_to_ceiling = speed.held;
  data.feed_per_revolution =
      stored(static_cast<double>(job.diameter) * job.feed_per_revolution);
  data.ipm = feed_at_speed(job, data, data.rpm);
  return data;
}

float feed_at_speed(const ReamerJob&, const ReamerData& data, float rpm) {
  return stored(static_cast<double>(rpm) * data.feed_per_revolution);
}

void write_reamer_report(const ReamerJob& job, const std::optional<ReamerData>& data,
                         Report& report) {
  switch (job.form) {
    case ReamerJob::Form::usage:
      write_usage(report);
      return;
    case ReamerJob::Form::too_many:
      write_report<too_many_arguments>(report, "ERROR - Too many command line arguments.");
      return;
    case ReamerJob::Form::reamer:
      break;
  }
  if (!job.material_recognised) write_material_help(report, "REAM");
  if (data) {
    write_report<command_as_understood>(report, job.material.view(), job.diameter,
                                        job.tool.view(), data->surface_speed,
                                        data->feed_per_revolution);
    write_report<speed_and_feed>(report, data->rpm, data->ipm);
  } else {
    // No spindle speed for a zero diameter: say so and show how to call.
    write_zero_diameter_error(report);
    write_usage(report);
  }
  write_closing_notice(report);
}

}  // namespace ream
