#pragma once

// What a machine made of a job, in each format: the fields a record gains
// when a profile or the operator's speed is in force, and the one line the
// text format adds to the program's report when they changed its figures.

#include <string>

#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

// ,"machine":...,"speed_asked":...,"speed_used":...,"limited_by":[...],
// "surface_speed_reached":...,"feed_worked_out":...
void append_machine_json(RecordBuffer& out, const JobOutcome& outcome);

// The same as CSV columns, each after a comma.
void append_machine_csv_header(RecordBuffer& out);
void append_machine_csv(RecordBuffer& out, const JobOutcome& outcome);

// After the program's report: a line saying what limited its figures, when
// anything did, and the machine's own closing notice, when it has one.
void append_machine_lines(RecordBuffer& out, const JobOutcome& outcome, const Machine& machine);

}  // namespace cutdata
