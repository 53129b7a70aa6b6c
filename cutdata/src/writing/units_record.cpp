#include "writing/units_record.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "writing/escaping.hpp"

namespace cutdata {
namespace {

// A figure's name as a key: plain text, which the registry checks while
// compiling, so written as it is.
void append_name_key(RecordBuffer& out, std::string_view name) {
  out += '"';
  out += name;
  out += "\":";
}

void append_text_or_null(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
  } else {
    append_json_string(out, text);
  }
}

// ,"figure_units":{...},"inch_units":{...}}: the same for every job of a
// program, so made once for each program's figures.
std::string units_members(std::span<const toolkit::FigureDescription> figures) {
  std::string text = "},\"figure_units\":{";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) text += ',';
    append_json_string(text, figures[i].name);
    text += ':';
    append_text_or_null(text, metric_unit_of(figures[i].unit));
  }
  text += "},\"inch_units\":{";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) text += ',';
    append_json_string(text, figures[i].name);
    text += ':';
    append_text_or_null(text, figures[i].unit);
  }
  text += "}}";
  return text;
}

void append_units_members(RecordBuffer& out,
                          std::span<const toolkit::FigureDescription> figures) {
  struct Made {
    const toolkit::FigureDescription* figures;
    std::string members;
  };
  static const std::vector<Made> made = [] {
    std::vector<Made> all;
    for (const RegisteredProgram& program : registered_programs()) {
      all.push_back({program.description->figures.data(), units_members(program.description->figures)});
    }
    return all;
  }();
  for (const Made& entry : made) {
    if (entry.figures == figures.data()) {
      out += entry.members;
      return;
    }
  }
  out += units_members(figures);  // a refused line's speed and feed: rare
}

MetricFigure metric_of(const JobOutcome& outcome, std::size_t i) {
  const toolkit::FigureDescription& described = outcome.program->figures[i];
  if (!outcome.figures[i].shown) return {false, {}, metric_unit_of(described.unit)};
  if (described.is_text) {
    MetricFigure figure;
    figure.shown = true;
    figure.text.assign(outcome.figures[i].view());
    return figure;
  }
  return metric_figure(outcome.figures[i].view(), described.unit);
}

void append_typed(RecordBuffer& out, const TypedMetric& typed) {
  out += '{';
  out += "\"at\":";
  out += std::to_string(typed.word);
  out += ',';
  out += "\"argument\":";
  append_json_string(out, typed.argument->name);
  out += ',';
  out += "\"typed\":";
  append_json_string(out, typed.typed);
  out += ',';
  out += "\"unit\":";
  append_json_string(out, typed.unit);
  out += ',';
  out += "\"word\":";
  append_json_string(out, typed.program_word.view());
  out += ',';
  out += "\"word_means\":";
  out += typed.word_means.view();
  out += ',';
  out += "\"tolerance\":";
  out += typed.tolerance == Tolerance::proportional ? "\"proportional\"" : "\"cut_to\"";
  out += ',';
  out += "\"fits\":";
  out += typed.fits ? "true" : "false";
  out += ',';
  out += "\"fitting\":";
  if (typed.fitting.length > 0) {
    out += typed.fitting.view();
  } else {
    out += "null";
  }
  out += '}';
}

// Every figure any registered program describes, in the order they first
// appear: as the CSV's own columns.
std::vector<std::string_view> figure_columns() {
  std::vector<std::string_view> names;
  for (const RegisteredProgram& program : registered_programs()) {
    for (const toolkit::FigureDescription& figure : program.description->figures) {
      if (std::find(names.begin(), names.end(), figure.name) == names.end()) {
        names.push_back(figure.name);
      }
    }
  }
  return names;
}

std::string joined_program_words(const MetricJob& job) {
  std::string text;
  const auto& words = job.program_words();
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) text += ' ';
    text += words[i];
  }
  return text;
}

}  // namespace

void append_metric_json(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job) {
  out += ",\"metric\":{\"units\":\"mm\",\"program_words\":[";
  const auto& words = job.program_words();
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) out += ',';
    append_json_string(out, words[i]);
  }
  out += "],\"typed\":[";
  for (std::size_t i = 0; i < job.typed().size(); ++i) {
    if (i > 0) out += ',';
    append_typed(out, job.typed()[i]);
  }
  const auto described = outcome.program->figures;
  out += "],\"figures\":{";
  for (std::size_t i = 0; i < described.size(); ++i) {
    if (i > 0) out += ',';
    append_name_key(out, described[i].name);
    const MetricFigure figure = metric_of(outcome, i);
    if (!figure.shown) {
      out += "null";
    } else if (described[i].is_text) {
      append_json_string(out, figure.text.view());
    } else {
      out += figure.text.view();
    }
  }
  append_units_members(out, described);
}

void append_metric_csv_header(RecordBuffer& out) {
  out += ",units,program_words,typed_metric";
  for (std::string_view name : figure_columns()) {
    out += ",metric_";
    out += name;
  }
  out += ",metric_units";
}

// The typed values as "argument=typed unit>word" joined by ';', a misfit
// marked "!": diameter=12.345 mm>.486!
void append_metric_csv(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job) {
  out += ",mm,";
  append_csv_field(out, joined_program_words(job));
  out += ',';
  std::string typed_text;
  for (const TypedMetric& typed : job.typed()) {
    if (!typed_text.empty()) typed_text += ';';
    typed_text += std::string(typed.argument->name) + "=" + std::string(typed.typed) + " " +
                  std::string(typed.unit) + ">" + std::string(typed.program_word.view());
    if (!typed.fits) typed_text += '!';
  }
  append_csv_field(out, typed_text);
  const auto described = outcome.program->figures;
  for (std::string_view name : figure_columns()) {
    out += ',';
    for (std::size_t i = 0; i < described.size(); ++i) {
      if (described[i].name != name) continue;
      const MetricFigure figure = metric_of(outcome, i);
      if (figure.shown) append_csv_field(out, figure.text.view());
    }
  }
  // The unit of each metric column this row fills, as JSON's figure_units:
  // a column's name alone cannot say it (a chip load is per tooth or per
  // revolution, the feed is mm/min where the column says ipm).
  out += ',';
  bool first = true;
  for (const toolkit::FigureDescription& figure : described) {
    const std::string_view unit = metric_unit_of(figure.unit);
    if (unit.empty()) continue;
    if (!first) out += ';';
    first = false;
    out += figure.name;
    out += '=';
    out += unit;
  }
}

void append_metric_text(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job) {
  out += "\r\n  In millimetres:\r\n";
  for (const TypedMetric& typed : job.typed()) {
    std::string line = "  " + std::string(typed.argument->name) + " " + std::string(typed.typed) + " " +
           std::string(typed.unit) + " read as " + std::string(typed.program_word.view()) +
           " (" + std::string(typed.word_means.view()) + " " + std::string(typed.unit) + ")";
    if (!typed.fits) {
      line += ", NOT within tolerance";
      if (typed.fitting.length > 0) line += ": " + std::string(typed.fitting.view()) + " fits";
    }
    out += line + "\r\n";
  }
  const auto described = outcome.program->figures;
  for (std::size_t i = 0; i < described.size(); ++i) {
    const MetricFigure figure = metric_of(outcome, i);
    if (!figure.shown) continue;
    std::string line = "  " + std::string(described[i].label);
    line.resize(std::max<std::size_t>(line.size() + 1, 18), ' ');
    line += figure.text.view();
    if (!figure.unit.empty()) {
      line += ' ';
      line += figure.unit;
    }
    out += line + "\r\n";
  }
}

}  // namespace cutdata
