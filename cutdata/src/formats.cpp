#include "formats.hpp"

#include "machine_record.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif


namespace cutdata {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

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

// The bytes a JSON string can hold as they are: printable ASCII but the
// quote and the backslash.
constexpr std::array<bool, 256> plain_bytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x7f; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

// The chip load is per tooth or per revolution, as the program has it: its
// unit goes beside it.
bool carries_its_unit(const toolkit::FigureDescription& figure) {
  return figure.name == "chip_load";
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

// The bytes among eight that need an escape (a control byte, a byte of
// 0x7f or above, a quote, a backslash), as the high bit of each; exact for
// the lowest flagged byte (a borrow only reaches the bytes above it).
std::uint64_t escapes_among(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  const auto zero_byte = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
  const std::uint64_t below_blank = (word - ones * 0x20) & ~word & highs;
  const std::uint64_t high_or_delete = (word | ((word & ~highs) + ones)) & highs;
  return below_blank | high_or_delete | zero_byte(word ^ (ones * '"')) |
         zero_byte(word ^ (ones * '\\'));
}

std::uint64_t load_8(const char* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  return word;
}

#ifndef __SSE2__
// How many bytes before the first flagged one; on a big-endian machine the
// lowest flag is not the first byte, so none is skipped there.
int plain_before(std::uint64_t escapes) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(escapes) / 8;
  } else {
    return 0;
  }
}
#endif

// The first of the bytes at `from` (at least 16 there) that needs an
// escape, 16 when none does, with the block copied to `at` whole: the
// caller moves on by the plain ones only. 16 bytes a step with SSE2 (every
// x86-64), else two steps of 8; on a big-endian machine the lowest flag
// is not the first byte, so there a half with a flag has no plain bytes.
unsigned plain_run(char* at, const char* from) {
#ifdef __SSE2__
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
  // Signed: a byte of 0x80 or above is below the blank too.
  const __m128i control_or_high = _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20));
  const __m128i quote = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'));
  const __m128i backslash = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  const __m128i delete_byte = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7f));
  const auto flagged = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(control_or_high, quote), _mm_or_si128(backslash, delete_byte))));
  return flagged == 0 ? 16 : static_cast<unsigned>(std::countr_zero(flagged));
#else
  std::memcpy(at, from, 16);
  for (unsigned half = 0; half < 16; half += 8) {
    const std::uint64_t escapes = escapes_among(load_8(from + half));
    if (escapes != 0) return half + static_cast<unsigned>(plain_before(escapes));
  }
  return 16;
#endif
}

// Whether a string of fewer than 16 bytes (a word, a code) needs no
// escape, from at most two overlapping loads of 8 or 4 bytes.
bool plain_short(const char* from, std::size_t count) {
  if (count >= 16) return false;
  if (count >= 8) return (escapes_among(load_8(from)) | escapes_among(load_8(from + count - 8))) == 0;
  if (count >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, from, 4);
    std::memcpy(&high, from + count - 4, 4);
    return escapes_among(low | static_cast<std::uint64_t>(high) << 32) == 0;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!plain_bytes[static_cast<unsigned char>(from[i])]) return false;
  }
  return true;
}

// One byte (or a CR LF, in one step) at `from` as JSON, at `at`.
char* put_json_byte(char* at, const char*& from, const char* end) {
  const auto byte = static_cast<unsigned char>(*from++);
  if (plain_bytes[byte]) {
    *at++ = static_cast<char>(byte);
  } else if (byte == '"' || byte == '\\') {
    *at++ = '\\';
    *at++ = static_cast<char>(byte);
  } else if (byte == '\r') {
    *at++ = '\\';
    *at++ = 'r';
    if (from < end && *from == '\n') {
      ++from;
      *at++ = '\\';
      *at++ = 'n';
    }
  } else if (byte == '\n') {
    *at++ = '\\';
    *at++ = 'n';
  } else {
    const char escape[] = {'\\', 'u', '0', '0', hex_digits[byte >> 4], hex_digits[byte & 0xf]};
    std::memcpy(at, escape, sizeof escape);
    at += sizeof escape;
  }
  return at;
}

// Writes `bytes` as a JSON string at `at`, which has room for 6 bytes a
// byte and the quotes; gives the end. Runs of plain bytes go a block at a
// time (a report's lines), the rest and short strings (a word) a byte at
// a time.
char* write_json_string(char* at, std::string_view bytes) {
  *at++ = '"';
  const char* from = bytes.data();
  const char* const end = from + bytes.size();
  if (plain_short(from, bytes.size())) {
    copy_short(at, from, bytes.size());
    at += bytes.size();
    *at++ = '"';
    return at;
  }
  while (end - from >= 16) {
    const unsigned plain = plain_run(at, from);
    at += plain;
    from += plain;
    if (plain == 16) continue;
    if (from[0] == '\r' && from[1] == '\n') {  // a report's line end (16 bytes were there)
      std::memcpy(at, "\\r\\n", 4);
      at += 4;
      from += 2;
    } else {
      at = put_json_byte(at, from, end);
    }
  }
  while (from < end) at = put_json_byte(at, from, end);
  *at++ = '"';
  return at;
}

// Every byte escaped, at the most, and the two quotes.
std::size_t json_room(std::string_view bytes) { return 6 * bytes.size() + 2; }

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
  const std::size_t start = out.size();
  out.resize(start + json_room(bytes));
  const char* end = write_json_string(out.data() + start, bytes);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

void append_json_string(RecordBuffer& out, std::string_view bytes) {
  out.commit(write_json_string(out.room(json_room(bytes)), bytes));
}

namespace {

bool needs_quotes(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// `text` at `at` with its quotes doubled; room for 2 bytes a byte. A
// report is most of a row and holds no quote as a rule: 16 bytes a step
// where SSE2 is there, each block copied whole, then the position moved
// on to just past its first quote, where the quote is doubled.
char* write_quoted(char* at, std::string_view text) {
  const char* from = text.data();
  const char* const end = from + text.size();
#ifdef __SSE2__
  while (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
    const auto quotes =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
    if (quotes == 0) {
      at += 16;
      from += 16;
      continue;
    }
    const int through_quote = std::countr_zero(quotes) + 1;
    at += through_quote;
    from += through_quote;
    *at++ = '"';
  }
#endif
  for (; from < end; ++from) {
    if (*from == '"') *at++ = '"';
    *at++ = *from;
  }
  return at;
}

// One CSV field made of the pieces `each_piece` hands to its callback, in
// turn: as they are, or quoted as one field when any needs it.
// Whether a spreadsheet would read the cell as a formula: one that starts
// with = + - @ or a tab and is no plain number (-5 and +1.5 stay numbers).
template <class EachPiece>
bool spreadsheet_formula(EachPiece each_piece) {
  char first = '\0';
  bool number = true;
  bool digit = false;
  bool point = false;
  std::size_t at = 0;
  each_piece([&](std::string_view piece) {
    for (const char c : piece) {
      if (at++ == 0) {
        first = c;
        if (c == '-' || c == '+') continue;
      }
      if (c >= '0' && c <= '9') {
        digit = true;
      } else if (c == '.' && !point) {
        point = true;
      } else {
        number = false;
      }
    }
  });
  const bool risky = first == '=' || first == '+' || first == '-' || first == '@' || first == '\t';
  return risky && !(number && digit);
}

template <class EachPiece>
void append_csv_pieces(RecordBuffer& out, EachPiece each_piece) {
  // A cell a spreadsheet would evaluate is made text by a leading
  // apostrophe, as a spreadsheet's own users write it.
  if (spreadsheet_formula(each_piece)) {
    out += "\"'";
    each_piece([&](std::string_view piece) {
      out.commit(write_quoted(out.room(2 * piece.size()), piece));
    });
    out += '"';
    return;
  }
  bool quoted = false;
  each_piece([&](std::string_view piece) { quoted = quoted || needs_quotes(piece); });
  if (!quoted) {
    each_piece([&](std::string_view piece) { out += piece; });
    return;
  }
  out += '"';
  each_piece([&](std::string_view piece) {
    out.commit(write_quoted(out.room(2 * piece.size()), piece));
  });
  out += '"';
}

}  // namespace

void append_csv_field(RecordBuffer& out, std::string_view text) {
  append_csv_pieces(out, [&](auto&& put) { put(text); });
}

std::string shown_on_terminal(std::string_view line) {
  std::string shown;
  shown.reserve(line.size());
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      shown += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      shown += c;
    } else {
      const char escape[] = {'\\', 'x', hex_digits[byte >> 4], hex_digits[byte & 0xf]};
      shown.append(escape, sizeof escape);
    }
  }
  return shown;
}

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
