#include "toolkit/report_writer.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "toolkit/build_settings.hpp"
#include "toolkit/fixed_point.hpp"
#include "toolkit/float_bits.hpp"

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

  // Whether the next put loses its first byte to the carriage control.
  bool control_column_next() const { return in_control_column_ && pending_blanks_ == 0; }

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

  // Where a number's field now ends the bytes, for the record of the run.
  auto note_number = [&report](const Field& field, const Value& value) {
    std::uint32_t key;
    int decimals;
    if (field.kind == FieldKind::fixed) {
      key = bits_of(value.real());
      decimals = field.decimals;
    } else if (field.kind == FieldKind::integer && value.integer() >= INT32_MIN &&
               value.integer() <= INT32_MAX) {
      key = static_cast<std::uint32_t>(static_cast<std::int32_t>(value.integer()));
      decimals = -1;
    } else {
      return;
    }
    const std::size_t end = report.output_.view().size();
    if (report.output_.overflowed() || report.numbers_count_ == Report::numbers_kept ||
        end > UINT16_MAX || field.width > UINT8_MAX || decimals > INT8_MAX) {
      return;
    }
    report.numbers_[report.numbers_count_++] = {
        key, static_cast<std::uint16_t>(end - static_cast<std::size_t>(field.width)),
        static_cast<std::uint8_t>(field.width), static_cast<std::int8_t>(decimals)};
  };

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
      default: {
        const bool whole = !writer.control_column_next();
        put_value(writer, field, *next_value);
        if (whole) note_number(field, *next_value);
        ++next_value;
        break;
      }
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
