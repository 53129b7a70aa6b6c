#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "toolkit/command_line.hpp"
#include "toolkit/fixed_point.hpp"
#include "toolkit/fixed_point_inline.hpp"
#include "toolkit/float_bits.hpp"
#include "toolkit/hot_inline.hpp"
#include "toolkit/line_definition.hpp"
#include "toolkit/line_steps.hpp"
#include "toolkit/run_result.hpp"

namespace toolkit {

// The kind of value a field takes. Reals are single precision on purpose:
// a double would round differently in the last printed digit.
enum class ValueKind : unsigned char { text, integer, real };

namespace detail {

constexpr ValueKind kind_of_field(FieldKind kind) {
  switch (kind) {
    case FieldKind::integer: return ValueKind::integer;
    case FieldKind::fixed: return ValueKind::real;
    default: return ValueKind::text;
  }
}

// The kinds of the values a definition takes, in order, every pass through
// a group included.
template <const auto& Definition>
constexpr auto value_kinds() {
  std::array<ValueKind, value_field_count(Definition)> kinds{};
  std::size_t next = 0;
  for_each_field(Definition, [&](const Field& f) {
    if (takes_value(f.kind)) kinds[next++] = kind_of_field(f.kind);
  });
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
constexpr bool fits(ValueKind kind) {
  switch (kind) {
    case ValueKind::text: return is_text<T>;
    case ValueKind::integer: return is_integer<T>;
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

// What a statement's steps need of the report at run time: its bytes, and
// the fields of the numbers it showed whole (report_writer.cpp).
struct StatementOutput {
  static OutputBuffer& bytes(Report& report) { return report.output_; }
  // Where a number's field now ends the bytes (a real by its bits, an
  // integer by its value), kept while the bytes are whole.
  static void note_number(Report& report, std::uint32_t value, int width, int decimals) {
    if (report.output_.overflowed() || report.numbers_count_ == Report::numbers_kept) return;
    report.number_keys_[report.numbers_count_] = Report::number_key(value, width, decimals);
    report.number_at_[report.numbers_count_] = static_cast<std::uint16_t>(
        report.output_.view().size() - static_cast<std::size_t>(width));
    ++report.numbers_count_;
  }
};

// The writer's state after a text that may have been empty, for the loose
// steps that follow it.
struct LooseState {
  int pending = 0;
  bool control = false;
};

void put_fixed(Report& report, float value, int width, int decimals, bool drop_first);
void put_integer(Report& report, long value, int width, bool drop_first);
void put_text_width(Report& report, std::string_view text, int width, bool drop_first);
void put_text(Report& report, LooseState& loose, std::string_view text,
              std::string_view blanks, bool drop_first, int pending, bool control);
void put_loose(Report& report, LooseState& loose, std::string_view characters);
void put_loose_fixed(Report& report, LooseState& loose, float value, int width, int decimals);
void put_loose_integer(Report& report, LooseState& loose, long value, int width);
void put_loose_text_width(Report& report, LooseState& loose, std::string_view text, int width);

// A number field shown whole, of a layout known while compiling: rendered
// straight into the bytes, one function a layout.
template <int Width, int Decimals>
[[gnu::noinline]] void put_fixed_field(Report& report, float value) {
  OutputBuffer& out = StatementOutput::bytes(report);
  char* at = out.room(Width);
  if (!at) return put_fixed(report, value, Width, Decimals, false);
  render_fixed_inline(value, Width, Decimals, at);
  out.commit(Width);
  StatementOutput::note_number(report, bits_of(value), Width, Decimals);
}

template <int Width>
[[gnu::noinline]] void put_integer_field(Report& report, long value) {
  OutputBuffer& out = StatementOutput::bytes(report);
  char* at = out.room(Width);
  if (!at || value < INT32_MIN || value > INT32_MAX) {
    return put_integer(report, value, Width, false);
  }
  render_integer_inline(value, Width, at);
  out.commit(Width);
  StatementOutput::note_number(report, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)),
                               Width, -1);
}

// A text in a field of a width known while compiling, shown whole: a
// word of exactly that width (a program's echo of a code) is one copy of
// a fixed size.
template <int Width>
void put_text_field(Report& report, std::string_view text) {
  constexpr auto width = static_cast<std::size_t>(Width);
  if (text.size() >= width) {
    StatementOutput::bytes(report).append({text.data(), width});
  } else {
    put_text_width(report, text, Width, false);
  }
}

template <const auto& Line, std::size_t I, class Values>
void run_step(Report& report, LooseState& loose, const Values& values) {
  constexpr Step step = Line.steps[I];
  if constexpr (step.kind == StepKind::characters || step.kind == StepKind::loose_literal ||
                step.kind == StepKind::text) {
    constexpr std::string_view characters{Line.characters.data() + step.at, step.length};
    if constexpr (step.kind == StepKind::characters) {
      StatementOutput::bytes(report).append(characters);
    } else if constexpr (step.kind == StepKind::loose_literal) {
      put_loose(report, loose, characters);
    } else {
      put_text(report, loose, std::string_view(std::get<step.value>(values)), characters,
               step.drop_first, step.pending, step.control);
    }
  } else if constexpr (step.kind == StepKind::fixed && !step.drop_first && speed_paths) {
    put_fixed_field<step.width, step.decimals>(report, std::get<step.value>(values));
  } else if constexpr (step.kind == StepKind::fixed) {
    put_fixed(report, std::get<step.value>(values), step.width, step.decimals, step.drop_first);
  } else if constexpr (step.kind == StepKind::integer && !step.drop_first && speed_paths) {
    put_integer_field<step.width>(report, static_cast<long>(std::get<step.value>(values)));
  } else if constexpr (step.kind == StepKind::integer) {
    put_integer(report, static_cast<long>(std::get<step.value>(values)), step.width,
                step.drop_first);
  } else if constexpr (step.kind == StepKind::text_width && !step.drop_first) {
    put_text_field<step.width>(report, std::string_view(std::get<step.value>(values)));
  } else if constexpr (step.kind == StepKind::text_width) {
    put_text_width(report, std::string_view(std::get<step.value>(values)), step.width,
                   step.drop_first);
  } else if constexpr (step.kind == StepKind::loose_blanks) {
    loose.pending += step.width;
  } else if constexpr (step.kind == StepKind::loose_fixed) {
    put_loose_fixed(report, loose, std::get<step.value>(values), step.width, step.decimals);
  } else if constexpr (step.kind == StepKind::loose_integer) {
    put_loose_integer(report, loose, static_cast<long>(std::get<step.value>(values)),
                      step.width);
  } else if constexpr (step.kind == StepKind::loose_text_width) {
    put_loose_text_width(report, loose, std::string_view(std::get<step.value>(values)),
                         step.width);
  } else {
    put_loose(report, loose, std::string_view(std::get<step.value>(values)));
  }
}

template <const auto& Line, class Values>
void write_steps(Report& report, const Values& values) {
  [[maybe_unused]] LooseState loose;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (run_step<Line, I>(report, loose, values), ...);
  }(std::make_index_sequence<Line.steps.size()>{});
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
    detail::write_steps<detail::line_steps<Definition>>(report, std::forward_as_tuple(values...));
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
