#pragma once

#include <string>

#include "jobs.hpp"

namespace cutdata {

// Why a program would read one of the job's words as something other than
// what was typed: a number that its first four characters change (1.125,
// 0.375, 3/8, 60(ANG), 1e3), a flute count of more than one digit, a code
// the program does not know or would take for another. The text names the
// word, what it would be read as and how to write it; empty when every
// word reads as typed.
std::string strict_refusal(const JobOutcome& outcome, const toolkit::CommandLine& words);

}  // namespace cutdata
