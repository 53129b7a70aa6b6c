#include "toolkit/report_writer.hpp"

#include <algorithm>
#include <cassert>

#include "toolkit/build_settings.hpp"
#include "toolkit/fixed_point.hpp"

namespace toolkit {
namespace {

// Builds the records of one statement straight into the run's bytes.
class RecordWriter {
 public:
  explicit RecordWriter(OutputBuffer& out) : out_(out) {}

  void put(std::string_view characters) {
    if (characters.empty()) return;
    if (pending_blanks_ > 0) {
      const int blanks = pending_blanks_;
      pending_blanks_ = 0;
      put_blanks(blanks);
    }
    if (in_control_column_) {
      in_control_column_ = false;  // carriage control: consumed, not shown
      characters.remove_prefix(1);
    }
    out_.append(characters);
  }

  void put_blanks(int count) {
    static constexpr std::string_view blank_run = "                                ";
    for (; count > 0; count -= static_cast<int>(blank_run.size())) {
      put(blank_run.substr(0, std::min<std::size_t>(count, blank_run.size())));
    }
  }

  void hold_blanks(int count) { pending_blanks_ += count; }

  // Blanks still pending at the end of a record are dropped.
  void end_record() {
    out_.append("\r\n");
    pending_blanks_ = 0;
    in_control_column_ = true;
  }

 private:
  OutputBuffer& out_;
  int pending_blanks_ = 0;
  bool in_control_column_ = true;
};

void put_value(RecordWriter& writer, const Field& field, const Value& value) {
  switch (field.kind) {
    case FieldKind::text:
      assert(value.kind() == Value::Kind::text);
      writer.put(value.text());
      break;
    case FieldKind::text_width: {
      assert(value.kind() == Value::Kind::text);
      const std::string_view text = value.text();
      const auto width = static_cast<std::size_t>(field.width);
      if (width > text.size()) {
        writer.put_blanks(static_cast<int>(width - text.size()));
        writer.put(text);
      } else {
        writer.put(text.substr(0, width));
      }
      break;
    }
    case FieldKind::integer: {
      assert(value.kind() == Value::Kind::integer);
      char shown[max_field_width];
      render_integer(value.integer(), field.width, shown);
      writer.put({shown, static_cast<std::size_t>(field.width)});
      break;
    }
    case FieldKind::fixed: {
      assert(value.kind() == Value::Kind::real);
      char shown[max_field_width];
      render_fixed(value.real(), field.width, field.decimals, shown);
      writer.put({shown, static_cast<std::size_t>(field.width)});
      break;
    }
    default:
      break;
  }
}

}  // namespace

void detail::write_statement(Report& report, LineDefinition definition,
                             std::span<const Value> values) {
  RecordWriter writer(report.output_);
  const Value* next_value = values.data();

  auto walk = [&](const Field& field) {
    switch (field.kind) {
      case FieldKind::literal:
        writer.put(field.characters);
        break;
      case FieldKind::blanks:
        writer.hold_blanks(field.width);
        break;
      case FieldKind::line_break:
        writer.end_record();
        break;
      case FieldKind::group:
        break;
      default:
        put_value(writer, field, *next_value++);
        break;
    }
  };

  for (std::size_t i = 0; i < definition.size(); ++i) {
    const Field& field = definition[i];
    if (field.kind == FieldKind::group) {
      const auto inner = definition.subspan(i + 1, field.span);
      for (int pass = 0; pass < field.repeat; ++pass) {
        for (const Field& f : inner) walk(f);
      }
      i += field.span;
    } else {
      walk(field);
    }
  }
  writer.end_record();
}

namespace {
constexpr auto closing_notice = line(line_break(), blanks(3), text());
}  // namespace

void write_closing_notice(Report& report) {
  write_report<closing_notice>(report, closing_notice_text);
}

}  // namespace toolkit
