#pragma once

// cutdata's formats, each declared once with every piece it writes: --format
// reads its name here, and a run writes each kind of thing (a header, a
// job's record, a refused line, a strict refusal, the metric and machine
// fields) through its row, so a format that lacks a piece does not build.

#include <array>
#include <string_view>
#include <vector>

#include "writing/formats.hpp"
#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"
#include "writing/tool_table.hpp"
#include "running/units.hpp"

namespace cutdata {

// How a format carries a run's jobs.
enum class FormatKind {
  report,   // the program's own bytes; refusals and flags on standard error
  records,  // a record for every job, refused ones too
  gcode,    // a block per job; a refusal as a comment and on standard error
  tool_table,  // a line per usable job, a tool of a table or a library;
               // refusals and flags on standard error
};

// The pieces of a format of records.
struct RecordPieces {
  // Before the first record, with the machine's columns when one is in force.
  void (*header)(RecordBuffer& out, bool machine_in_force);
  // Added at the header's end in millimetres; nullptr when the records
  // name their metric fields themselves.
  void (*metric_header)(RecordBuffer& out);
  void (*record)(RecordBuffer& out, const JobOutcome& outcome,
                 const std::vector<std::string_view>& words);
  // A millimetre job's fields, put before the record's `closing`.
  void (*metric_fields)(RecordBuffer& out, const JobOutcome& outcome, const MetricJob& job);
  std::string_view closing;  // the bytes every record and the header end with
};

// What a format of tools writes around its tools: a library is one
// object, its tools a list.
struct ToolLibraryPieces {
  std::string_view opening;  // before the first tool
  std::string_view between;  // between two tools
  std::string_view closing;  // after the last
};

struct FormatDescription {
  Format format;
  std::string_view name;  // as --format takes it, in any case
  FormatKind kind;
  RecordPieces records;   // all nullptr unless kind is records
  ToolEntryWriter tool_entry;  // nullptr unless kind is tool_table
  ToolLibraryPieces library;   // all empty for a table, a line a tool
};

void no_header(RecordBuffer& out, bool machine_in_force);

extern const std::array<FormatDescription, 7> format_table;

// The format --format names (in any case), or nullptr.
const FormatDescription* find_format(std::string_view name);
const FormatDescription& format_description(Format format);

}  // namespace cutdata
