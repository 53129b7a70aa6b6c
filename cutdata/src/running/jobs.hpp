#pragma once

// One job of any registered program, run through its own three steps, with
// the figures, assumptions and warnings a script wants beside the report's
// bytes.

#include <span>
#include <string>
#include <string_view>

#include "running/job_outcome.hpp"
#include "running/machine.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/program_description.hpp"
#include "toolkit/word_readings.hpp"

namespace cutdata {

// A program cutdata can run: its description and the way to run a job.
struct RegisteredProgram {
  const ProgramDescription* description;
  // `ceiling`: the machine's when it holds this program, else no_ceiling.
  void (*run)(const toolkit::CommandLine& words, const Machine& machine, float ceiling,
              JobOutcome& outcome);
  // How the program reads `words` (the program's name first), without
  // running the job: which word is which argument.
  toolkit::WordReadings (*read)(const toolkit::CommandLine& words);
};

// Every program of the build, in the build's order (generated from its
// list of programs).
std::span<const RegisteredProgram> registered_programs();

// The program named, in any case; nullptr for none.
const RegisteredProgram* find_program(std::string_view typed);

// The names of the registered programs, "hudmel, talven, ..., ream", and
// with `last` before the last one.
std::string program_names(std::string_view last = ", ");

// Runs `words` (the program's name first) through the program on the
// machine. With the ceiling alone the bytes are exactly the program's; with
// a profile or the operator's speed, the program's report of the figures in
// use. `scope` says how much of the record to make.
void run_job(const RegisteredProgram& program, const toolkit::CommandLine& words,
             const Machine& machine, JobOutcome& outcome, RecordScope scope = RecordScope::whole);

}  // namespace cutdata
