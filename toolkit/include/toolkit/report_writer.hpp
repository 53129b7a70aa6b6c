#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "toolkit/command_line.hpp"
#include "toolkit/fixed_point.hpp"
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

// The layout of one number in a report, named once so that other front
// ends show the same digits as the report.
struct NumberField {
  int width;
  int decimals;  // 0 for an integer field
};
constexpr Field fixed(NumberField field) { return fixed(field.width, field.decimals); }
constexpr Field integer(NumberField field) { return integer(field.width); }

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
// pass through a group.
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

namespace detail {

constexpr Value::Kind kind_of_field(FieldKind kind) {
  switch (kind) {
    case FieldKind::integer: return Value::Kind::integer;
    case FieldKind::fixed: return Value::Kind::real;
    default: return Value::Kind::text;
  }
}

// The kinds of the values a definition takes, in order, every pass through
// a group included.
template <const auto& Definition>
constexpr auto value_kinds() {
  std::array<Value::Kind, value_field_count(Definition)> kinds{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < Definition.size(); ++i) {
    const Field& f = Definition[i];
    if (f.kind == FieldKind::group) {
      for (int pass = 0; pass < f.repeat; ++pass) {
        for (int j = 1; j <= f.span; ++j) {
          if (takes_value(Definition[i + j].kind)) {
            kinds[next++] = kind_of_field(Definition[i + j].kind);
          }
        }
      }
      i += f.span;
    } else if (takes_value(f.kind)) {
      kinds[next++] = kind_of_field(f.kind);
    }
  }
  return kinds;
}

// A real field takes a float only: a double would round otherwise.
template <class T>
constexpr bool is_text = std::is_convertible_v<const T&, std::string_view>;
template <class T>
constexpr bool is_integer = std::is_same_v<T, int> || std::is_same_v<T, long>;
template <class T>
constexpr bool is_real = std::is_same_v<T, float>;

template <class T>
constexpr bool fits(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::text: return is_text<T>;
    case Value::Kind::integer: return is_integer<T>;
    default: return is_real<T>;
  }
}

template <const auto& Definition, class... Values>
constexpr bool kinds_match() {
  [[maybe_unused]] constexpr auto kinds = value_kinds<Definition>();
  std::size_t i = 0;
  return (fits<std::remove_cvref_t<Values>>(kinds[i++]) && ...);
}

// Whether a field's width and decimals can be written: a number is
// rendered into a buffer of max_field_width characters, and a fixed-point
// field needs a column for the point besides its decimals.
constexpr bool field_is_sound(const Field& f) {
  switch (f.kind) {
    case FieldKind::blanks: return f.width >= 0;
    case FieldKind::text_width: return f.width >= 1;
    case FieldKind::integer: return f.width >= 1 && f.width <= max_field_width;
    case FieldKind::fixed:
      return f.width >= 1 && f.width <= max_field_width && f.decimals >= 0 &&
             f.decimals < f.width && f.decimals <= max_field_decimals;
    case FieldKind::group: return f.repeat >= 0;
    default: return true;
  }
}

// The position (from 0) of the first field that cannot be written, or the
// definition's size.
template <const auto& Definition>
constexpr std::size_t first_unsound_field() {
  for (std::size_t i = 0; i < Definition.size(); ++i) {
    if (!field_is_sound(Definition[i])) return i;
  }
  return Definition.size();
}

// Instantiated only for a faulty field or statement, so that the
// compiler's message shows the numbers: "[with ... Width = 60; ...]".
template <std::size_t Position, FieldKind Kind, int Width, int Decimals>
void check_field() {
  static_assert((Kind != FieldKind::integer && Kind != FieldKind::fixed) ||
                    (Width >= 1 && Width <= max_field_width),
                "a number field of this line definition is wider than max_field_width "
                "(toolkit/fixed_point.hpp), or narrower than 1");
  static_assert(Kind != FieldKind::fixed || Width > max_field_width ||
                    (Decimals >= 0 && Decimals < Width && Decimals <= max_field_decimals),
                "a fixed-point field of this line definition needs fewer decimals than "
                "columns (the point takes one), and at most max_field_decimals");
  static_assert(Kind == FieldKind::integer || Kind == FieldKind::fixed,
                "a field of this line definition has a negative count or a width below 1");
}

template <std::size_t Needed, std::size_t Given>
void check_value_count() {
  static_assert(Needed == Given,
                "a report statement needs as many values as its line definition "
                "has value fields");
}

}  // namespace detail

// Writes one report statement: its records, each without the control column
// and ended by CR LF. The values are consumed in order by the value fields;
// the widths and decimals of the line definition, and the number and kinds
// of the values, are checked when the call is compiled, so a statement can
// never run out of values or overflow a field.
//
//   write_report<speed_and_feed>(report, data.rpm, data.ipm);
template <const auto& Definition, class... Values>
void write_report(Report& report, const Values&... values) {
  constexpr std::size_t unsound = detail::first_unsound_field<Definition>();
  constexpr std::size_t needed = value_field_count(Definition);
  if constexpr (unsound < Definition.size()) {
    constexpr Field field = Definition[unsound];
    detail::check_field<unsound, field.kind, field.width, field.decimals>();
  } else if constexpr (sizeof...(Values) != needed) {
    detail::check_value_count<needed, sizeof...(Values)>();
  } else {
    static_assert(detail::kinds_match<Definition, Values...>(),
                  "a report statement's values must match the kinds of its fields: "
                  "a text for a text field, an int for an integer field, a float "
                  "for a fixed-point field");
    const std::array<Value, sizeof...(Values)> list{Value(values)...};
    detail::write_statement(report, Definition, list);
  }
}

// An empty line, then the build-time closing notice after two blanks.
void write_closing_notice(Report& report);

// A program's run is three steps with plain data between them: read the
// words into a job, calculate the job's figures, write the report from
// both; the status follows from the job and its figures. Front ends that
// want the job and figures too get them back with the status.
template <class Job, class Figures>
struct Steps {
  Job job;
  Figures figures;
  int status;
};

template <class Read, class Calculate, class Write, class Status>
auto run_steps_into(Report& report, const CommandLine& command_line, Read read,
                    Calculate calculate, Write write, Status status) {
  auto job = read(command_line);
  auto figures = calculate(job);
  write(job, figures, report);
  const int exit_status = status(job, figures);
  return Steps<decltype(job), decltype(figures)>{std::move(job), std::move(figures), exit_status};
}

template <class Read, class Calculate, class Write, class Status>
RunResult run_steps(const CommandLine& command_line, Read read, Calculate calculate,
                    Write write, Status status) {
  RunResult result;  // returned in place: the report is written where the caller keeps it
  result.status = run_steps_into(result.report, command_line, read, calculate, write, status).status;
  return result;
}

}  // namespace toolkit
