#pragma once

#include <span>
#include <string_view>

#include "toolkit/run_result.hpp"

namespace pimsot {

// Center drill: PIMSOT diameter, or PIMSOT material diameter. `words` holds
// the command word first, then the arguments.
toolkit::RunResult run_pimsot(std::span<const std::string_view> words);

}  // namespace pimsot
