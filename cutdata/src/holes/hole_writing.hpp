#pragma once

// A hole's plan with its steps' outcomes as a record: JSON (the hole with
// its chosen sizes and `steps`, a program's step carrying that program's
// JSON record byte for byte), text (a readable recipe with each program's
// own report) and CSV (a row per step, the program's columns after the
// hole's).

#include <string>
#include <string_view>
#include <vector>

#include "holes/hole_plan.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

// What the front end's run of a program's step gave, in the run's format.
struct StepOutcome {
  std::string output;  // the bytes `cutdata PROGRAM WORDS` writes (a CSV row without its header)
  std::vector<std::string> errors;  // its lines for standard error
  int status = 0;
};

struct HoleRecord {
  const HoleRequest* request;
  const HolePlan* plan;
  const std::vector<StepOutcome>* outcomes;  // one per step; empty for a step without a program
  int line = 0;        // a batch's, 0 on the command line
  int status = 0;      // the hole's: the highest of its steps'
  bool usable = true;  // every step's figures usable
};

// The hole's status and whether it is usable, from its steps.
void settle_hole(HoleRecord& record);

void append_hole_json(RecordBuffer& out, const HoleRecord& record);
void append_hole_text(RecordBuffer& out, const HoleRecord& record);
// The hole's columns, then the programs' (their header as `cutdata
// --format csv` writes it, without its line end).
void append_hole_csv_header(RecordBuffer& out, std::string_view program_header);
void append_hole_csv(RecordBuffer& out, const HoleRecord& record, std::string_view program_header);

}  // namespace cutdata
