#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/run_result.hpp"

namespace pimsot {

// Center drill: PIMSOT diameter, or PIMSOT material diameter.
// The command word comes first, then the arguments.
toolkit::RunResult run_pimsot(const toolkit::CommandLine& command_line);

}  // namespace pimsot
