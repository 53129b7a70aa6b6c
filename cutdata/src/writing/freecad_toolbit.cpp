#include "writing/freecad_toolbit.hpp"

#include <array>

#include "numbers/decimal_reading.hpp"
#include "numbers/fixed_decimals.hpp"
#include "running/units.hpp"
#include "writing/escaping.hpp"
#include "writing/tool_figures.hpp"

namespace cutdata {
namespace {

// FreeCAD's shape for each program's tool (its Tools/Shape/*.fcstd).
struct ToolShape {
  std::string_view program;
  std::string_view shape;       // the file
  std::string_view shape_type;  // as FreeCAD names it in "shape-type"
};
constexpr std::array<ToolShape, 5> shapes{{
    {"pimsot", "drill.fcstd", "Drill"},
    {"vorax", "chamfer.fcstd", "Chamfer"},
    {"ream", "reamer.fcstd", "Reamer"},
    {"talven", "endmill.fcstd", "Endmill"},
    {"hudmel", "endmill.fcstd", "Endmill"},
}};

const ToolShape* shape_of(std::string_view program) {
  for (const ToolShape& shape : shapes) {
    if (shape.program == program) return &shape;
  }
  return nullptr;
}

constexpr double pi = 3.14159265358979323846;
constexpr double mm_per_inch = 25.4;
// Enough decimals that FreeCAD's derivation gives the record's rpm and
// feed to their last digit.
constexpr int preset_decimals = 8;

}  // namespace

std::optional<std::string> append_freecad_toolbit(RecordBuffer& out, int,
                                                  const JobOutcome& outcome,
                                                  const std::vector<std::string_view>& words,
                                                  bool millimetres) {
  const ProgramDescription& program = *outcome.program;
  const ToolShape* shape = shape_of(program.name);
  if (!shape) return std::string("no FreeCAD shape for this program's tool: no toolbit");
  ToolFigures figures;
  if (auto none = read_tool_figures(outcome, "no toolbit", figures)) return none;
  const FigureValue* diameter = figures.diameter;
  const FigureValue* rpm = figures.rpm;
  const FigureValue* feed = figures.feed;
  const int flutes = figures.flutes;
  const bool per_tooth = figures.per_tooth;
  // From the record's digits: the inch figures, whatever units the jobs are in.
  const double diameter_mm = read_double(diameter->view()).value_or(0.0) * mm_per_inch;
  const double spindle = read_double(rpm->view()).value_or(0.0);
  const double feed_mm = read_double(feed->view()).value_or(0.0) * mm_per_inch;
  if (!(diameter_mm > 0.0) || !(spindle > 0.0) || !(feed_mm > 0.0)) {
    return std::string("a diameter, speed or feed of 0: no toolbit");
  }
  const double surface_speed = spindle * pi * diameter_mm / 1000.0;
  const double chipload = feed_mm / (spindle * flutes);

  std::string job(program.name);
  for (std::size_t i = 1; i < words.size(); ++i) {
    job += ' ';
    job += words[i];
  }
  out += "{\"version\":2,\"name\":";
  append_json_string(out, job);
  out += ",\"shape\":\"";
  out += shape->shape;
  out += "\",\"shape-type\":\"";
  out += shape->shape_type;
  out += "\",\"parameter\":{\"Diameter\":\"";
  // In mm exactly, not rounded as a record's figure: FreeCAD's speed is
  // worked out from it.
  const std::optional<std::string> exact_mm = exact_millimetres(diameter->view());
  if (millimetres && exact_mm) {
    out += *exact_mm;
    out += " mm";
  } else {
    out += diameter->view();
    out += " in";
  }
  out += "\",\"Flutes\":";
  out += std::to_string(flutes);
  out += "},\"attribute\":{},\"presets\":[{\"name\":";
  std::string name = "cutdata ";
  name += job;
  append_json_string(out, name);
  out += ",\"material_hint\":null,\"op_type_hint\":\"drill\",\"surface_speed\":";
  out += fixed_decimals(surface_speed, preset_decimals);
  out += ",\"chipload\":";
  out += fixed_decimals(chipload, preset_decimals);
  out += ",\"vert_feed_ratio\":1,\"notes\":";
  std::string notes(rpm->view());
  notes += " rpm ";
  notes += millimetres ? metric_figure(feed->view(), "ipm").text.view() : feed->view();
  notes += millimetres ? " mm/min" : " ipm";
  notes += per_tooth ? "" : "; chip load per revolution, with Flutes 1";
  append_json_string(out, notes);
  out += "}]}\n";
  return std::nullopt;
}

}  // namespace cutdata
