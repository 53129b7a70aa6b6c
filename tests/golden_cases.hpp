#pragma once

// Whole-report cases kept as plain text, one file per program. A file reads
// as a terminal session:
//
//   # what the case shows (comments and blank lines between cases are free)
//   % held to 3000 rpm
//   $ talven .25
//   <the report, line by line, every line ending in CR LF when written>
//   exit 0
//
// "$" starts a case: the command words as a shell takes them, single
// quotes keeping a word whole. The report follows verbatim, trailing
// blanks included, up to the "exit N" line with the exit status. A
// "% held to N rpm" line marks a case whose figures show the spindle speed
// held to a ceiling of N: it runs only against a build with that ceiling.
// The default closing notice stands for the one the build was made with.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace golden {

struct GoldenCase {
  std::string where;               // file:line of the "$" line
  std::string behaviour;           // the comment just above, if any
  std::vector<std::string> words;  // the program name first
  std::string report;              // as written: CR LF line ends
  int status = 0;
  std::optional<float> held_to;    // rpm ceiling the figures depend on
  std::size_t command_line = 0;    // line numbers in the file, from 1: the "$" line
  std::size_t exit_line = 0;       // and the "exit N" line
};

// Every case of one file; a malformed file throws std::runtime_error
// naming the line.
std::vector<GoldenCase> read_golden_file(const std::string& path);

// Whether the case holds for a build with this spindle-speed ceiling.
bool runs_with_ceiling(const GoldenCase& golden_case, float ceiling);

// The report as a build with this closing notice writes it.
std::string expected_report(const GoldenCase& golden_case, std::string_view closing_notice);

// The lines that record a report and its exit status in a file: the
// report's lines without their CR LF, then "exit N", each ending in LF.
// This build's closing notice is written as the default one. Nothing when
// the report cannot be recorded so (a line end other than CR LF, a report
// line that would read as "exit N").
std::optional<std::string> recorded_lines(std::string_view report, int status,
                                          std::string_view closing_notice);

// A golden file's text with the report and exit lines of some of its cases
// replaced by newly recorded lines; every other byte stays as it was.
struct Rerecording {
  const GoldenCase* golden_case;
  std::string lines;  // from recorded_lines
};
std::string rerecorded(std::string_view file_text, std::vector<Rerecording> changes);

// The words of a "$" line: blanks separate, 'single quotes' keep blanks
// and everything else, a backslash outside quotes takes the next byte.
std::vector<std::string> split_command(std::string_view command);

}  // namespace golden
