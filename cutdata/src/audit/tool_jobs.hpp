#pragma once

// The job of each tool, from --tools: a LinuxCNC tool table cutdata wrote
// (T<n> P<p> D<d> ;PROGRAM WORDS = <rpm> rpm <feed> ipm, the job being the
// comment before " = ") or plain lines T<n> PROGRAM WORDS.... Each job is
// run as `cutdata PROGRAM WORDS` is, under the run's machine and units: its
// figures are the record's, never the table's (which another machine's
// options may have written).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "running/job_outcome.hpp"
#include "running/jobs.hpp"
#include "running/machine.hpp"
#include "running/units.hpp"
#include "running/verdict.hpp"

namespace cutdata {

struct ToolJob {
  int tool = 0;
  int line = 0;                                // of the tools file
  const RegisteredProgram* program = nullptr;  // nullptr: the tool has no job
  std::vector<std::string> typed;              // the program's name, then the words
  std::vector<std::string_view> words;         // the same
  std::string job;                             // "ream AL .5 HSS", as the records name it
  MetricJob metric;
  JobOutcome outcome;
  bool usable = false;
  std::string not_usable;               // the record's flagging warnings, when not usable
  double rpm = 0.0;                     // the record's speed
  double feed = 0.0;                    // and feed, in the jobs' units (ipm or mm/min)
  std::string rpm_digits, feed_digits;  // as its report spells them
};

class ToolJobs {
 public:
  // `strict`: a job --strict refuses is refused here too.
  ToolJobs(const Machine& machine, const RunSettings& settings, bool strict)
      : machine_(machine), settings_(settings), strict_(strict) {}

  // Reads one line of the tools file; gives why it is refused, or "".
  std::string read_line(std::string_view text, int line);

  // The tool's entry, or nullptr when the file names no such tool.
  const ToolJob* find(int tool) const;

 private:
  std::string run(ToolJob& job);

  const Machine& machine_;
  RunSettings settings_;
  bool strict_;
  std::vector<std::unique_ptr<ToolJob>> tools_;
};

}  // namespace cutdata
