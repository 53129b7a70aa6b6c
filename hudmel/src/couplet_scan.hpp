#pragma once

#include "toolkit/command_line.hpp"

namespace hudmel {

// Where the scan found each quantity's value: a word number, 0 being the
// command word itself (a keyword typed first points there).
struct CoupletScan {
  int diameter_word = 1;  // the DIA keyword may be left out for the first word
  int teeth_word = 0;
  int surface_speed_word = 0;
  int chip_load_word = 0;
  bool diameter_found = false;  // never required: only tells what was assumed
  bool teeth_found = false;
  bool surface_speed_found = false;
  bool chip_load_found = false;
  // Keywords of a quantity already given by an earlier word: the last wins,
  // which the report does not show.
  int repeated = 0;

  bool complete() const { return teeth_found && surface_speed_found && chip_load_found; }
};

// Capital letters for a to z; every other byte unchanged.
void upper_case_field(toolkit::ArgumentField<4>& field);

// Marks, for every keyword word, the word before it as that quantity's
// value; a later keyword of the same quantity wins.
CoupletScan scan_couplets(const toolkit::CommandLine& command_line);

}  // namespace hudmel
