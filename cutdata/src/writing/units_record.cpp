#include "writing/units_record.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/hot_inline.hpp"
#include "toolkit/made_once.hpp"
#include "writing/escaping.hpp"

namespace cutdata {
namespace {

// Writes `text` at `at`, which has room for it, and gives the end: the
// fixed keys of a record go several after one room() check.
char* put(char* at, std::string_view text) {
  copy_short(at, text.data(), text.size());
  return at + text.size();
}

void append_text_or_null(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
  } else {
    append_json_string(out, text);
  }
}

// Every figure any registered program describes, in the order they first
// appear: as the CSV's own columns.
const std::vector<std::string_view>& figure_columns() {
  static std::atomic<const std::vector<std::string_view>*> kept{nullptr};
  return toolkit::made_once(kept, [] {
    std::vector<std::string_view> found;
    for (const RegisteredProgram& program : registered_programs()) {
      for (const toolkit::FigureDescription& figure : program.description->figures) {
        if (std::find(found.begin(), found.end(), figure.name) == found.end()) {
          found.push_back(figure.name);
        }
      }
    }
    return found;
  });
}

// A text held with zeros after it, so that it is copied as a whole block
// (a key of a record, made once, written for every record).
struct PaddedText {
  static constexpr std::size_t block = 48;
  std::string bytes;  // the text, then `block` zeros
  std::size_t length = 0;

  explicit PaddedText(std::string text) : bytes(std::move(text)), length(bytes.size()) {
    bytes.append(block, '\0');
  }
  std::string_view view() const { return {bytes.data(), length}; }
};

// Writes `text` at `at`, which has room for its block: one copy of the
// block when the text fits it.
char* put(char* at, const PaddedText& text) {
  if (text.length > PaddedText::block) return put(at, text.view());
  std::memcpy(at, text.bytes.data(), PaddedText::block);
  return at + text.length;
}

// A short text of convert() or a figure's digits, copied with the whole
// array that holds it (every byte of it readable); `at` has room for it.
template <class Short>
char* put_whole(char* at, const Short& text) {
  std::memcpy(at, text.text, sizeof text.text);
  return at + text.length;
}

// What every millimetre record of a program writes the same, made once
// for each registered program: each figure's conversion, the keys, the
// JSON members after the figures and the CSV's figure places and units
// cell.
struct MetricPieces {
  const toolkit::ProgramDescription* program = nullptr;
  std::vector<const UnitConversion*> conversions;  // of each figure, in order
  // Each figure's key, after a comma but the first's: "rpm": ,"ipm":
  std::vector<PaddedText> figure_keys;
  // Each argument's entry of "typed" up to its value: ,"argument":"diameter","typed":"
  std::vector<PaddedText> typed_keys;
  // },"figure_units":{...},"inch_units":{...}}: the figures' object closed.
  std::string units_members;
  // Room for the figures' object and the members after it, each figure's
  // text escaped at the most.
  std::size_t figures_room = 0;
  // Where each CSV column's figure is in the description; past its figures
  // for none.
  std::vector<std::size_t> csv_places;
  // The metric_units cell: each figure with a unit, as "name=unit" joined
  // by ';' (figure names and units need no quotes).
  std::string csv_units;
};

std::string typed_key_of(const toolkit::ArgumentDescription& argument) {
  std::string key = ",\"argument\":";
  append_json_string(key, argument.name);
  key += ",\"typed\":\"";
  return key;
}

MetricPieces pieces_of(const toolkit::ProgramDescription& program) {
  MetricPieces pieces;
  pieces.program = &program;
  const auto figures = program.figures;
  if (const MetricDescription* described = registered_metric_description(program)) {
    pieces.conversions = described->figures;
  } else {
    for (const toolkit::FigureDescription& figure : figures) {
      pieces.conversions.push_back(conversion_of(figure.unit));
    }
  }
  for (std::size_t i = 0; i < figures.size(); ++i) {
    std::string key = i > 0 ? "," : "";
    append_json_string(key, figures[i].name);
    key += ':';
    pieces.figure_keys.emplace_back(std::move(key));
  }
  for (const toolkit::ArgumentDescription& argument : program.arguments) {
    pieces.typed_keys.emplace_back(typed_key_of(argument));
  }
  std::string& json = pieces.units_members;
  json = "},\"figure_units\":{";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) json += ',';
    append_json_string(json, figures[i].name);
    json += ':';
    append_text_or_null(json, metric_unit_of(figures[i].unit));
  }
  json += "},\"inch_units\":{";
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (i > 0) json += ',';
    append_json_string(json, figures[i].name);
    json += ':';
    append_text_or_null(json, figures[i].unit);
  }
  json += "}}";
  pieces.figures_room = 16 + json.size();
  const FigureValue longest;
  for (const PaddedText& key : pieces.figure_keys) {
    pieces.figures_room += key.length + PaddedText::block + json_room({longest.text, sizeof longest.text});
  }
  for (std::string_view name : figure_columns()) {
    pieces.csv_places.push_back(described_figure(program, name));
  }
  for (const toolkit::FigureDescription& figure : figures) {
    const std::string_view unit = metric_unit_of(figure.unit);
    if (unit.empty()) continue;
    if (!pieces.csv_units.empty()) pieces.csv_units += ';';
    pieces.csv_units += figure.name;
    pieces.csv_units += '=';
    pieces.csv_units += unit;
  }
  return pieces;
}

// The pieces of a registered program's records, made once for every
// format alike; nullptr for a description that is not registered (a
// refused line's), and in the page, which keeps no table of them
// (toolkit::speed_paths).
TOOLKIT_HOT_INLINE inline const MetricPieces* registered_pieces(
    const toolkit::ProgramDescription& program) {
  if (!toolkit::speed_paths) return nullptr;
  static std::atomic<const std::vector<MetricPieces>*> kept{nullptr};
  const std::vector<MetricPieces>& registered = toolkit::made_once(kept, [] {
    std::vector<MetricPieces> all;
    for (const RegisteredProgram& entry : registered_programs()) {
      all.push_back(pieces_of(*entry.description));
    }
    return all;
  });
  for (const MetricPieces& pieces : registered) {
    if (pieces.program == &program) return &pieces;
  }
  return nullptr;
}

// Writes with the pieces of a record's program: a registered one's, else
// made for the record.
template <class Write>
void with_pieces(const toolkit::ProgramDescription& program, Write write) {
  if (const MetricPieces* pieces = registered_pieces(program)) return write(*pieces);
  write(pieces_of(program));
}

// Figure i of the record in metric units: its conversion of the report's
// digits, a name as it is.
MetricFigure metric_of(const JobOutcome& outcome, std::size_t i,
                       const UnitConversion* conversion) {
  const toolkit::FigureDescription& described = outcome.program->figures[i];
  const std::string_view unit = conversion ? conversion->metric_unit : described.unit;
  if (!outcome.figures[i].shown) return {false, {}, unit};
  MetricFigure figure;
  figure.shown = true;
  const std::string_view digits = outcome.figures[i].view();
  if (described.is_text) {
    figure.text.assign(digits);
    return figure;
  }
  figure.unit = unit;
  const char* const end =
      conversion ? put_metric_digits(figure.text.text, digits, *conversion) : nullptr;
  if (end) {
    figure.text.length = static_cast<int>(end - figure.text.text);
  } else {
    figure.text.assign(digits);
  }
  return figure;
}

// A count (a word's place) in decimal; room for 10 bytes.
char* put_count(char* at, int count) {
  char digits[12];
  char* const end = digits + sizeof digits;
  char* start = end;
  auto rest = static_cast<unsigned>(count);
  do {
    *--start = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  return put(at, {start, static_cast<std::size_t>(end - start)});
}

// A value typed in metric units and the word read for it, as JSON, with
// its argument's key as the program's pieces have it. The value typed and
// the texts convert() made (the word, its value, one that fits) are digits
// and a point.
char* put_typed(char* at, const TypedMetric& typed, const PaddedText& argument_key) {
  at = put(at, "{\"at\":");
  at = put_count(at, typed.word);
  at = put(at, argument_key);
  at = put(at, typed.typed);
  at = put(at, "\",\"unit\":\"");
  at = put(at, typed.unit);
  at = put(at, "\",\"word\":\"");
  at = put_whole(at, typed.program_word);
  at = put(at, "\",\"word_means\":");
  at = put_whole(at, typed.word_means);
  at = put(at, typed.tolerance == Tolerance::proportional ? ",\"tolerance\":\"proportional\""
                                                          : ",\"tolerance\":\"cut_to\"");
  at = put(at, typed.fits ? ",\"fits\":true,\"fitting\":" : ",\"fits\":false,\"fitting\":");
  at = typed.fitting.length > 0 ? put_whole(at, typed.fitting) : put(at, "null");
  *at++ = '}';
  return at;
}

// The key of the typed value's argument: from the program's pieces, or
// made into `made` for an argument of another description.
const PaddedText& typed_key(const MetricPieces& pieces, const TypedMetric& typed,
                            std::optional<PaddedText>& made) {
  const auto arguments = pieces.program->arguments;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (&arguments[i] == typed.argument) return pieces.typed_keys[i];
  }
  return made.emplace(typed_key_of(*typed.argument));
}

// A word as a JSON string: as it is when it needs no escape (a word the
// program reads: a code, a value), else escaped.
char* put_json_word(char* at, std::string_view word) {
  if (!plain_json_text(word)) return write_json_string(at, word);
  *at++ = '"';
  at = put(at, word);
  *at++ = '"';
  return at;
}

void write_metric_json(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job,
                       const MetricPieces& pieces) {
  const auto& words = job.program_words();
  std::size_t room = 64;
  for (std::size_t i = 1; i < words.size(); ++i) room += 1 + json_room(words[i]);
  char* at = out.room(room);
  at = put(at, ",\"metric\":{\"units\":\"mm\",\"program_words\":[");
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) *at++ = ',';
    at = put_json_word(at, words[i]);
  }
  at = put(at, "],\"typed\":[");
  out.commit(at);
  for (std::size_t i = 0; i < job.typed().size(); ++i) {
    const TypedMetric& typed = job.typed()[i];
    std::optional<PaddedText> made_key;
    const PaddedText& key = typed_key(pieces, typed, made_key);
    at = out.room(200 + key.length + PaddedText::block + typed.typed.size() + typed.unit.size() +
                  3 * sizeof typed.program_word.text);
    if (i > 0) *at++ = ',';
    out.commit(put_typed(at, typed, key));
  }
  const auto described = outcome.program->figures;
  at = put(out.room(pieces.figures_room), "],\"figures\":{");
  for (std::size_t i = 0; i < described.size(); ++i) {
    const std::string_view digits = outcome.figures[i].view();
    at = put(at, pieces.figure_keys[i]);
    if (!outcome.figures[i].shown) {
      at = put(at, "null");
    } else if (described[i].is_text) {
      at = write_json_string(at, digits);
    } else {
      char* const converted = pieces.conversions[i]
                                  ? put_metric_digits(at, digits, *pieces.conversions[i])
                                  : nullptr;
      at = converted ? converted : put_whole(at, outcome.figures[i]);
    }
  }
  out.commit(put(at, pieces.units_members));
}

// The typed values as "argument=typed unit>word" joined by ';', a misfit
// marked "!": diameter=12.345 mm>.486!
void write_metric_csv(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job,
                      const MetricPieces& pieces) {
  out += ",mm,";
  const auto& words = job.program_words();
  append_csv_pieces(out, [&](auto&& piece) {
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (i > 1) piece(" ");
      piece(words[i]);
    }
  });
  out += ',';
  append_csv_pieces(out, [&](auto&& piece) {
    bool first = true;
    for (const TypedMetric& typed : job.typed()) {
      if (!first) piece(";");
      first = false;
      piece(typed.argument->name);
      piece("=");
      piece(typed.typed);
      piece(" ");
      piece(typed.unit);
      piece(">");
      piece(typed.program_word.view());
      if (!typed.fits) piece("!");
    }
  });
  for (const std::size_t place : pieces.csv_places) {
    out += ',';
    if (place >= outcome.program->figures.size()) continue;
    const MetricFigure figure = metric_of(outcome, place, pieces.conversions[place]);
    if (figure.shown) append_csv_field(out, figure.text.view());
  }
  // The unit of each metric column this row fills, as JSON's figure_units:
  // a column's name alone cannot say it (a chip load is per tooth or per
  // revolution, the feed is mm/min where the column says ipm).
  out += ',';
  out += pieces.csv_units;
}

void write_metric_text(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job,
                       const MetricPieces& pieces) {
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
    const MetricFigure figure = metric_of(outcome, i, pieces.conversions[i]);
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

}  // namespace

void append_metric_json(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job) {
  with_pieces(*outcome.program, [&](const MetricPieces& pieces) {
    write_metric_json(out, outcome, job, pieces);
  });
}

void append_metric_csv_header(RecordBuffer& out) {
  out += ",units,program_words,typed_metric";
  for (std::string_view name : figure_columns()) {
    out += ",metric_";
    out += name;
  }
  out += ",metric_units";
}

void append_metric_csv(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job) {
  with_pieces(*outcome.program, [&](const MetricPieces& pieces) {
    write_metric_csv(out, outcome, job, pieces);
  });
}

void append_metric_text(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job) {
  with_pieces(*outcome.program, [&](const MetricPieces& pieces) {
    write_metric_text(out, outcome, job, pieces);
  });
}

}  // namespace cutdata
