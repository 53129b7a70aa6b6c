#pragma once

// One job of any registered program, run through its own three steps, with
// the figures, assumptions and warnings a script wants beside the report's
// bytes.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/command_line.hpp"
#include "toolkit/program_description.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/word_readings.hpp"

namespace cutdata {

using toolkit::ProgramDescription;

// The most figures a program may describe; the registry refuses to build
// with a program that has more.
inline constexpr std::size_t max_figures = 12;

struct FigureValue {
  bool shown = false;    // the report shows it (not asterisks, not missing)
  char text[24] = {};    // the report's own digits, as a JSON number, or a name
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
  // Whether it says the figures are not to be cut from (every warning so
  // far), rather than a note beside usable figures.
  bool flags = true;
  // A word read as something else than typed, or a value no machine job
  // has: what --strict refuses.
  bool strict_refuses = false;
};

struct JobOutcome {
  const ProgramDescription* program = nullptr;
  toolkit::Report report;  // the program's bytes
  int status = 0;           // the program's exit status
  // In the order of the program's described figures.
  std::array<FigureValue, max_figures> figures{};
  bool held_to_ceiling = false;
  float max_rpm = 0.0f;  // the ceiling the speed was held to; 0 for none
  std::string_view max_rpm_text;  // the same, as it was given (4500.5, 6000); empty for none
  std::array<Assumption, 5> assumed{};
  int assumed_count = 0;
  std::array<Warning, 8> warnings{};
  int warning_count = 0;
  // The texts of warnings written for this job (a word, its reading and
  // how to write it), which the warnings above point into.
  std::array<std::string, 4> composed_texts;
  int composed_count = 0;
  int line = 0;  // the batch line the job came from; 0 for the command line
  toolkit::WordReadings readings;

  void add_warning(const Warning& warning);
  // A warning whose text is made for this job; kept while the job is.
  void add_composed_warning(std::string_view code, std::string text, bool strict_refuses);
  // The first warning --strict refuses the job for, or nullptr.
  const Warning* strict_refusal() const;

  // The record's verdict: use these figures or not. False whenever a
  // warning flags them; every job without a usable report has one.
  bool usable() const;
  // cutdata's status for the job, following the verdict: 0 usable, 1 a
  // report that is not usable, 2 no report (or refused).
  int verdict_status() const;
};

// A program cutdata can run: its description and the way to run a job.
struct RegisteredProgram {
  const ProgramDescription* description;
  void (*run)(const toolkit::CommandLine& words, float ceiling, JobOutcome& outcome);
};

// Every program of the build, in the build's order (generated from its
// list of programs).
std::span<const RegisteredProgram> registered_programs();

// The program named, in any case; nullptr for none.
const RegisteredProgram* find_program(std::string_view typed);

// The names of the registered programs, "hudmel, talven, ..., ream", and
// with `last` before the last one.
std::string program_names(std::string_view last = ", ");

// Runs `words` (the program's name first) through the program with the
// given ceiling (toolkit::no_ceiling for none). The bytes are exactly the
// program's with that ceiling.
void run_job(const RegisteredProgram& program, const toolkit::CommandLine& words, float ceiling,
             JobOutcome& outcome);

}  // namespace cutdata
