#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

enum class Format { text, json, csv, gcode, tbl, fctb, fusion };

// One job as a line of JSON (JSON Lines): the layout's version, the
// program, its words, status and exact report, then its figures with the
// report's own digits.
void append_json(RecordBuffer& out, const JobOutcome& outcome,
                 const std::vector<std::string_view>& words);

// The header row, then one row per job: RFC 4180, CRLF line ends.
// With a machine in force, the machine's columns too (machine_record.hpp).
void append_csv_header(RecordBuffer& out, bool machine_in_force);
void append_csv(RecordBuffer& out, const JobOutcome& outcome,
                const std::vector<std::string_view>& words);

}  // namespace cutdata
