#pragma once

#include <string>

#include "running/jobs.hpp"

namespace cutdata {

// A warning for each word the program read as something other than what
// was typed: a number that its first four characters change (1.125,
// 0.375, 3/8, 60(ANG), 1e3), a flute count of more than one digit, a code
// the program does not know or would take for another. Its text names the
// word, what it is read as and how to write it. Every job gets them, so
// that a script without --strict sees what --strict refuses.
void note_misread_words(JobOutcome& outcome, const toolkit::CommandLine& words);

}  // namespace cutdata
