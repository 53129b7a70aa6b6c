#pragma once

// The fields of a job's record, in their order: the one layout that the
// JSON records are written from and that the Python module builds its
// dicts from, so that both hold the same keys in the same order with the
// same values. `Fields` takes each piece as it comes:
//
//   integer(key, n)       a count              text(key, bytes)  a string
//   number(key, digits)   a JSON number        bytes(key, bytes) the report
//   flag(key, b)          true or false        null(key)
//   begin_object(key) ... end_object()         begin_list(key) ... end_list()
//   machine(outcome)      the machine's fields, when a machine is in force
//   end_record()
//
// A key is empty for an item of a list.

#include <string_view>
#include <vector>

#include "running/job_outcome.hpp"

namespace cutdata {

// The version of the record's layout (cutdata/schema/record.schema.json):
// it stays while fields are only added, and rises when a field is removed
// or changes its type or meaning.
inline constexpr int record_schema_version = 1;

// The chip load is per tooth or per revolution, as the program has it: its
// unit goes beside it.
inline bool carries_its_unit(const toolkit::FigureDescription& figure) {
  return figure.meaning == toolkit::FigureMeaning::chip_load;
}

// `words`: the program's name first, as the job was run.
template <class Fields>
void record_fields(Fields& fields, const JobOutcome& outcome,
                   const std::vector<std::string_view>& words) {
  fields.integer("schema_version", record_schema_version);
  fields.text("program", outcome.program->name);
  fields.begin_list("words");
  for (std::size_t i = 1; i < words.size(); ++i) fields.text({}, words[i]);
  fields.end_list();
  fields.integer("status", outcome.status);
  fields.flag("usable", outcome.usable());
  fields.bytes("report", outcome.report.bytes());
  const auto described = outcome.program->figures;
  for (std::size_t i = 0; i < described.size(); ++i) {
    const FigureValue& figure = outcome.figures[i];
    if (!figure.shown) {
      fields.null(described[i].name);
    } else if (described[i].is_text) {
      fields.text(described[i].name, figure.view());
    } else {
      fields.number(described[i].name, figure.view());
    }
    if (carries_its_unit(described[i])) fields.lower_case_text("chip_load_unit", described[i].unit);
  }
  fields.flag("held_to_ceiling", outcome.held_to_ceiling);
  if (outcome.max_rpm_text.empty()) {
    fields.null("max_rpm");
  } else {
    fields.number("max_rpm", outcome.max_rpm_text);
  }
  if (outcome.machine.in_force) fields.machine(outcome);
  fields.begin_object("assumed");
  for (int i = 0; i < outcome.assumed_count; ++i) {
    const Assumption& assumption = outcome.assumed[i];
    if (assumption.is_number) {
      fields.number(assumption.what, assumption.value());
    } else {
      fields.text(assumption.what, assumption.value());
    }
  }
  fields.end_object();
  fields.begin_list("warnings");
  for (int i = 0; i < outcome.warning_count; ++i) fields.warning(outcome.warnings[i]);
  fields.end_list();
  // The batch line the record answers, so that a script pairs them.
  if (outcome.line > 0) {
    fields.integer("line", outcome.line);
  } else {
    fields.null("line");
  }
  fields.end_record();
}

// A warning's own fields, for a writer that takes them one by one.
template <class Fields>
void warning_fields(Fields& fields, const Warning& warning) {
  fields.begin_object({});
  fields.text("code", warning.code);
  fields.text("text", warning.text);
  fields.flag("flags", warning.flags);
  fields.end_object();
}

}  // namespace cutdata
