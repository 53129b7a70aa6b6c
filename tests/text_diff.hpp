#pragma once

// A unified diff of two texts, line by line, for a failing comparison of
// reports: only the lines that differ, with three lines around them, and
// every byte visible. A line ending shows as its bytes: CR as \r, LF as $
// (a line with no $ has no LF), so a lost CR or a trailing blank shows.

#include <string>
#include <string_view>

namespace text_diff {

// "--- expected_label", "+++ actual_label", then @@ hunks; empty when the
// texts are equal.
std::string unified_diff(std::string_view expected, std::string_view actual,
                         std::string_view expected_label = "expected",
                         std::string_view actual_label = "actual");

// One line as the diff shows it: \r, $ for LF, \t, \xNN for other
// control bytes and bytes above 0x7e, a backslash as \\.
std::string visible(std::string_view line);

}  // namespace text_diff
