#pragma once

// A LinuxCNC tool table, a line per usable job:
//
//   T1 P1 D0.500 ;ream FE .5 COB = 458.37 rpm 2.75 ipm
//
// the tool and pocket number, the diameter the interpreter gives as #5410
// after the tool change, and a comment naming the job (the program and its
// words as typed) and its figures, which o<cutdata_tool> and the audit read
// back. The job is all the comment holds before " = ".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

// The longest tool line LinuxCNC reads whole: it reads the table in pieces
// of this many bytes, and the rest of a longer line as a line of its own
// (tests/tool_table_test.py finds it so through rs274 -t).
inline constexpr std::size_t longest_tool_line = 255;

// The highest tool number --tool takes and a table counts to.
inline constexpr int highest_tool_number = 99999;

class ToolTable {
 public:
  explicit ToolTable(int first_tool) : next_tool_(first_tool) {}

  // Every job takes the next number, whether it gets a line or not: a job
  // refused leaves its pocket empty rather than move the tools after it
  // onto other numbers than the batch gave them.
  int take_number() { return next_tool_++; }

  // The usable job's line under tool `tool`, or why it gets none (the job
  // is then refused). `words`: the program's name, then the words as typed;
  // `millimetres`: a table in mm (D in mm, the feed in mm/min).
  std::optional<std::string> job(RecordBuffer& out, int tool, const JobOutcome& outcome,
                                 const std::vector<std::string_view>& words, bool millimetres);

 private:
  int next_tool_;
};

}  // namespace cutdata
