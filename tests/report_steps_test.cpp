// The report's statements are worked into steps while compiling
// (toolkit/line_steps.hpp); here a plain walker applies the writer's rules
// to the same line definitions at run time, field by field, and every
// statement of a table of definitions must give its bytes exactly, for
// texts empty and not, numbers that fit and that show asterisks. The rules
// it applies: blanks are held until something follows them in the record,
// the first character of a record is the carriage-control column and is
// never shown, blanks still held at a record's end are dropped, and every
// record ends in CR LF.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "toolkit/fixed_point.hpp"
#include "toolkit/line_definition.hpp"
#include "toolkit/report_writer.hpp"

namespace {

using toolkit::blanks;
using toolkit::fixed;
using toolkit::group;
using toolkit::integer;
using toolkit::line;
using toolkit::line_break;
using toolkit::literal;
using toolkit::text;

using Value = std::variant<std::string_view, long, float>;

// The writer's rules, one field at a time.
class ReferenceWriter {
 public:
  void put(std::string_view characters) {
    if (characters.empty()) return;
    for (; pending_ > 0; --pending_) shown(' ');
    for (const char c : characters) shown(c);
  }
  void hold_blanks(int count) { pending_ += count; }
  void put_blanks(int count) { put(std::string(static_cast<std::size_t>(count), ' ')); }
  void end_record() {
    bytes_ += "\r\n";
    pending_ = 0;
    control_ = true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void shown(char c) {
    if (control_) {
      control_ = false;  // the carriage control takes it
    } else {
      bytes_ += c;
    }
  }
  std::string bytes_;
  int pending_ = 0;
  bool control_ = true;
};

std::string reference_bytes(toolkit::LineDefinition definition, const std::vector<Value>& values) {
  ReferenceWriter out;
  std::size_t next = 0;
  toolkit::for_each_field(definition, [&](const toolkit::Field& f) {
    char rendered[toolkit::max_field_width];
    switch (f.kind) {
      case toolkit::FieldKind::literal: out.put(f.characters); break;
      case toolkit::FieldKind::blanks: out.hold_blanks(f.width); break;
      case toolkit::FieldKind::text: out.put(std::get<std::string_view>(values[next++])); break;
      case toolkit::FieldKind::text_width: {
        const std::string_view value = std::get<std::string_view>(values[next++]);
        const auto width = static_cast<std::size_t>(f.width);
        if (width > value.size()) {
          out.put_blanks(static_cast<int>(width - value.size()));
          out.put(value);
        } else {
          out.put(value.substr(0, width));
        }
        break;
      }
      case toolkit::FieldKind::integer:
        toolkit::render_integer(std::get<long>(values[next++]), f.width, rendered);
        out.put({rendered, static_cast<std::size_t>(f.width)});
        break;
      case toolkit::FieldKind::fixed:
        toolkit::render_fixed(std::get<float>(values[next++]), f.width, f.decimals, rendered);
        out.put({rendered, static_cast<std::size_t>(f.width)});
        break;
      case toolkit::FieldKind::line_break: out.end_record(); break;
      case toolkit::FieldKind::group: break;
    }
  });
  out.end_record();
  return out.bytes();
}

template <const auto& Definition, class... Values>
void expect_same_bytes(const Values&... values) {
  toolkit::Report report;
  toolkit::write_report<Definition>(report, values...);
  const std::vector<Value> given{Value(values)...};
  std::string shown;
  ((shown += " [" + [](const auto& v) {
     if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>) {
       return std::string(v);
     } else {
       return std::to_string(v);
     }
   }(values) + "]"),
   ...);
  EXPECT_EQ(std::string(report.bytes()), reference_bytes(Definition, given)) << shown;
}

// Lines of every kind the writer meets: a text at the control column that
// may be empty (then what follows is loose), held blanks before and after
// it, two loose texts in a row, groups, line breaks, held blanks at a
// record's end, an empty literal, a number or a text field taking the
// control column.
constexpr auto speed_line = line(blanks(2), literal("RPM="), fixed(9, 3));
constexpr auto text_first = line(text(), blanks(3), literal("X"));
constexpr auto two_records =
    line(blanks(1), text(), blanks(2), fixed(6, 2), line_break(), literal(" A"), integer(4));
constexpr auto loose_run = line(text(), text(), blanks(2), text(5), integer(3));
constexpr auto grouped = line(group(2, blanks(1), text(), literal(",")), fixed(7, 1));
constexpr auto held_at_end = line(literal(""), blanks(4), line_break(), blanks(2));
constexpr auto width_first = line(text(4), fixed(5, 0));
constexpr auto loose_after_break =
    line(blanks(3), text(), line_break(), text(), blanks(1), integer(2));
constexpr auto integer_first = line(integer(3), blanks(2), text(3));
constexpr auto loose_numbers = line(text(), fixed(4, 1), blanks(1), text(2), integer(5));

const std::string_view texts[] = {"", "a", "abcdef"};
const float reals[] = {0.0f, -1.25f, 3000.0f, 123456.7f, std::numeric_limits<float>::quiet_NaN()};
const long integers[] = {0, -7, 42, 123456};

TEST(ReportSteps, EveryStatementGivesTheBytesOfThePlainWalker) {
  for (const std::string_view a : texts) {
    for (const float r : reals) {
      expect_same_bytes<speed_line>(r);
      expect_same_bytes<two_records>(a, r, integers[3]);
      expect_same_bytes<width_first>(a, r);
      for (const long i : integers) {
        expect_same_bytes<loose_numbers>(a, r, a, i);
        expect_same_bytes<integer_first>(i, a);
      }
    }
    expect_same_bytes<text_first>(a);
    for (const std::string_view b : texts) {
      expect_same_bytes<grouped>(a, b, 2.5f);
      expect_same_bytes<loose_after_break>(a, b, 7L);
      for (const std::string_view c : texts) {
        expect_same_bytes<loose_run>(a, b, c, 12L);
      }
    }
  }
  expect_same_bytes<held_at_end>();
}

}  // namespace
