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

// The highest tool number --first-tool takes and a table counts to.
inline constexpr int highest_tool_number = 99999;

// The tool numbers of a run's jobs. Every job takes the next number,
// whether it gets a line or not: a job refused leaves its pocket empty
// rather than move the tools after it onto other numbers than the batch
// gave them.
class ToolNumbers {
 public:
  explicit ToolNumbers(int first_tool) : next_tool_(first_tool) {}
  int take_number() { return next_tool_++; }

 private:
  int next_tool_;
};

// How a format of tools writes a usable job (a tool table's line, a
// library's tool) as tool number `tool`, or says why it writes none (the
// job is then refused). `words`: the program's name, then the words as
// typed; `millimetres`: the jobs are in mm.
using ToolEntryWriter = std::optional<std::string> (*)(RecordBuffer& out, int tool,
                                                       const JobOutcome& outcome,
                                                       const std::vector<std::string_view>& words,
                                                       bool millimetres);

// The job's line of a LinuxCNC tool table: D in mm and the feed in
// mm/min when in millimetres.
std::optional<std::string> append_tool_table_line(RecordBuffer& out, int tool,
                                                  const JobOutcome& outcome,
                                                  const std::vector<std::string_view>& words,
                                                  bool millimetres);

}  // namespace cutdata
