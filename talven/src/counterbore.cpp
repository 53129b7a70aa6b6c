#include <cmath>

#include "talven/talven.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/material_table.hpp"
#include "toolkit/single_precision.hpp"
#include "toolkit/spindle_speed.hpp"

namespace talven {
namespace {

using namespace toolkit;
using Form = CounterboreJob::Form;

struct CuttingRow {
  float surface_speed;  // SFM
  float chip_load;      // inches per tooth for a one-inch counterbore
};

constexpr auto AL = WorkMaterial::aluminium, FE = WorkMaterial::iron, NI = WorkMaterial::nickel,
               CU = WorkMaterial::copper, TI = WorkMaterial::titanium;
constexpr auto HSS = CutterMaterial::high_speed_steel, COB = CutterMaterial::cobalt,
               CRB = CutterMaterial::carbide, MCR = CutterMaterial::micrograin;

// SFM and inches per tooth for a one-inch counterbore.
constexpr MaterialAndCutterRow<CuttingRow> cutting_rows[] = {
    {AL, HSS, {350.0f, 0.004f}}, {AL, COB, {600.0f, 0.006f}},
    {AL, CRB, {700.0f, 0.006f}}, {AL, MCR, {800.0f, 0.007f}},
    {FE, HSS, {40.0f, 0.002f}},  {FE, COB, {50.0f, 0.003f}},
    {FE, CRB, {60.0f, 0.003f}},  {FE, MCR, {100.0f, 0.003f}},
    {NI, HSS, {20.0f, 0.001f}},  {NI, COB, {35.0f, 0.0015f}},
    {NI, CRB, {40.0f, 0.0015f}}, {NI, MCR, {60.0f, 0.002f}},
    {CU, HSS, {150.0f, 0.003f}}, {CU, COB, {400.0f, 0.004f}},
    {CU, CRB, {500.0f, 0.004f}}, {CU, MCR, {600.0f, 0.006f}},
    {TI, HSS, {30.0f, 0.003f}},  {TI, COB, {100.0f, 0.004f}},
    {TI, CRB, {125.0f, 0.004f}}, {TI, MCR, {150.0f, 0.005f}},
};
constexpr auto cutting_table = by_material_and_cutter<cutting_rows>();

constexpr double scaling_diameter_limit = 2.0f;
constexpr double chip_load_exponent = 1.1f;
constexpr double factor_above_limit = 2.0f;
constexpr double feed_divisor = 3.0f;

constexpr auto usage = line(
    blanks(1), literal("   This program requires command line parameters."),
    literal(" Correct format is:"), line_break(), line_break(),
    literal("   TALVEN AL .5(DIA) 2FL HSS, or"), line_break(),
    literal("   TALVEN FE .5(DIA) 4FL COB, or"), line_break(),
    literal("   TALVEN TI .5(DIA) 4FL CRB, or"), line_break(),
    literal("   TALVEN NI .5(DIA) 4FL MCR, or"), line_break(),
    literal("   TALVEN CU .5(DIA) 4FL HSS"));

constexpr auto insufficient_parameters = line(
    line_break(), blanks(4), text(), line_break(),
    group(4, blanks(2), text(), line_break()));

constexpr auto too_many_arguments = line(blanks(1), text(), line_break());
constexpr auto one_text = line(blanks(2), text());
constexpr auto flush_text = line(blanks(1), text());

constexpr auto parameters = line(
    line_break(),
    blanks(1), literal(" Diameter argument "), fixed(fields::diameter),
    literal("(DIA) is used."),
    line_break(),
    literal("  Assumed command is:"), line_break(),
    literal("  TALVEN"), blanks(1), text(2), blanks(1), fixed(fields::diameter),
    literal("(DIA) "), integer(fields::flutes), literal("FL "), text(3), line_break(),
    literal("  Parameters are:"), fixed(fields::surface_speed), literal("SFM, and"),
    fixed(fields::chip_load),
    literal("IPT."));

constexpr auto speed_and_feed = line(
    blanks(2), literal("rpm="), fixed(fields::rpm), blanks(3), literal("ipm="),
    fixed(fields::ipm));

void write_usage(Report& report) { write_report<usage>(report); }

}  // namespace

std::optional<CounterboreData> compute_cutting_data(const CounterboreJob& job, float ceiling) {
  if (job.form != Form::counterbore || job.diameter == 0.0f) return std::nullopt;
  const CuttingRow& row = cutting_table.at(job.work_material, job.cutter);
  CounterboreData data{};
  data.surface_speed = row.surface_speed;

  const SpindleSpeed speed = spindle_speed(row.surface_speed, job.diameter, ceiling);
  data.rpm = speed.rpm;
  data.held_to_ceiling = speed.held;

  // Small counterbores take a thinner chip; above two inches the factor is
  // held at 2, a step down from 2^1.1.
  const double factor = job.diameter <= scaling_diameter_limit
                            ? std::pow(static_cast<double>(job.diameter), chip_load_exponent)
                            : factor_above_limit;
  data.chip_load = stored(factor * row.chip_load);
  data.ipm = feed_at_speed(job, data, data.rpm);
  return data;
}

float feed_at_speed(const CounterboreJob& job, const CounterboreData& data, float rpm) {
  const double feed = static_cast<double>(data.chip_load) * rpm * job.flutes;
  return stored(feed / feed_divisor);
}

// Only a run that reached a handler gets the closing notice.
void write_cutting_report(const CounterboreJob& job, const std::optional<CounterboreData>& data,
                          Report& report) {
  switch (job.form) {
    case Form::usage:
      return write_usage(report);
    case Form::insufficient:
      write_report<insufficient_parameters>(
          report, "ERROR - Insufficient command line parameters.",
          "When specifying more than 2 optional parameters, the 3rd ",
          "optional parameter must specify number of flutes, and the ",
          "4th optional parameter must specify tool material.",
          "The 3rd and 4th parameters must be specified simultaneously.");
      return write_usage(report);
    case Form::too_many:
      write_report<too_many_arguments>(report, "ERROR - Too many command line arguments.");
      return write_usage(report);
    case Form::not_numeric:
      write_use_numeric_value(report);
      write_usage(report);
      break;
    case Form::second_not_numeric:
      write_second_argument_not_numeric(report);
      break;
    case Form::material_not_supported:
      write_material_help(report, "TALVEN");
      break;
    case Form::cutter_not_supported:
      write_report<one_text>(report, "Cutter material specified is not supported.");
      write_report<flush_text>(report, "Valid cutter materials are HSS, COB, CRB and MCR.");
      break;
    case Form::counterbore:
      if (job.micrograin_line) {
        write_report<one_text>(report, "Micrograin (10%Co) Carbide cutter assumed.");
      }
      if (data) {
        const int flute_count = static_cast<int>(job.flutes);  // truncated for the echo only
        write_report<parameters>(report, job.diameter, job.material_echo.view(), job.diameter,
                                 flute_count, job.cutter_echo.view(), data->surface_speed,
                                 data->chip_load);
        write_report<speed_and_feed>(report, data->rpm, data->ipm);
      } else {
        // A zero diameter has no spindle speed: say so and show how to call.
        write_zero_diameter_error(report);
        write_usage(report);
      }
      break;
  }
  write_closing_notice(report);
}

}  // namespace talven
