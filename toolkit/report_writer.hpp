#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "toolkit/run_result.hpp"

namespace toolkit {

// One field of a report line definition. Definitions are constant data,
// built from the factories below:
//
//   constexpr auto result_line = line(blanks(2), literal("RPM="), fixed(9, 3));
//
// The first character of every record is the carriage-control column: it
// is consumed and never shown, so "2 blanks, then text" shows one blank.
enum class FieldKind : unsigned char {
  literal,     // writes its characters exactly
  blanks,      // pending blanks: shown only if something follows in the record
  text,        // a text value at its own length
  text_width,  // a text value right-justified in, or cut to, `width`
  integer,     // an integer value right-justified in `width`
  fixed,       // a real value, `width` columns, `decimals` after the point
  line_break,  // ends the record and starts an empty one
  group,       // the next `span` fields, worked through `repeat` times
};

struct Field {
  FieldKind kind;
  std::string_view characters{};
  int width = 0;
  int decimals = 0;
  int repeat = 0;
  int span = 0;
};

constexpr Field literal(std::string_view characters) {
  return {FieldKind::literal, characters};
}
constexpr Field blanks(int count) { return {FieldKind::blanks, {}, count}; }
constexpr Field text() { return {FieldKind::text}; }
constexpr Field text(int width) { return {FieldKind::text_width, {}, width}; }
constexpr Field integer(int width) { return {FieldKind::integer, {}, width}; }
constexpr Field fixed(int width, int decimals) {
  return {FieldKind::fixed, {}, width, decimals};
}
constexpr Field line_break() { return {FieldKind::line_break}; }

template <std::size_t N>
struct FieldGroup {
  int repeat;
  std::array<Field, N> fields;
};

template <class... Inner>
constexpr FieldGroup<sizeof...(Inner)> group(int repeat, Inner... inner) {
  return {repeat, {inner...}};
}

namespace detail {
constexpr std::size_t flat_size(const Field&) { return 1; }
template <std::size_t N>
constexpr std::size_t flat_size(const FieldGroup<N>&) { return N + 1; }
template <std::size_t N>
constexpr std::size_t flat_size(const std::array<Field, N>&) { return N; }

template <std::size_t Total>
constexpr void append(std::array<Field, Total>& out, std::size_t& at, const Field& f) {
  out[at++] = f;
}
template <std::size_t Total, std::size_t N>
constexpr void append(std::array<Field, Total>& out, std::size_t& at,
                      const FieldGroup<N>& g) {
  out[at++] = Field{FieldKind::group, {}, 0, 0, g.repeat, static_cast<int>(N)};
  for (const Field& f : g.fields) out[at++] = f;
}
template <std::size_t Total, std::size_t N>
constexpr void append(std::array<Field, Total>& out, std::size_t& at,
                      const std::array<Field, N>& piece) {
  for (const Field& f : piece) out[at++] = f;
}
}  // namespace detail

// A whole line definition as one flat constant array; a group is held as a
// header field followed by its inner fields, and a definition given as a
// part is spliced in, so shared pieces are written once.
template <class... Parts>
constexpr auto line(Parts... parts) {
  constexpr std::size_t total = (std::size_t{0} + ... + detail::flat_size(Parts{}));
  std::array<Field, total> out{};
  std::size_t at = 0;
  (detail::append(out, at, parts), ...);
  return out;
}

using LineDefinition = std::span<const Field>;

constexpr bool takes_value(FieldKind kind) {
  return kind == FieldKind::text || kind == FieldKind::text_width ||
         kind == FieldKind::integer || kind == FieldKind::fixed;
}

// How many values a statement with this definition consumes, counting every
// pass through a group. Definitions state it in a static_assert.
constexpr int value_field_count(LineDefinition definition) {
  int count = 0;
  for (std::size_t i = 0; i < definition.size(); ++i) {
    const Field& f = definition[i];
    if (f.kind == FieldKind::group) {
      int inner = 0;
      for (int j = 1; j <= f.span; ++j) inner += takes_value(definition[i + j].kind);
      count += inner * f.repeat;
      i += f.span;
    } else {
      count += takes_value(f.kind);
    }
  }
  return count;
}

// One value of a report statement. Reals are single precision on purpose:
// a double would round differently in the last printed digit.
class Value {
 public:
  enum class Kind : unsigned char { text, integer, real };

  constexpr Value(std::string_view text) : kind_(Kind::text), text_(text) {}
  constexpr Value(const char* text) : kind_(Kind::text), text_(text) {}
  constexpr Value(int integer) : kind_(Kind::integer), integer_(integer) {}
  constexpr Value(long integer) : kind_(Kind::integer), integer_(integer) {}
  constexpr Value(float real) : kind_(Kind::real), real_(real) {}
  Value(double) = delete;

  constexpr Kind kind() const { return kind_; }
  constexpr std::string_view text() const { return text_; }
  constexpr long integer() const { return integer_; }
  constexpr float real() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_{};
  long integer_ = 0;
  float real_ = 0.0f;
};

// The bytes of one run, collected so that they reach standard output in one
// write. Every line ends with CR LF.
class Report {
 public:
  std::string_view bytes() const { return output_.view(); }
  const OutputBuffer& output() const { return output_; }
  RunResult finish(int status) const { return {output_, status}; }

 private:
  friend void write_report(Report&, LineDefinition, std::initializer_list<Value>);
  OutputBuffer output_;
};

// Writes one report statement: its records, each without the control column
// and ended by CR LF. `values` are consumed in order by the value fields.
void write_report(Report& report, LineDefinition definition,
                  std::initializer_list<Value> values = {});

// An empty line, then the build-time closing notice after two blanks.
void write_closing_notice(Report& report);

}  // namespace toolkit
