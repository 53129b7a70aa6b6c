#pragma once

#include <span>
#include <string_view>

#include "toolkit/run_result.hpp"

namespace talven {

// Counterbore: TALVEN diameter, TALVEN material diameter, or
// TALVEN material diameter flutes cutter. `words` holds the command word
// first, then the arguments.
toolkit::RunResult run_talven(std::span<const std::string_view> words);

}  // namespace talven
