#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/run_result.hpp"

namespace hudmel {

// General speed and feed: HUDMEL n DIA n TEETH n SFM n IPT, couplets in any
// order, keywords in any case and several synonyms.
// The command word comes first, then the arguments.
toolkit::RunResult run_hudmel(const toolkit::CommandLine& command_line);

}  // namespace hudmel
