#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cutdata/io.hpp"
#include "toolkit/command_line.hpp"

namespace cutdata {

//   cutdata [OPTIONS] PROGRAM WORD...
//   cutdata [OPTIONS] --batch FILE
// The five programs' calculations for scripts: their exact text, JSON Lines
// or CSV, a spindle ceiling chosen at run time, many jobs at once, and a
// strict reading that refuses a word the program would read otherwise.
// Gives the exit status.
int run_cutdata(const toolkit::CommandLine& command_line, Io& io);

//   PROGRAM WORD...
// One of the programs exactly as built, for a front end that stands in for
// it (cli.mjs): its bytes with the build's ceiling, nothing taken from the
// environment, and its own exit status (3 when the output refused the
// bytes) rather than cutdata's verdict.
int run_as_program(const toolkit::CommandLine& command_line, Io& io);

// The standard output, error, environment and files of the process.
Io& process_io();

}  // namespace cutdata
