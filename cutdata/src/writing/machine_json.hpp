#pragma once

// A machine's fields of a JSON record, inline in the record's writer
// (formats.cpp), which every job of a batch on a machine goes through.

#include <array>
#include <cstring>
#include <string_view>

#include "running/jobs.hpp"
#include "toolkit/hot_inline.hpp"
#include "writing/machine_record.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {
namespace machine_json {

// ,"limited_by":[...],"surface_speed_reached": for every speed limit, with
// and without the feed's, made while compiling: the middle of a record on
// a machine in one copy of a known size.
struct LimitsText {
  static constexpr std::size_t room = 80;
  char text[room];
  std::size_t size;
};
inline constexpr auto limits_texts = [] {
  constexpr int limits = static_cast<int>(SpeedLimit::operator_speed) + 1;
  std::array<std::array<LimitsText, 2>, limits> all{};
  for (int limit = 0; limit < limits; ++limit) {
    for (const bool feed_held : {false, true}) {
      LimitsText& out = all[limit][feed_held];
      const auto add = [&out](std::string_view piece) {
        for (const char c : piece) out.text[out.size++] = c;
      };
      add(",\"limited_by\":[");
      bool first = true;
      for_each_limit(static_cast<SpeedLimit>(limit), feed_held, [&](std::string_view code) {
        if (!first) add(",");
        first = false;
        add("\"");
        add(code);
        add("\"");
      });
      add("],\"surface_speed_reached\":");
    }
  }
  return all;
}();

// Straight into the records' room: these fields follow every record of a
// batch on a machine.
class FieldWriter {
 public:
  explicit FieldWriter(RecordBuffer& out) : out_(out), at_(out.room(longest)) {}
  ~FieldWriter() { out_.commit(at_); }
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  template <std::size_t n>
  void literal(const char (&text)[n]) {
    put(text, n - 1);
  }
  void put(std::string_view text) { put(text.data(), text.size()); }
  void limits(const LimitsText& text) {
    std::memcpy(at_, text.text, LimitsText::room);  // the whole of it: the room has it
    at_ += text.size;
  }
  void number(const FigureValue& value) {
    if (value.shown) {
      // The whole digits field in one copy of a known size (the room has
      // it), not a copy call for a few bytes; only its digits are kept.
      std::memcpy(at_, value.text, sizeof value.text);
      at_ += value.length;
    } else {
      literal("null");
    }
  }

 private:
  void put(const char* text, std::size_t n) {
    copy_short(at_, text, n);  // a code or a name: a few bytes, no call
    at_ += n;
  }
  // The most the fields take: the name with every character escaped, every
  // figure at its widest, and the last figure's whole field copied.
  static constexpr std::size_t longest =
      6 * longest_machine_name + 256 + LimitsText::room + sizeof(FigureValue::text);
  RecordBuffer& out_;
  char* at_;
};

}  // namespace machine_json

// ,"machine":...,"speed_asked":...,"speed_used":...,"limited_by":[...],
// "surface_speed_reached":...,"feed_worked_out":...
TOOLKIT_HOT_INLINE inline void append_machine_json(RecordBuffer& out, const JobOutcome& outcome) {
  using namespace machine_json;
  const MachineOutcome& noted = outcome.machine;
  FieldWriter fields(out);
  fields.literal(",\"machine\":");
  fields.put(noted.machine_json);
  if (!noted.has_speed) {  // then nothing limited it either
    fields.literal(",\"speed_asked\":null,\"speed_used\":null,\"limited_by\":[],"
                   "\"surface_speed_reached\":null,\"feed_worked_out\":null");
    return;
  }
  const JobOutcome::MachineDigits& digits = outcome.machine_digits;
  fields.literal(",\"speed_asked\":");
  fields.number(digits.asked);
  fields.literal(",\"speed_used\":");
  fields.number(outcome.figures[noted.rpm_figure]);
  fields.limits(limits_texts[static_cast<int>(noted.limit)][noted.feed_held]);
  fields.number(digits.surface_speed_reached);
  fields.literal(",\"feed_worked_out\":");
  fields.number(digits.feed_worked_out);
}

}  // namespace cutdata
