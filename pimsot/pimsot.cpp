#include "pimsot/pimsot.hpp"

#include <array>

#include "pimsot/center_drill.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/cutting_table.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/report_writer.hpp"

namespace pimsot {
namespace {

using namespace toolkit;

constexpr auto usage = line(
    line_break(),
    blanks(1), literal("   This program requires command line parameters."),
    literal(" Correct format is:"), line_break(), line_break(),
    literal("   PIMSOT    .5(DIA), or"), line_break(),
    literal("   PIMSOT AL .5(DIA), or"), line_break(),
    literal("   PIMSOT FE .5(DIA), or"), line_break(),
    literal("   PIMSOT TI .5(DIA), or"), line_break(),
    literal("   PIMSOT NI .5(DIA), or"), line_break(),
    literal("   PIMSOT CU .5(DIA)"));
static_assert(value_field_count(usage) == 0);

constexpr auto too_many_arguments = line(line_break(), blanks(2), text());
static_assert(value_field_count(too_many_arguments) == 1);

void write_usage(Report& report) { write_report(report, usage); }

int compute_and_report(CenterDrillData& data, std::optional<std::string_view> material_echo,
                       Report& report) {
  const bool too_small = compute_center_drill(data, report);
  write_center_drill_report(data, material_echo, report);
  return too_small ? exit_status::report_flagged : exit_status::report_written;
}

int handle_one_argument(const CommandLine& command_line, Report& report) {
  ArgumentField<4> diameter_text;
  command_line.fetch_argument(1, diameter_text);
  if (!looks_numeric(diameter_text)) {
    write_use_numeric_value(report);
    write_usage(report);
    return exit_status::no_report;
  }
  CenterDrillData data;
  data.diameter = decode_numeric_argument(diameter_text);
  return compute_and_report(data, std::nullopt, report);
}

struct MaterialCode {
  std::string_view upper;
  std::string_view lower;
  int entry;
};

// Tested in this order; each material drills with one fixed cutter.
constexpr std::array<MaterialCode, 5> material_codes{{
    {"AL", "al", row_of(aluminium, high_speed_steel)},
    {"CU", "cu", row_of(copper, high_speed_steel)},
    {"TI", "ti", row_of(titanium, cobalt)},
    {"FE", "fe", row_of(iron, carbide)},
    {"NI", "ni", row_of(nickel, micrograin)},
}};

// The diameter is tested before the material is looked at, and decoded
// only once the material is accepted.
int handle_two_arguments(const CommandLine& command_line, Report& report) {
  ArgumentField<4> diameter_text;
  command_line.fetch_argument(2, diameter_text);
  if (!looks_numeric(diameter_text)) {
    write_second_argument_not_numeric(report);
    return exit_status::no_report;
  }

  ArgumentField<2> material_echo;
  command_line.fetch_argument(1, material_echo);
  const MaterialCode* material = find_code(material_codes, material_echo.view());
  if (!material) {
    write_material_help(report, "PIMSOT");
    return exit_status::no_report;
  }

  CenterDrillData data;
  data.entry = material->entry;
  if (material->entry != row_of(aluminium, high_speed_steel)) {
    material_echo.assign(material->upper);  // aluminium is echoed as typed
  }
  data.diameter = decode_numeric_argument(diameter_text);
  return compute_and_report(data, material_echo.view(), report);
}

}  // namespace

// No arguments: the usage only. One or two: a handler, then the closing
// notice, whatever the handler wrote. Three or more: too many, and the
// usage.
RunResult run_pimsot(const CommandLine& command_line) {
  Report report;
  int status = exit_status::no_report;
  const int arguments = command_line.argument_count() - 1;
  if (arguments <= 0) {
    write_usage(report);
  } else if (arguments >= 3) {
    write_report(report, too_many_arguments, {"ERROR - Too many command line arguments."});
    write_usage(report);
  } else {
    status = arguments == 1 ? handle_one_argument(command_line, report)
                            : handle_two_arguments(command_line, report);
    write_closing_notice(report);
  }
  return report.finish(status);
}

}  // namespace pimsot
