#include "talven/counterbore.hpp"

#include <array>
#include <cmath>

#include "toolkit/build_settings.hpp"
#include "toolkit/single_precision.hpp"

namespace talven {
namespace {

using namespace toolkit;

struct CuttingRow {
  float surface_speed;  // SFM
  float chip_load;      // inches per tooth for a one-inch counterbore
};

// Indexed by entry - 1.
constexpr std::array<CuttingRow, 20> cutting_table{{
    // AL: HSS, COB, CRB, MCR
    {350.0f, 0.004f}, {600.0f, 0.006f}, {700.0f, 0.006f}, {800.0f, 0.007f},
    // FE
    {40.0f, 0.002f}, {50.0f, 0.003f}, {60.0f, 0.003f}, {100.0f, 0.003f},
    // NI
    {20.0f, 0.001f}, {35.0f, 0.0015f}, {40.0f, 0.0015f}, {60.0f, 0.002f},
    // CU
    {150.0f, 0.003f}, {400.0f, 0.004f}, {500.0f, 0.004f}, {600.0f, 0.006f},
    // TI
    {30.0f, 0.003f}, {100.0f, 0.004f}, {125.0f, 0.004f}, {150.0f, 0.005f},
}};

constexpr double inches_per_foot = 12.0f;
constexpr double speed_ceiling = toolkit::spindle_speed_limit;
constexpr double scaling_diameter_limit = 2.0f;
constexpr double chip_load_exponent = 1.1f;
constexpr double factor_above_limit = 2.0f;
constexpr double feed_divisor = 3.0f;

constexpr auto parameters = line(
    line_break(),
    blanks(1), literal(" Diameter argument "), fixed(6, 3), literal("(DIA) is used."),
    line_break(),
    literal("  Assumed command is:"), line_break(),
    literal("  TALVEN"), blanks(1), text(2), blanks(1), fixed(6, 3), literal("(DIA) "),
    integer(2), literal("FL "), text(3), line_break(),
    literal("  Parameters are:"), fixed(8, 2), literal("SFM, and"), fixed(6, 4),
    literal("IPT."));
static_assert(value_field_count(parameters) == 7);

constexpr auto speed_and_feed = line(
    blanks(2), literal("rpm="), fixed(9, 3), blanks(3), literal("ipm="), fixed(6, 2));
static_assert(value_field_count(speed_and_feed) == 2);

}  // namespace

void compute_cutting_data(CounterboreData& data) {
  const CuttingRow& row = cutting_table[data.entry - 1];
  data.surface_speed = row.surface_speed;

  // The ceiling is tested on the quotient before it is rounded to a float.
  const double quotient =
      row.surface_speed * inches_per_foot / (static_cast<double>(data.pi) * data.diameter);
  data.rpm = stored(quotient);
  if (quotient >= speed_ceiling) data.rpm = stored(speed_ceiling);

  // Small counterbores take a thinner chip; above two inches the factor is
  // held at 2, a step down from 2^1.1.
  const double factor = data.diameter <= scaling_diameter_limit
                            ? std::pow(static_cast<double>(data.diameter), chip_load_exponent)
                            : factor_above_limit;
  data.chip_load = stored(factor * row.chip_load);

  const double feed = static_cast<double>(data.chip_load) * data.rpm * data.flutes;
  data.ipm = stored(feed / feed_divisor);
}

void write_cutting_report(const CounterboreData& data, std::string_view material,
                          std::string_view cutter, Report& report) {
  const int flute_count = static_cast<int>(data.flutes);  // truncated for the echo only
  write_report(report, parameters,
               {data.diameter, material, data.diameter, flute_count, cutter,
                data.surface_speed, data.chip_load});
  write_report(report, speed_and_feed, {data.rpm, data.ipm});
}

}  // namespace talven
