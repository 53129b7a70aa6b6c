#include "ream/ream.hpp"

#include <array>

#include "ream/reamer.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/report_writer.hpp"

namespace ream {
namespace {

using namespace toolkit;

constexpr MaterialSettings ream_materials{"REAM", 80.0f, 56.0f, 48.0f, 40.0f};

constexpr auto usage = line(
    blanks(1), literal("    This command requires command line parameters."),
    literal(" Correct format is:"), line_break(), line_break(),
    literal("   REAM [AL] .5(DIA) [HSS], or"), line_break(),
    literal("   REAM [FE] .5(DIA) [COB], or"), line_break(),
    literal("   REAM [TI] .5(DIA) [CRB], or"), line_break(),
    literal("   REAM [NI] .5(DIA) [MCB], or"), line_break(),
    literal("   REAM [CU] .5(DIA) [HSS]"));
static_assert(value_field_count(usage) == 0);

constexpr auto too_many_arguments = line(blanks(1), text());
static_assert(value_field_count(too_many_arguments) == 1);

void write_usage(Report& report) { write_report(report, usage); }

// Only these lower-case tool codes are taken as their upper-case forms;
// hss and anything else stay as typed.
void map_lower_case_tool(ArgumentField<4>& tool) {
  constexpr std::array<std::array<std::string_view, 2>, 3> mapping{{
      {"cob ", "COB "}, {"crb ", "CRB "}, {"mcb ", "MCB "}}};
  for (const auto& [lower, upper] : mapping) {
    if (tool.view() == lower) {
      tool.assign(upper);
      return;
    }
  }
}

}  // namespace

// The count alone gives the meaning: diameter; material and diameter;
// material, diameter and tool. With two or three the first is always the
// material, whatever it looks like. Four or more: too many, nothing else.
RunResult run_ream(const CommandLine& command_line) {
  Report report;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) {
    write_usage(report);
    return report.finish(exit_status::no_report);
  }
  if (arguments >= 4) {
    write_report(report, too_many_arguments, {"ERROR - Too many command line arguments."});
    return report.finish(exit_status::no_report);
  }

  ReamerData job;
  bool material_recognised = true;
  ArgumentField<4> diameter_text;
  if (arguments == 1) {
    command_line.fetch_argument(1, diameter_text);
  } else {
    command_line.fetch_argument(1, job.material);
    material_recognised =
        resolve_material(job.material, job.surface_speed, ream_materials, report);
    command_line.fetch_argument(2, diameter_text);
    if (arguments == 3) {
      command_line.fetch_argument(3, job.tool);
      map_lower_case_tool(job.tool);
    }
  }
  job.diameter = decode_numeric_argument(diameter_text);

  int status = material_recognised ? exit_status::report_written : exit_status::report_flagged;
  if (job.diameter == 0.0f) {
    // No spindle speed for a zero diameter: say so and show how to call.
    write_zero_diameter_error(report);
    write_usage(report);
    status = exit_status::no_report;
  } else {
    reamer_speed_and_feed(job);
    write_reamer_report(job, report);
  }
  write_closing_notice(report);
  return report.finish(status);
}

}  // namespace ream
