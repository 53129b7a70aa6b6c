#include "writing/tool_table.hpp"

#include "running/units.hpp"

namespace cutdata {
namespace {

// A word the comment carries so that a reader gets the same words back:
// printable ASCII without a blank, and not the "=" that parts the job from
// its figures.
bool comment_holds(std::string_view word) {
  if (word.empty() || word == "=") return false;
  for (const char c : word) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> append_tool_table_line(RecordBuffer& out, int tool,
                                                  const JobOutcome& outcome,
                                                  const std::vector<std::string_view>& words,
                                                  bool millimetres) {
  if (tool > highest_tool_number) {
    std::string why = "T";
    why += std::to_string(tool);
    why += " is past the highest tool number, ";
    why += std::to_string(highest_tool_number);
    why += ": no tool line";
    return why;
  }
  const ProgramDescription& program = *outcome.program;
  const std::size_t diameter_at = meaning_figure(program, FigureMeaning::tool_diameter);
  const std::size_t rpm_at = meaning_figure(program, FigureMeaning::spindle_speed);
  const std::size_t feed_at = meaning_figure(program, FigureMeaning::table_feed);
  if (diameter_at >= program.figures.size() || !outcome.figures[diameter_at].shown) {
    return std::string("the report gives no tool diameter: no tool line");
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (!comment_holds(words[i])) {
      std::string why = "the word '";
      why += words[i];
      why += "' cannot go into a tool table's comment as it is: no tool line";
      return why;
    }
  }
  // The diameter and feed in the table's units, from the record's digits.
  const std::string_view inch_diameter = outcome.figures[diameter_at].view();
  const MetricFigure metric_diameter =
      millimetres ? metric_figure(inch_diameter, program.figures[diameter_at].unit) : MetricFigure();
  std::string line = "T";
  line += std::to_string(tool);
  line += " P";
  line += std::to_string(tool);
  line += " D";
  line += millimetres ? metric_diameter.text.view() : inch_diameter;
  line += " ;";
  line += program.name;
  for (std::size_t i = 1; i < words.size(); ++i) {
    line += ' ';
    line += words[i];
  }
  if (line.size() > longest_tool_line) {
    std::string why = "the job's words do not fit in a tool line (LinuxCNC reads ";
    why += std::to_string(longest_tool_line);
    why += " characters of one): no tool line";
    return why;
  }
  const bool has_figures = rpm_at < program.figures.size() && feed_at < program.figures.size() &&
                           outcome.figures[rpm_at].shown && outcome.figures[feed_at].shown;
  if (has_figures) {
    const std::string_view inch_feed = outcome.figures[feed_at].view();
    const MetricFigure metric_feed =
        millimetres ? metric_figure(inch_feed, program.figures[feed_at].unit) : MetricFigure();
    std::string figures = " = ";
    figures += outcome.figures[rpm_at].view();
    figures += " rpm ";
    figures += millimetres ? metric_feed.text.view() : inch_feed;
    figures += millimetres ? " mm/min" : " ipm";
    // Without room for them the job stands alone: o<cutdata_tool> works
    // the figures out from it again.
    if (line.size() + figures.size() <= longest_tool_line) line += figures;
  }
  line += '\n';
  out += line;
  return std::nullopt;
}

}  // namespace cutdata
