#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/run_result.hpp"

namespace talven {

// Counterbore: TALVEN diameter, TALVEN material diameter, or
// TALVEN material diameter flutes cutter. The command word comes first,
// then the arguments.
toolkit::RunResult run_talven(const toolkit::CommandLine& command_line);

}  // namespace talven
