#include "writing/formats.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "writing/escaping.hpp"
#include "writing/machine_record.hpp"


namespace cutdata {
namespace {

// A count (a line number, the layout's version) in decimal, without a
// string of its own for each record.
void append_decimal(RecordBuffer& out, long value) {
  char digits[24];
  char* at = digits + sizeof digits;
  unsigned long rest = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--at = '-';
  out += std::string_view(at, static_cast<std::size_t>(digits + sizeof digits - at));
}

// The chip load is per tooth or per revolution, as the program has it: its
// unit goes beside it.
bool carries_its_unit(const toolkit::FigureDescription& figure) {
  return figure.meaning == toolkit::FigureMeaning::chip_load;
}

template <class Out>
void append_lower_case(Out& out, std::string_view text) {
  for (char c : text) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every figure any registered program describes, in the order they first
// appear: the CSV columns.
const std::vector<const toolkit::FigureDescription*>& csv_figures() {
  static const std::vector<const toolkit::FigureDescription*> columns = [] {
    std::vector<const toolkit::FigureDescription*> found;
    for (const RegisteredProgram& program : registered_programs()) {
      for (const toolkit::FigureDescription& figure : program.description->figures) {
        const bool known = std::any_of(found.begin(), found.end(), [&](const auto* column) {
          return column->name == figure.name;
        });
        if (!known) found.push_back(&figure);
      }
    }
    return found;
  }();
  return columns;
}

// Where each CSV column's figure is in a registered program's description
// (past its figures for none), worked out once for every program of the
// build: a row of places a program; nullptr for a description that is not
// registered (a refused line's).
const std::size_t* csv_places(const ProgramDescription* program) {
  static const std::vector<std::size_t> places = [] {
    std::vector<std::size_t> all;
    for (const RegisteredProgram& registered : registered_programs()) {
      for (const toolkit::FigureDescription* column : csv_figures()) {
        all.push_back(described_figure(*registered.description, column->name));
      }
    }
    return all;
  }();
  const auto programs = registered_programs();
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (programs[i].description == program) return places.data() + i * csv_figures().size();
  }
  return nullptr;
}

}  // namespace


namespace {

}  // namespace

namespace {

// Writes `text` at `at`, which has room for it, and gives the end: a
// record's fixed texts go several after one room() check (a literal's
// size is known to the compiler, which copies it in register moves).
char* put(char* at, std::string_view text) {
  copy_short(at, text.data(), text.size());
  return at + text.size();
}

char* put_flag(char* at, bool value) { return put(at, value ? "true" : "false"); }

void append_words(RecordBuffer& out, const std::vector<std::string_view>& words) {
  std::size_t room = 2;
  for (std::size_t i = 1; i < words.size(); ++i) room += 1 + json_room(words[i]);
  char* at = out.room(room);
  *at++ = '[';
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) *at++ = ',';
    at = write_json_string(at, words[i]);
  }
  *at++ = ']';
  out.commit(at);
}

// A figure's key and value (null when not shown), and the chip load's
// unit after it.
void append_figure(RecordBuffer& out, const FigureValue& figure,
                   const toolkit::FigureDescription& described) {
  char* at = out.room(described.name.size() + 8 + json_room(figure.view()));
  at = put(at, ",\"");
  at = put(at, described.name);
  at = put(at, "\":");
  if (!figure.shown) {
    at = put(at, "null");
  } else if (described.is_text) {
    at = write_json_string(at, figure.view());
  } else {
    at = put(at, figure.view());
  }
  out.commit(at);
  if (carries_its_unit(described)) {
    out += ",\"chip_load_unit\":\"";
    append_lower_case(out, described.unit);
    out += '"';
  }
}

}  // namespace

void append_json(RecordBuffer& out, const JobOutcome& outcome,
                 const std::vector<std::string_view>& words) {
  out += "{\"schema_version\":";
  append_decimal(out, record_schema_version);
  out += ",\"program\":";
  append_json_string(out, outcome.program->name);
  out += ",\"words\":";
  append_words(out, words);
  char* at = out.room(40);
  at = put(at, ",\"status\":");
  *at++ = static_cast<char>('0' + outcome.status);
  at = put(at, ",\"usable\":");
  at = put_flag(at, outcome.usable());
  out.commit(put(at, ",\"report\":"));
  append_json_string(out, outcome.report.bytes());
  const auto described = outcome.program->figures;
  for (std::size_t i = 0; i < described.size(); ++i) {
    append_figure(out, outcome.figures[i], described[i]);
  }
  at = out.room(40 + outcome.max_rpm_text.size());
  at = put(at, ",\"held_to_ceiling\":");
  at = put_flag(at, outcome.held_to_ceiling);
  at = put(at, ",\"max_rpm\":");
  out.commit(put(at, outcome.max_rpm_text.empty() ? "null" : outcome.max_rpm_text));
  if (outcome.machine.in_force) append_machine_json(out, outcome);
  out += ",\"assumed\":{";
  for (int i = 0; i < outcome.assumed_count; ++i) {
    const Assumption& assumption = outcome.assumed[i];
    if (i > 0) out += ',';
    append_json_string(out, assumption.what);
    out += ':';
    if (assumption.is_number) {
      out += assumption.value();
    } else {
      append_json_string(out, assumption.value());
    }
  }
  out += "},\"warnings\":[";
  for (int i = 0; i < outcome.warning_count; ++i) {
    if (i > 0) out += ',';
    const Warning& warning = outcome.warnings[i];
    if (warning.plain_json) {
      // Known to need no escape: the whole object in one room.
      at = out.room(warning.code.size() + warning.text.size() + 48);
      at = put(at, "{\"code\":\"");
      at = put(at, warning.code);
      at = put(at, "\",\"text\":\"");
      at = put(at, warning.text);
      at = put(at, "\",\"flags\":");
      at = put_flag(at, warning.flags);
      *at++ = '}';
      out.commit(at);
      continue;
    }
    out += "{\"code\":";
    append_json_string(out, warning.code);
    out += ",\"text\":";
    append_json_string(out, warning.text);
    at = out.room(16);
    at = put(at, ",\"flags\":");
    at = put_flag(at, warning.flags);
    *at++ = '}';
    out.commit(at);
  }
  // The batch line the record answers, so that a script pairs them.
  out += "],\"line\":";
  if (outcome.line > 0) {
    append_decimal(out, outcome.line);
  } else {
    out += "null";
  }
  out += "}\n";
}

void append_csv_header(RecordBuffer& out, bool machine_in_force) {
  out += "program,words,status,usable,report";
  for (const toolkit::FigureDescription* column : csv_figures()) {
    out += ',';
    out += column->name;
    if (carries_its_unit(*column)) out += ",chip_load_unit";
  }
  out += ",held_to_ceiling,max_rpm";
  if (machine_in_force) append_machine_csv_header(out);
  out += ",assumed,warnings,line\r\n";
}

// Figures that do not apply, or that the report shows as asterisks, are
// empty; the assumptions and warnings are "key=value" and codes joined by ';'.
void append_csv(RecordBuffer& out, const JobOutcome& outcome,
                const std::vector<std::string_view>& words) {
  append_csv_field(out, outcome.program->name);
  out += ',';
  append_csv_pieces(out, [&](auto&& put) {
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (i > 1) put(" ");
      put(words[i]);
    }
  });
  char* at = out.room(16);
  *at++ = ',';
  *at++ = static_cast<char>('0' + outcome.status);
  *at++ = ',';
  at = put_flag(at, outcome.usable());
  *at++ = ',';
  out.commit(at);
  append_csv_field(out, outcome.report.bytes());
  const auto described = outcome.program->figures;
  const std::vector<const toolkit::FigureDescription*>& columns = csv_figures();
  const std::size_t* places = csv_places(outcome.program);
  for (std::size_t column = 0; column < columns.size(); ++column) {
    out += ',';
    const std::size_t place =
        places ? places[column] : described_figure(*outcome.program, columns[column]->name);
    const bool described_here = place < described.size();
    if (described_here && outcome.figures[place].shown) {
      // A number's digits need no quotes; a name may.
      if (described[place].is_text) {
        append_csv_field(out, outcome.figures[place].view());
      } else {
        out += outcome.figures[place].view();
      }
    }
    if (carries_its_unit(*columns[column])) {
      out += ',';
      if (described_here) append_lower_case(out, described[place].unit);
    }
  }
  at = out.room(8 + outcome.max_rpm_text.size());
  *at++ = ',';
  at = put_flag(at, outcome.held_to_ceiling);
  *at++ = ',';
  out.commit(put(at, outcome.max_rpm_text));
  if (outcome.machine.in_force) append_machine_csv(out, outcome);
  out += ',';
  append_csv_pieces(out, [&](auto&& put) {
    for (int i = 0; i < outcome.assumed_count; ++i) {
      if (i > 0) put(";");
      put(outcome.assumed[i].what);
      put("=");
      put(outcome.assumed[i].value());
    }
  });
  out += ',';
  append_csv_pieces(out, [&](auto&& put) {
    for (int i = 0; i < outcome.warning_count; ++i) {
      if (i > 0) put(";");
      put(outcome.warnings[i].code);
    }
  });
  out += ',';
  if (outcome.line > 0) append_decimal(out, outcome.line);
  out += "\r\n";
}

}  // namespace cutdata
