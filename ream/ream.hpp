#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/run_result.hpp"

namespace ream {

// Reamer: REAM [material] diameter [tool]. The command word comes first,
// then the arguments.
toolkit::RunResult run_ream(const toolkit::CommandLine& command_line);

}  // namespace ream
