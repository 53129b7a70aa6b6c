#pragma once

// What a machine made of a job, in each format: the fields a record gains
// when a profile or the operator's speed is in force, and the one line the
// text format adds to the program's report when they changed its figures.
// (A JSON record's fields are written inline, in machine_json.hpp.)

#include <string>
#include <string_view>

#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

// The codes of what limited the job, the speed's first.
template <class Append>
constexpr void for_each_limit(SpeedLimit limit, bool feed_held, Append append) {
  if (limit != SpeedLimit::none) append(limit_code(limit));
  if (feed_held) append(std::string_view("feed_limit"));
}

// The same fields, in the same order, for a writer that takes a record's
// fields one by one (record_fields.hpp); the machine's name as the JSON
// value the record writes (json_value: a string or null).
template <class Fields>
void machine_fields(Fields& fields, const JobOutcome& outcome) {
  const MachineOutcome& noted = outcome.machine;
  fields.json_value("machine", noted.machine_json);
  const auto number = [&fields](std::string_view key, const FigureValue& value) {
    if (value.shown) {
      fields.number(key, value.view());
    } else {
      fields.null(key);
    }
  };
  if (!noted.has_speed) {  // then nothing limited it either
    fields.null("speed_asked");
    fields.null("speed_used");
    fields.begin_list("limited_by");
    fields.end_list();
    fields.null("surface_speed_reached");
    fields.null("feed_worked_out");
    return;
  }
  const JobOutcome::MachineDigits& digits = outcome.machine_digits;
  number("speed_asked", digits.asked);
  number("speed_used", outcome.figures[noted.rpm_figure]);
  fields.begin_list("limited_by");
  for_each_limit(noted.limit, noted.feed_held,
                 [&fields](std::string_view code) { fields.text({}, code); });
  fields.end_list();
  number("surface_speed_reached", digits.surface_speed_reached);
  number("feed_worked_out", digits.feed_worked_out);
}

// The same as CSV columns, each after a comma.
void append_machine_csv_header(RecordBuffer& out);
void append_machine_csv(RecordBuffer& out, const JobOutcome& outcome);

// After the program's report: a line saying what limited its figures, when
// anything did, and the machine's own closing notice, when it has one.
void append_machine_lines(RecordBuffer& out, const JobOutcome& outcome, const Machine& machine);

}  // namespace cutdata
