#include "writing/tool_figures.hpp"

#include "numbers/decimal_reading.hpp"

namespace cutdata {
namespace {

std::string because(std::string_view why, std::string_view nothing) {
  std::string text(why);
  text += ": ";
  text += nothing;
  return text;
}

}  // namespace

const FigureValue* shown_figure(const JobOutcome& outcome, FigureMeaning meaning) {
  const std::size_t at = meaning_figure(*outcome.program, meaning);
  if (at >= outcome.program->figures.size() || !outcome.figures[at].shown) return nullptr;
  return &outcome.figures[at];
}

std::optional<std::string> read_tool_figures(const JobOutcome& outcome, std::string_view nothing,
                                             ToolFigures& figures) {
  const ProgramDescription& program = *outcome.program;
  figures.diameter = shown_figure(outcome, FigureMeaning::tool_diameter);
  figures.rpm = shown_figure(outcome, FigureMeaning::spindle_speed);
  figures.feed = shown_figure(outcome, FigureMeaning::table_feed);
  if (!figures.diameter || !figures.rpm || !figures.feed) {
    return because("the report gives no diameter, speed and feed", nothing);
  }
  const std::size_t chip_at = meaning_figure(program, FigureMeaning::chip_load);
  figures.per_tooth =
      chip_at < program.figures.size() && program.figures[chip_at].unit == "IPT";
  figures.flutes = 1;
  if (figures.per_tooth) {
    const FigureValue* count = shown_figure(outcome, FigureMeaning::count);
    if (!count) return because("the report gives no flute count", nothing);
    figures.flutes = static_cast<int>(nearest_float(count->view()));
    if (figures.flutes < 1) return because("the report gives no flute count", nothing);
  }
  return std::nullopt;
}

}  // namespace cutdata
