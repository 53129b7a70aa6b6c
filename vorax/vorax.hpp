#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/run_result.hpp"

namespace vorax {

// Countersink: VORAX [material] diameter [included angle] [tip radius].
// The command word comes first, then the arguments.
toolkit::RunResult run_vorax(const toolkit::CommandLine& command_line);

}  // namespace vorax
