#pragma once

#include <span>
#include <string_view>

#include "toolkit/run_result.hpp"

namespace vorax {

// Countersink: VORAX [material] diameter [included angle] [tip radius].
// `words` holds the command word first, then the arguments.
toolkit::RunResult run_vorax(std::span<const std::string_view> words);

}  // namespace vorax
