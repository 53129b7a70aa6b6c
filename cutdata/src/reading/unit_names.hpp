#pragma once

// The two units a job's lengths come in, as --units, --program-units and a
// machine profile's "units" name them.

#include <optional>
#include <string_view>

namespace cutdata {

enum class Units { inches, millimetres };

// "in" or "mm", in any case (as the format's names); nullopt for anything else.
std::optional<Units> read_units(std::string_view typed);

}  // namespace cutdata
