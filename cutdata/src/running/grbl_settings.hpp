#pragma once

// A grbl controller's settings, as its $$ prints them, read as a machine
// profile in millimetres: $30 and $31 the spindle's fastest and slowest
// speed (a $31 of 0 is no floor), $112 the Z axis's fastest rate in
// mm/min as the feed limit, which a hole is fed along. The other settings
// a dump holds ($110 and $111, X and Y's rates, and the rest) are read as
// settings and left: a hole never feeds along X or Y.
//
//   $30=10000
//   $31=1000.000
//   $112=500.000 (z max rate, mm/min)
//   ok

#include <string_view>
#include <variant>

#include "cutdata/machine_profile.hpp"

namespace cutdata {

// The name a profile read from grbl's settings goes by in the records.
inline constexpr std::string_view grbl_profile_name = "grbl settings";

// The profile the dump gives, or why it gives none: a line that is no
// setting, a setting given twice or missing, a value the profile refuses,
// each named with its line ("line 3: ...").
std::variant<MachineProfile, ProfileRefusal> read_grbl_settings(std::string_view dump);

}  // namespace cutdata
