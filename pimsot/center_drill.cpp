/*
 * Picks a center drill size for a diameter and works out its speed, chip load, feed and depth,
 * then reports them. One record carries everything: the caller sets diameter and entry, the
 * calculation fills in the rest, and the report reads it back. The calculation must run first,
 * because the report looks up the size name by the row chosen there. A diameter below the smallest
 * size still gets figures, with a message written ahead of them.
 */
#include "pimsot/center_drill.hpp"

#include <array>
#include <cmath>

#include "toolkit/build_settings.hpp"
#include "toolkit/single_precision.hpp"

namespace pimsot {
namespace {

using namespace toolkit;

// Indexed by entry - 1.
constexpr std::array<float, 20> surface_speeds{
    // HSS    COB     CRB     MCR
    250.0f, 312.0f, 375.0f, 375.0f,  // AL
    60.0f,  75.0f,  90.0f,  90.0f,   // FE
    50.0f,  62.0f,  75.0f,  75.0f,   // NI
    100.0f, 125.0f, 150.0f, 150.0f,  // CU
    65.0f,  81.0f,  97.0f,  97.0f,   // TI
};

// Decides what the depth is measured from: the row's upper limit or the diameter itself, each with
// the allowance added, or a constant that takes no allowance. too_small sets no depth.
enum class DepthRule { too_small, size_limit, diameter, fixed };

// Rows must stay in ascending order of upper_limit, since the search stops at the first limit
// above the diameter.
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

constexpr double inches_per_foot = 12.0f;
constexpr double speed_ceiling = toolkit::spindle_speed_limit;
// The f suffix matters although the constant is a double: 1.1f widens to about 1.10000002, so
// dropping it would shift the results slightly.
constexpr double chip_load_exponent = 1.1f;
constexpr double depth_allowance = 0.01f;
constexpr float fixed_depth = 0.3f;

constexpr auto too_small_message = line(
    line_break(), blanks(2), text(), text(), line_break(), blanks(2), text());
static_assert(value_field_count(too_small_message) == 3);

constexpr auto parameters_head = line(
    line_break(),
    blanks(1), literal(" Diameter argument "), fixed(6, 3), literal("(DIA) is used."),
    line_break(),
    literal("  Assumed command is:"), line_break());
static_assert(value_field_count(parameters_head) == 1);

constexpr auto parameters_tail = line(
    line_break(),
    literal("  Parameters are:"), fixed(8, 2), literal("SFM, and"), fixed(6, 4),
    literal("IPR."));

// The diameter appears twice, once in the head and once in the echoed command, so callers pass it
// twice.
constexpr auto diameter_only = line(
    parameters_head, literal("  PIMSOT AL "), fixed(6, 3), literal("(DIA) "), parameters_tail);
static_assert(value_field_count(diameter_only) == 4);

constexpr auto material_and_diameter = line(
    parameters_head, literal("  PIMSOT"), blanks(1), text(2), blanks(1), fixed(6, 3),
    literal("(DIA) "), parameters_tail);
static_assert(value_field_count(material_and_diameter) == 5);

constexpr auto result_line = line(
    line_break(),
    blanks(2), literal("rpm="), fixed(9, 3), blanks(3), literal("ipm="), fixed(6, 2),
    blanks(3), literal("Use a "), text(), literal(" size center drill; "),
    literal("DEPTH= "), fixed(4, 3));
static_assert(value_field_count(result_line) == 4);

}  // namespace

// A diameter of 0.1 passes the limits up to 0.061 and stops at 0.102, which is row 5, size #2. One
// stored as exactly 0.102 is not below that limit and goes on to row 6, size #3.
int select_size_row(float diameter) {
  for (std::size_t row = 0; row < center_drill_sizes.size(); ++row) {
    if (center_drill_sizes[row].upper_limit > diameter) return static_cast<int>(row) + 1;
  }
  return static_cast<int>(center_drill_sizes.size());  // the last limit closes the table
}

// chip_load is both input and output: it enters as the base value and leaves scaled, so a second
// call on the same record would scale it again.
bool compute_center_drill(CenterDrillData& data, Report& report) {
  data.size_row = select_size_row(data.diameter);
  const CenterDrillSize& size = center_drill_sizes[data.size_row - 1];
  // The entry must lie between 1 and 20, four cutters to a material: entry 7 is the third cutter
  // of the second material, 90 SFM.
  data.surface_speed = surface_speeds[data.entry - 1];

  // The speed comes from the row's own diameter, not the one asked for: at 60 SFM, row 5 gives 720
  // / (0.188 * 3.1416), about 1219 rpm.
  const double speed = data.surface_speed * inches_per_foot /
                       (static_cast<double>(size.speed_diameter) * data.pi);
  data.rpm = speed >= speed_ceiling ? stored(speed_ceiling)
                                          : stored(speed);

  // The feed uses the chip load before it is rounded to a float.
  const double chip_load =
      std::pow(static_cast<double>(size.feed_factor) * data.chip_load, chip_load_exponent);
  data.chip_load = stored(chip_load);
  // The feed uses the rpm as stored, after the ceiling, so a held speed lowers the feed with it.
  // Row 5 scales 0.015 to about 0.00157, which at 1219 rpm feeds about 1.91 ipm.
  data.ipm = stored(chip_load * data.rpm);

  switch (size.depth_rule) {
    case DepthRule::too_small:
      write_report(report, too_small_message,
                   {"Specified diameter is smaller ", "than allowed for #00 center drill!",
                    "Calculations not valid."});
      // Speed and feed are already filled in by now, while the depth keeps its earlier value, 0 in
      // a fresh record.
      return true;
    case DepthRule::size_limit:
      // Each diameter within a row gets the same depth: 0.112 throughout row 5.
      data.depth = stored(size.upper_limit + depth_allowance);
      break;
    case DepthRule::diameter:
      data.depth = stored(data.diameter + depth_allowance);
      break;
    case DepthRule::fixed:
      // Row 9 reaches about 0.3 as its diameters near 0.29, so the depth levels off here instead
      // of growing with the diameter.
      data.depth = fixed_depth;
      break;
  }
  return false;
}

void write_center_drill_report(const CenterDrillData& data,
                               std::optional<std::string_view> material_echo,
                               Report& report) {
  if (material_echo) {
    write_report(report, material_and_diameter,
                 {data.diameter, *material_echo, data.diameter, data.surface_speed,
                  data.chip_load});
  } else {
    write_report(report, diameter_only,
                 {data.diameter, data.diameter, data.surface_speed, data.chip_load});
  }
  // size_row must be set by now, as its initial 0 names no row. For row 1 the size prints as N/A.
  write_report(report, result_line,
               {data.rpm, data.ipm, center_drill_sizes[data.size_row - 1].size_name,
                data.depth});
}

}  // namespace pimsot
