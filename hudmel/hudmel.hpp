#pragma once

#include <span>
#include <string_view>

#include "toolkit/run_result.hpp"

namespace hudmel {

// General speed and feed: HUDMEL n DIA n TEETH n SFM n IPT, couplets in any
// order, keywords in any case and several synonyms. `words` holds the
// command word first, then the arguments.
toolkit::RunResult run_hudmel(std::span<const std::string_view> words);

}  // namespace hudmel
