#include "toolkit/report_writer.hpp"

#include <algorithm>
#include <cstdint>

#include "toolkit/build_settings.hpp"
#include "toolkit/fixed_point.hpp"
#include "toolkit/float_bits.hpp"

namespace toolkit {
namespace {

// The writer's rules at run time, for the loose steps after a text that
// may have been empty (toolkit/line_steps.hpp): blanks are held until
// something follows them, and the first character of a record is the
// control column, consumed and never shown.
class RecordWriter {
 public:
  RecordWriter(OutputBuffer& out, int pending_blanks, bool in_control_column)
      : out_(out), pending_blanks_(pending_blanks), in_control_column_(in_control_column) {}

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

  // Whether the next put loses its first byte to the carriage control.
  bool control_column_next() const { return in_control_column_ && pending_blanks_ == 0; }

  int pending_blanks() const { return pending_blanks_; }
  bool in_control_column() const { return in_control_column_; }

 private:
  OutputBuffer& out_;
  int pending_blanks_;
  bool in_control_column_;
};

}  // namespace

namespace {

// Where a number's field now ends the bytes, for the record of the run:
// a real by its bits, an integer that fits 32 bits by its value.
void note_fixed(Report& report, float value, int width, int decimals) {
  detail::StatementOutput::note_number(report, bits_of(value), width, decimals);
}

void note_integer(Report& report, long value, int width) {
  if (value < INT32_MIN || value > INT32_MAX) return;
  detail::StatementOutput::note_number(
      report, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), width, -1);
}

// A field rendered straight into the bytes when it is whole and fits, else
// rendered aside and appended, less the first character the control
// column takes.
template <class Render>
void put_field(Report& report, int width, bool drop_first, Render render) {
  OutputBuffer& out = detail::StatementOutput::bytes(report);
  const auto size = static_cast<std::size_t>(width);
  if (!drop_first) {
    if (char* at = out.room(size)) {
      render(at);
      out.commit(size);
      return;
    }
  }
  char shown[max_field_width];
  render(shown);
  const std::size_t dropped = drop_first ? 1 : 0;
  out.append({shown + dropped, size - dropped});
}

RecordWriter loose_writer(Report& report, const detail::LooseState& loose) {
  return RecordWriter(detail::StatementOutput::bytes(report), loose.pending, loose.control);
}

void keep_state(const RecordWriter& writer, detail::LooseState& loose) {
  loose.pending = writer.pending_blanks();
  loose.control = writer.in_control_column();
}

}  // namespace

void detail::put_fixed(Report& report, float value, int width, int decimals, bool drop_first) {
  put_field(report, width, drop_first,
            [&](char* at) { render_fixed(value, width, decimals, at); });
  if (!drop_first) note_fixed(report, value, width, decimals);
}

void detail::put_integer(Report& report, long value, int width, bool drop_first) {
  put_field(report, width, drop_first, [&](char* at) { render_integer(value, width, at); });
  if (!drop_first) note_integer(report, value, width);
}

void detail::put_text_width(Report& report, std::string_view text, int width, bool drop_first) {
  OutputBuffer& out = StatementOutput::bytes(report);
  const auto size = static_cast<std::size_t>(width);
  if (size > text.size()) {
    static constexpr std::string_view blank_run = "                                ";
    std::size_t blanks = size - text.size();
    if (drop_first) --blanks;
    for (; blanks > 0; blanks -= std::min(blanks, blank_run.size())) {
      out.append(blank_run.substr(0, std::min(blanks, blank_run.size())));
    }
    out.append(text);
  } else {
    const std::size_t dropped = drop_first ? 1 : 0;
    out.append({text.data() + dropped, size - dropped});
  }
}

void detail::put_text(Report& report, LooseState& loose, std::string_view text,
                      std::string_view blanks, bool drop_first, int pending, bool control) {
  if (text.empty()) {
    loose.pending = pending;
    loose.control = control;
    return;
  }
  loose.pending = 0;
  loose.control = false;
  OutputBuffer& out = StatementOutput::bytes(report);
  out.append(blanks);
  if (drop_first) text.remove_prefix(1);
  out.append(text);
}

void detail::put_loose(Report& report, LooseState& loose, std::string_view characters) {
  RecordWriter writer = loose_writer(report, loose);
  writer.put(characters);
  keep_state(writer, loose);
}

void detail::put_loose_fixed(Report& report, LooseState& loose, float value, int width,
                             int decimals) {
  RecordWriter writer = loose_writer(report, loose);
  const bool whole = !writer.control_column_next();
  char shown[max_field_width];
  render_fixed(value, width, decimals, shown);
  writer.put({shown, static_cast<std::size_t>(width)});
  keep_state(writer, loose);
  if (whole) note_fixed(report, value, width, decimals);
}

void detail::put_loose_integer(Report& report, LooseState& loose, long value, int width) {
  RecordWriter writer = loose_writer(report, loose);
  const bool whole = !writer.control_column_next();
  char shown[max_field_width];
  render_integer(value, width, shown);
  writer.put({shown, static_cast<std::size_t>(width)});
  keep_state(writer, loose);
  if (whole) note_integer(report, value, width);
}

void detail::put_loose_text_width(Report& report, LooseState& loose, std::string_view text,
                                  int width) {
  RecordWriter writer = loose_writer(report, loose);
  const auto size = static_cast<std::size_t>(width);
  if (size > text.size()) {
    writer.put_blanks(static_cast<int>(size - text.size()));
    writer.put(text);
  } else {
    writer.put(text.substr(0, size));
  }
  keep_state(writer, loose);
}

namespace {
// The notice is set when the programs are built, so it is part of the
// line's constant characters.
constexpr auto closing_notice = line(line_break(), blanks(3), literal(closing_notice_text));
}  // namespace

void write_closing_notice(Report& report) { write_report<closing_notice>(report); }

}  // namespace toolkit
