#pragma once

#include <span>
#include <string_view>

#include "toolkit/run_result.hpp"

namespace ream {

// Reamer: REAM [material] diameter [tool]. `words` holds the command word
// first, then the arguments.
toolkit::RunResult run_ream(std::span<const std::string_view> words);

}  // namespace ream
