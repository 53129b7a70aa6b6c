#include "writing/formats.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#include "toolkit/made_once.hpp"
#include "writing/escaping.hpp"
#include "writing/machine_json.hpp"
#include "toolkit/hot_inline.hpp"
#include "writing/record_fields.hpp"


namespace cutdata {
namespace {

// A count (a line number, the layout's version) in decimal, in `digits`,
// without a string of its own for each record.
std::string_view decimal_digits(long value, char (&digits)[24]) {
  char* at = digits + sizeof digits;
  unsigned long rest = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) *--at = '-';
  return {at, static_cast<std::size_t>(digits + sizeof digits - at)};
}

void append_decimal(RecordBuffer& out, long value) {
  char digits[24];
  out += decimal_digits(value, digits);
}

template <class Out>
void append_lower_case(Out& out, std::string_view text) {
  for (char c : text) out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every figure any registered program describes, in the order they first
// appear: the CSV columns.
const std::vector<const toolkit::FigureDescription*>& csv_figures() {
  using Columns = std::vector<const toolkit::FigureDescription*>;
  static std::atomic<const Columns*> columns{nullptr};
  return toolkit::made_once(columns, [] {
    Columns found;
    for (const RegisteredProgram& program : registered_programs()) {
      for (const toolkit::FigureDescription& figure : program.description->figures) {
        const bool known = std::any_of(found.begin(), found.end(), [&](const auto* column) {
          return column->name == figure.name;
        });
        if (!known) found.push_back(&figure);
      }
    }
    return found;
  });
}

// Where each CSV column's figure is in a registered program's description
// (past its figures for none), worked out once for every program of the
// build: a row of places a program; nullptr for a description that is not
// registered (a refused line's), and in the page, which finds each place
// as it writes it (toolkit::speed_paths).
const std::size_t* csv_places(const ProgramDescription* program) {
  if (!toolkit::speed_paths) return nullptr;
  static std::atomic<const std::vector<std::size_t>*> kept{nullptr};
  const std::vector<std::size_t>& places = toolkit::made_once(kept, [] {
    std::vector<std::size_t> all;
    for (const RegisteredProgram& registered : registered_programs()) {
      for (const toolkit::FigureDescription* column : csv_figures()) {
        all.push_back(described_figure(*registered.description, column->name));
      }
    }
    return all;
  });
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

// A warning's code or text, which may run to a hundred bytes: 16 bytes a
// step, the last one ending at its end, rather than a call of memcpy.
char* put_longer(char* at, std::string_view text) {
  const std::size_t size = text.size();
  if (size < 16) return put(at, text);
  for (std::size_t i = 0; i + 16 < size; i += 16) std::memcpy(at + i, text.data() + i, 16);
  std::memcpy(at + size - 16, text.data() + size - 16, 16);
  return at + size;
}

// record_fields as JSON: each key after a comma but the first of its
// object or list, each value as it is written in JSON, the two in one
// room (a literal key's size is known where the walk is inlined, and it
// is copied in register moves).
class JsonFields {
 public:
  explicit JsonFields(RecordBuffer& out) : out_(out) { out_ += '{'; }

  TOOLKIT_HOT_INLINE void integer(std::string_view key, long value) {
    char digits[24];
    out_.commit(put(put_key(key, 24), decimal_digits(value, digits)));
  }
  TOOLKIT_HOT_INLINE void text(std::string_view key, std::string_view bytes) {
    out_.commit(write_json_string(put_key(key, json_room(bytes)), bytes));
  }
  TOOLKIT_HOT_INLINE void bytes(std::string_view key, std::string_view bytes) { text(key, bytes); }
  // A unit's name, which needs no escape.
  TOOLKIT_HOT_INLINE void lower_case_text(std::string_view key, std::string_view text) {
    char* at = put_key(key, text.size() + 2);
    *at++ = '"';
    for (const char c : text) *at++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    *at++ = '"';
    out_.commit(at);
  }
  TOOLKIT_HOT_INLINE void number(std::string_view key, std::string_view digits) {
    out_.commit(put(put_key(key, digits.size()), digits));
  }
  TOOLKIT_HOT_INLINE void flag(std::string_view key, bool value) {
    out_.commit(put_flag(put_key(key, 5), value));
  }
  TOOLKIT_HOT_INLINE void null(std::string_view key) { out_.commit(put(put_key(key, 4), "null")); }
  TOOLKIT_HOT_INLINE void begin_object(std::string_view key) { open(key, '{'); }
  TOOLKIT_HOT_INLINE void end_object() { close('}'); }
  TOOLKIT_HOT_INLINE void begin_list(std::string_view key) { open(key, '['); }
  TOOLKIT_HOT_INLINE void end_list() { close(']'); }
  void machine(const JobOutcome& outcome) {
    append_machine_json(out_, outcome);
    first_ = false;
  }
  void warning(const Warning& warning) {
    if (!warning.plain_json) return warning_fields(*this, warning);
    if (!warning.json_object.empty() && warning.flags) {  // made while compiling, for a flag
      const std::size_t size = warning.json_object.size();
      const std::size_t blocks = (size + json_object_block - 1) / json_object_block;
      char* const at = put_key({}, blocks * json_object_block);
      for (std::size_t i = 0; i < blocks; ++i) {  // its storage runs to whole blocks
        std::memcpy(at + i * json_object_block, warning.json_object.data() + i * json_object_block,
                    json_object_block);
      }
      out_.commit(at + size);
      return;
    }
    // Known to need no escape: the whole object in one room.
    char* at = put_key({}, warning.code.size() + warning.text.size() + 48);
    at = put(at, "{\"code\":\"");
    at = put_longer(at, warning.code);
    at = put(at, "\",\"text\":\"");
    at = put_longer(at, warning.text);
    at = put(at, "\",\"flags\":");
    at = put_flag(at, warning.flags);
    *at++ = '}';
    out_.commit(at);
  }
  void end_record() { out_ += "}\n"; }

 private:
  // Room for the key and `value_room` bytes after it, the key written: an
  // item of a list has none.
  TOOLKIT_HOT_INLINE char* put_key(std::string_view key, std::size_t value_room) {
    char* at = out_.room(key.size() + 4 + value_room);
    if (!first_) *at++ = ',';
    first_ = false;
    if (!key.empty()) {
      *at++ = '"';
      at = put(at, key);
      *at++ = '"';
      *at++ = ':';
    }
    return at;
  }
  TOOLKIT_HOT_INLINE void open(std::string_view key, char bracket) {
    char* at = put_key(key, 1);
    *at++ = bracket;
    out_.commit(at);
    first_ = true;
  }
  TOOLKIT_HOT_INLINE void close(char bracket) {
    out_ += bracket;
    first_ = false;
  }

  RecordBuffer& out_;
  bool first_ = true;
};

}  // namespace

void append_json(RecordBuffer& out, const JobOutcome& outcome,
                 const std::vector<std::string_view>& words) {
  JsonFields fields(out);
  record_fields(fields, outcome, words);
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
