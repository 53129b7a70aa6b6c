#pragma once

// One job of any of the five programs, run through its own three steps,
// with the figures, assumptions and warnings a script wants beside the
// report's bytes.

#include <array>
#include <string_view>

#include "toolkit/command_line.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/word_readings.hpp"

namespace cutdata {

struct ProgramInfo {
  std::string_view name;  // lower case, as installed
  bool has_ceiling;
};

// The program named, in any case; nullptr for none.
const ProgramInfo* find_program(std::string_view typed);

// The figures a report can show, in the order JSON and CSV give them.
enum class FigureKey {
  rpm, ipm, sfm, chip_load, diameter, flutes, center_drill, depth, feed_depth,
  included_angle, tip_radius,
};
inline constexpr int figure_count = 11;
inline constexpr std::array<std::string_view, figure_count> figure_names{
    "rpm", "ipm", "sfm", "chip_load", "diameter", "flutes", "center_drill", "depth",
    "feed_depth", "included_angle", "tip_radius"};

struct FigureValue {
  bool applies = false;    // the program has this figure
  bool shown = false;      // the report shows it (not asterisks, not missing)
  bool is_text = false;    // a name (the center drill), not a number
  char text[24] = {};      // the report's own digits, as a JSON number
  int length = 0;

  std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
};

struct Assumption {
  std::string_view what;  // "material", "cutter", "tool", "flutes", ...
  char text[8];           // the value as the report prints it, held here:
  int length;             // the job it came from is gone by the time it is written
  bool is_number;

  std::string_view value() const { return {text, static_cast<std::size_t>(length)}; }
};

struct Warning {
  std::string_view code;
  std::string_view text;
};

struct JobOutcome {
  const ProgramInfo* program = nullptr;
  toolkit::Report report;  // the program's bytes
  int status = 0;           // the program's exit status
  std::array<FigureValue, figure_count> figures{};
  std::string_view chip_load_unit;  // "ipt" or "ipr"
  bool held_to_ceiling = false;
  float max_rpm = 0.0f;  // the ceiling used, for the programs that have one
  std::array<Assumption, 5> assumed{};
  int assumed_count = 0;
  std::array<Warning, 3> warnings{};
  int warning_count = 0;
  toolkit::WordReadings readings;
};

// Runs `words` (the program's name first) through the program with the
// given ceiling. The bytes are exactly the program's.
void run_job(const ProgramInfo& program, const toolkit::CommandLine& words, float ceiling,
             JobOutcome& outcome);

}  // namespace cutdata
