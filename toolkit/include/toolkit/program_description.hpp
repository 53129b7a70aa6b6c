#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "toolkit/command_line.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/word_readings.hpp"

namespace toolkit {

// What a program tells the front ends about itself: the arguments it takes
// and how they make its command lines, and the figures its report shows.
// Each program describes itself beside its code (<name>/program.hpp);
// cutdata, the page and the completion read this, never a list of their own.

struct ArgumentDescription {
  std::string_view name;   // as the front ends name it: "diameter"
  WordUse kind;            // how the program reads the word
  std::string_view label;  // for a form: "Reamer diameter"
  std::string_view unit;   // "inches", "SFM"; empty for a code
  bool optional;           // some command line leaves it out
  // The word a front end gives when the user left it empty but a later
  // word needs it in its place; empty when the user must type it then.
  std::string_view default_word;
  double low, high;           // a plausible range for a number (0, 0 for a code)
  std::string_view keyword;   // written after the value ("DIA"), or empty
  std::string_view hint;      // a short help beside the field, or empty
  std::string_view left_out;  // what leaving a code out means, for a choice
};

// Where a figure stands among the others when a front end shows them.
enum class FigureRole {
  speed,         // the spindle speed
  feed,          // the table feed
  result,        // an answer of the program's own (a drill size, a depth)
  cutting_data,  // what the speed and feed came from
  echo,          // a value of the job, given back
};

// What a figure is, whatever its place on a screen. A front end that acts
// on a figure (G-code cuts to the depth; a typed length is held to a cut's
// tolerance) asks for its meaning, never for its name, role or unit.
enum class FigureMeaning {
  spindle_speed,
  table_feed,
  surface_speed,
  chip_load,      // per tooth or per revolution: the unit says which
  tool_diameter,  // the tool's cutting diameter
  depth_to_cut,   // how deep the tool goes from the work's face
  length,         // any other length of the tool (a tip radius)
  angle,
  count,          // teeth, flutes
  tool_name,      // a tool named, not measured: the center drill
};

struct FigureDescription {
  std::string_view name;   // the record's key: "rpm"
  std::string_view label;  // "Spindle speed"
  std::string_view unit;   // as shown: "rpm", "SFM", "IPT", "in"; empty for a name
  NumberField layout;      // the report's field; {0, 0} for a name
  bool is_text;            // a name (the center drill), not a number
  FigureRole role;
  FigureMeaning meaning;
};

struct ProgramDescription {
  std::string_view name;   // lower case, as installed
  std::string_view title;  // the job it does: "Counterbore"
  bool has_ceiling;        // holds the speed to the build's ceiling (any program is held
                           // to a ceiling given at run time)
  std::span<const ArgumentDescription> arguments;
  // Its command lines: argument names in the order typed, blank-separated,
  // shortest first.
  std::span<const std::string_view> forms;
  std::span<const FigureDescription> figures;  // in the record's order
};

// Declared only: a lookup that reaches one of these is no constant, so a
// name the description does not hold stops the build with the function's
// name as the message (no throw, which code built without exceptions, as
// cutdata is, cannot even spell).
[[noreturn]] void the_description_has_no_argument_of_this_name();
[[noreturn]] void the_description_has_no_figure_of_this_name();

// The position of an argument in a description; a name it does not
// describe does not compile.
consteval std::size_t argument_position(std::span<const ArgumentDescription> arguments,
                                        std::string_view name) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].name == name) return i;
  }
  the_description_has_no_argument_of_this_name();
}

// The position of a figure in a description; a name it does not describe
// does not compile.
consteval std::size_t figure_position(std::span<const FigureDescription> figures,
                                      std::string_view name) {
  for (std::size_t i = 0; i < figures.size(); ++i) {
    if (figures[i].name == name) return i;
  }
  the_description_has_no_figure_of_this_name();
}

// The position of the first figure of a meaning, or figures.size() when the
// program reports none (a reamer reports no depth: the hole's is typed).
constexpr std::size_t figure_meaning_position(std::span<const FigureDescription> figures,
                                              FigureMeaning meaning) {
  std::size_t i = 0;
  while (i < figures.size() && figures[i].meaning != meaning) ++i;
  return i;
}

// The role names every program answers to, over the program's own routines
// (which keep their names): Program::read_job, calculate, at_speed,
// write_report and exit_status, and its Job and Figures types.
template <class JobType, class FiguresType, auto read, auto calculate_for_ceiling,
          auto feed_at_speed, auto write, auto status>
struct ProgramRoles {
  using Job = JobType;
  using Figures = FiguresType;

  static Job read_job(const CommandLine& words) { return read(words); }
  static std::optional<Figures> calculate(const Job& job, float ceiling) {
    return calculate_for_ceiling(job, ceiling);
  }
  // The figures at `rpm` instead of the speed they were worked out at: the
  // speed and the feed the program works out at it, everything else as it
  // was (no other figure of any program depends on the speed). The held
  // flag is the caller's to set.
  static void at_speed(const Job& job, Figures& figures, float rpm) {
    figures.rpm = rpm;
    figures.ipm = feed_at_speed(job, figures, rpm);
  }
  static void write_report(const Job& job, const std::optional<Figures>& figures, Report& report) {
    write(job, figures, report);
  }
  static int exit_status(const Job& job, const std::optional<Figures>& figures) {
    return status(job, figures);
  }
};

}  // namespace toolkit
