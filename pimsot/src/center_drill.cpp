#include <array>
#include <cmath>

#include "pimsot/pimsot.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/material_table.hpp"
#include "toolkit/single_precision.hpp"
#include "toolkit/spindle_speed.hpp"

namespace pimsot {
namespace {

using namespace toolkit;

constexpr auto AL = WorkMaterial::aluminium, FE = WorkMaterial::iron, NI = WorkMaterial::nickel,
               CU = WorkMaterial::copper, TI = WorkMaterial::titanium;
constexpr auto HSS = CutterMaterial::high_speed_steel, COB = CutterMaterial::cobalt,
               CRB = CutterMaterial::carbide, MCR = CutterMaterial::micrograin;

// SFM. The program drills each material with its usual cutter only; the
// other rows stand as the data sheet gives them.
constexpr MaterialAndCutterRow<float> surface_speed_rows[] = {
    {AL, HSS, 250.0f}, {AL, COB, 312.0f}, {AL, CRB, 375.0f}, {AL, MCR, 375.0f},
    {FE, HSS, 60.0f},  {FE, COB, 75.0f},  {FE, CRB, 90.0f},  {FE, MCR, 90.0f},
    {NI, HSS, 50.0f},  {NI, COB, 62.0f},  {NI, CRB, 75.0f},  {NI, MCR, 75.0f},
    {CU, HSS, 100.0f}, {CU, COB, 125.0f}, {CU, CRB, 150.0f}, {CU, MCR, 150.0f},
    {TI, HSS, 65.0f},  {TI, COB, 81.0f},  {TI, CRB, 97.0f},  {TI, MCR, 97.0f},
};
constexpr auto surface_speeds = by_material_and_cutter<surface_speed_rows>();

enum class DepthRule { too_small, size_limit, diameter, fixed };

struct CenterDrillSize {
  std::string_view size_name;  // printed as is: no trailing blanks held
  float upper_limit;           // serves diameters below this
  float feed_factor;           // scales the base chip load
  DepthRule depth_rule;
  float speed_diameter;        // the spindle speed is worked out on this
};

// Row 1 is no size at all: diameters below #00. Rows 8 to 10 all name #5
// and differ in how deep to drill.
constexpr std::array<CenterDrillSize, 10> center_drill_sizes{{
    {"N/A", 0.03f, 0.001f, DepthRule::too_small, 0.001f},
    {"#00", 0.048f, 0.125f, DepthRule::size_limit, 0.037f},
    {"#0", 0.056f, 0.125f, DepthRule::size_limit, 0.043f},
    {"#1", 0.061f, 0.125f, DepthRule::size_limit, 0.125f},
    {"#2", 0.102f, 0.188f, DepthRule::size_limit, 0.188f},
    {"#3", 0.142f, 0.25f, DepthRule::size_limit, 0.25f},
    {"#4", 0.163f, 0.312f, DepthRule::size_limit, 0.312f},
    {"#5", 0.244f, 0.438f, DepthRule::size_limit, 0.438f},
    {"#5", 0.29f, 0.438f, DepthRule::diameter, 0.438f},
    {"#5", 900000.0f, 0.438f, DepthRule::fixed, 0.438f},
}};

constexpr float base_chip_load = 0.015f;  // inches per revolution, every material
constexpr double chip_load_exponent = 1.1f;
constexpr double depth_allowance = 0.01f;
constexpr float fixed_depth = 0.3f;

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

constexpr auto too_many_arguments = line(line_break(), blanks(2), text());

constexpr auto too_small_message = line(
    line_break(), blanks(2), text(), text(), line_break(), blanks(2), text());

constexpr auto parameters_head = line(
    line_break(),
    blanks(1), literal(" Diameter argument "), fixed(fields::diameter),
    literal("(DIA) is used."),
    line_break(),
    literal("  Assumed command is:"), line_break());

constexpr auto parameters_tail = line(
    line_break(),
    literal("  Parameters are:"), fixed(fields::surface_speed), literal("SFM, and"),
    fixed(fields::chip_load),
    literal("IPR."));

constexpr auto diameter_only = line(
    parameters_head, literal("  PIMSOT AL "), fixed(fields::diameter), literal("(DIA) "),
    parameters_tail);

constexpr auto material_and_diameter = line(
    parameters_head, literal("  PIMSOT"), blanks(1), text(2), blanks(1), fixed(fields::diameter),
    literal("(DIA) "), parameters_tail);

constexpr auto result_line = line(
    line_break(),
    blanks(2), literal("rpm="), fixed(fields::rpm), blanks(3), literal("ipm="),
    fixed(fields::ipm),
    blanks(3), literal("Use a "), text(), literal(" size center drill; "),
    literal("DEPTH= "), fixed(fields::depth));

void write_usage(Report& report) { write_report<usage>(report); }

}  // namespace

int select_size_row(float diameter) {
  for (std::size_t row = 0; row < center_drill_sizes.size(); ++row) {
    if (center_drill_sizes[row].upper_limit > diameter) return static_cast<int>(row) + 1;
  }
  return static_cast<int>(center_drill_sizes.size());  // the last limit closes the table
}

std::optional<CenterDrillData> compute_center_drill(const CenterDrillJob& job, float ceiling) {
  if (job.form != CenterDrillJob::Form::center_drill) return std::nullopt;
  CenterDrillData data{};
  data.size_row = select_size_row(job.diameter);
  const CenterDrillSize& size = center_drill_sizes[data.size_row - 1];
  data.size_name = size.size_name;
  data.surface_speed = surface_speeds.at(job.work_material, job.cutter);

  // The speed is worked out on the center drill's own diameter.
  const SpindleSpeed speed = spindle_speed(data.surface_speed, size.speed_diameter, ceiling);
  data.rpm = speed.rpm;
  data.held_to_ceiling = speed.held;

  // The feed uses the chip load before it is rounded to a float.
  data.unrounded_chip_load =
      std::pow(static_cast<double>(size.feed_factor) * base_chip_load, chip_load_exponent);
  data.chip_load = stored(data.unrounded_chip_load);
  data.ipm = feed_at_speed(job, data, data.rpm);

  switch (size.depth_rule) {
    case DepthRule::too_small:
      data.too_small = true;
      data.depth = 0.0f;
      break;
    case DepthRule::size_limit:
      data.depth = stored(size.upper_limit + depth_allowance);
      break;
    case DepthRule::diameter:
      data.depth = stored(job.diameter + depth_allowance);
      break;
    case DepthRule::fixed:
      data.depth = fixed_depth;
      break;
  }
  return data;
}

float feed_at_speed(const CenterDrillJob&, const CenterDrillData& data, float rpm) {
  return stored(data.unrounded_chip_load * rpm);
}

// Every run that reached a handler ends with the closing notice, whatever
// the handler turned away.
void write_center_drill_report(const CenterDrillJob& job,
                               const std::optional<CenterDrillData>& data, Report& report) {
  switch (job.form) {
    case CenterDrillJob::Form::usage:
      return write_usage(report);
    case CenterDrillJob::Form::too_many:
      write_report<too_many_arguments>(report, "ERROR - Too many command line arguments.");
      return write_usage(report);
    case CenterDrillJob::Form::not_numeric:
      write_use_numeric_value(report);
      write_usage(report);
      break;
    case CenterDrillJob::Form::second_not_numeric:
      write_second_argument_not_numeric(report);
      break;
    case CenterDrillJob::Form::material_not_supported:
      write_material_help(report, "PIMSOT");
      break;
    case CenterDrillJob::Form::center_drill:
      if (data->too_small) {
        write_report<too_small_message>(report, "Specified diameter is smaller ",
                                        "than allowed for #00 center drill!",
                                        "Calculations not valid.");
      }
      if (job.material_given) {
        write_report<material_and_diameter>(report, job.diameter, job.material_echo.view(),
                                            job.diameter, data->surface_speed, data->chip_load);
      } else {
        write_report<diameter_only>(report, job.diameter, job.diameter, data->surface_speed,
                                    data->chip_load);
      }
      write_report<result_line>(report, data->rpm, data->ipm, data->size_name, data->depth);
      break;
  }
  write_closing_notice(report);
}

}  // namespace pimsot
