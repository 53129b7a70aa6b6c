#include "writing/fusion_library.hpp"

#include <array>

#include "numbers/decimal_reading.hpp"
#include "numbers/fixed_decimals.hpp"
#include "running/units.hpp"
#include "writing/escaping.hpp"
#include "writing/tool_figures.hpp"

namespace cutdata {
namespace {

// Fusion's tool type for each program's tool, by the names its exports use.
struct ToolType {
  std::string_view program;
  std::string_view type;
};
constexpr std::array<ToolType, 5> tool_types{{
    {"pimsot", "spot drill"},
    {"vorax", "chamfer mill"},
    {"ream", "reamer"},
    {"talven", "flat end mill"},
    {"hudmel", "flat end mill"},
}};

std::string_view type_of(std::string_view program) {
  for (const ToolType& tool : tool_types) {
    if (tool.program == program) return tool.type;
  }
  return {};
}

constexpr double pi = 3.14159265358979323846;
// Enough decimals that Fusion's relations give the record's rpm and feed
// to their last digit.
constexpr int preset_decimals = 8;

// A preset's figure with its trailing zeros dropped (TA 41, not 41.0000).
std::string short_decimal(double value) {
  std::string text = fixed_decimals(value, 4);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::optional<std::string> append_fusion_tool(RecordBuffer& out, int tool,
                                              const JobOutcome& outcome,
                                              const std::vector<std::string_view>& words,
                                              bool millimetres) {
  const ProgramDescription& program = *outcome.program;
  const std::string_view type = type_of(program.name);
  if (type.empty()) return std::string("no Fusion tool type for this program's tool: no tool");
  ToolFigures figures;
  if (auto none = read_tool_figures(outcome, "no tool", figures)) return none;
  const FigureValue* diameter = figures.diameter;
  const FigureValue* rpm = figures.rpm;
  const FigureValue* feed = figures.feed;
  const int flutes = figures.flutes;
  // DC exactly in mm, not rounded as a record's figure: Fusion works the
  // surface speed out from it. The feed in mm/min is the record's.
  const std::optional<std::string> exact_mm =
      millimetres ? exact_millimetres(diameter->view()) : std::nullopt;
  if (millimetres && !exact_mm) return std::string("the diameter is no plain value: no tool");
  const std::string dc = millimetres ? *exact_mm : std::string(diameter->view());
  const MetricFigure metric_feed =
      millimetres ? metric_figure(feed->view(), "ipm") : MetricFigure();
  const std::string_view feed_text = millimetres ? metric_feed.text.view() : feed->view();

  const double tool_diameter = read_double(dc).value_or(0.0);
  const double spindle = read_double(rpm->view()).value_or(0.0);
  const double table_feed = read_double(feed_text).value_or(0.0);
  if (!(tool_diameter > 0.0) || !(spindle > 0.0) || !(table_feed > 0.0)) {
    return std::string("a diameter, speed or feed of 0: no tool");
  }
  // Feet a minute from inches, metres a minute from millimetres.
  const double surface_speed = pi * tool_diameter * spindle / (millimetres ? 1000.0 : 12.0);
  const double per_revolution = table_feed / spindle;

  std::string job(program.name);
  for (std::size_t i = 1; i < words.size(); ++i) {
    job += ' ';
    job += words[i];
  }
  out += "\n{\"type\":\"";
  out += type;
  out += millimetres ? "\",\"unit\":\"millimeters\"" : "\",\"unit\":\"inches\"";
  out += ",\"description\":";
  append_json_string(out, job);
  out += ",\"geometry\":{\"DC\":";
  out += dc;
  out += ",\"NOF\":";
  out += std::to_string(flutes);
  // A countersink's angle is its whole point's; Fusion's taper angle is
  // from the axis, half of it.
  if (const FigureValue* angle = shown_figure(outcome, FigureMeaning::angle)) {
    out += ",\"TA\":";
    out += short_decimal(read_double(angle->view()).value_or(0.0) / 2.0);
  }
  const std::string number = std::to_string(tool);
  out += "},\"post-process\":{\"number\":";
  out += number;
  out += ",\"diameter-offset\":";
  out += number;
  out += ",\"length-offset\":";
  out += number;
  out += ",\"comment\":";
  append_json_string(out, job);
  out += "},\"start-values\":{\"presets\":[{\"name\":";
  std::string name = "cutdata ";
  name += job;
  append_json_string(out, name);
  out += ",\"n\":";
  out += rpm->view();
  out += ",\"v_c\":";
  out += fixed_decimals(surface_speed, preset_decimals);
  out += ",\"f_z\":";
  out += fixed_decimals(per_revolution / flutes, preset_decimals);
  out += ",\"f_n\":";
  out += fixed_decimals(per_revolution, preset_decimals);
  out += ",\"v_f\":";
  out += feed_text;
  out += ",\"v_f_plunge\":";
  out += feed_text;
  out += "}]}}";
  return std::nullopt;
}

}  // namespace cutdata
