#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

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

// Visits the fields in the order they are written, every pass through a
// group included.
template <class Visit>
constexpr void for_each_field(LineDefinition definition, Visit visit) {
  for (std::size_t i = 0; i < definition.size(); ++i) {
    const Field& f = definition[i];
    if (f.kind == FieldKind::group) {
      const auto inner = definition.subspan(i + 1, static_cast<std::size_t>(f.span));
      for (int pass = 0; pass < f.repeat; ++pass) {
        for (const Field& g : inner) visit(g);
      }
      i += static_cast<std::size_t>(f.span);
    } else {
      visit(f);
    }
  }
}

// How many values a statement with this definition consumes, counting every
// pass through a group.
constexpr int value_field_count(LineDefinition definition) {
  int count = 0;
  for_each_field(definition, [&count](const Field& f) { count += takes_value(f.kind); });
  return count;
}

}  // namespace toolkit
