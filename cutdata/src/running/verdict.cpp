#include "running/verdict.hpp"

#include <cstdint>
#include <string>

#include "numbers/decimal_reading.hpp"

namespace cutdata {
namespace {

const FigureValue* figure_of(const JobOutcome& outcome, FigureMeaning meaning) {
  const std::size_t at = meaning_figure(*outcome.program, meaning);
  return at < outcome.program->figures.size() ? &outcome.figures[at] : nullptr;
}

// A figure the record shows, as a number; nullopt for one not shown.
std::optional<float> shown_value_of(const JobOutcome& outcome, FigureMeaning meaning) {
  const FigureValue* figure = figure_of(outcome, meaning);
  if (!figure || !figure->shown || figure->length == 0) return std::nullopt;
  return nearest_float(figure->view());
}

// Whether a figure the record shows is above zero, from its digits: what
// the report shows, not what was worked out (0.004 shows as 0.00).
bool shown_above_zero(const FigureValue& figure) {
  const std::string_view digits = figure.view();
  if (digits.empty() || digits.front() == '-') return false;
  // (A loop of our own: find_first_not_of asks memchr about each byte.)
  for (const char c : digits) {
    if (c != '0' && c != '.') return true;
  }
  return false;
}

std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  text += word;
  text += '\'';
  return text;
}

// hudmel reads its couplets and passes over every other word: a word it
// did not read is no part of the figures.
void check_unread_words(JobOutcome& outcome, const toolkit::CommandLine& words) {
  // Most jobs' words are all read: seen at once from a bit a word.
  if (words.argument_count() <= 64) {
    std::uint64_t read = 0;
    for (const toolkit::WordReading& reading : outcome.readings) {
      if (reading.word > 0 && reading.word < 64) read |= std::uint64_t{1} << reading.word;
    }
    const std::uint64_t all = (~std::uint64_t{0} >> (64 - words.argument_count())) & ~std::uint64_t{1};
    if ((read & all) == all) return;
  }
  std::string unread;
  int count = 0;
  for (int word = 1; word < words.argument_count(); ++word) {
    if (outcome.readings.read_word(word)) continue;
    if (!unread.empty()) unread += ", ";
    unread += quoted(words.word(word));
    ++count;
  }
  if (count == 0) return;
  outcome.add_composed_warning(
      "unread_word",
      std::string(count == 1 ? "the word " : "the words ") + unread + (count == 1 ? " is" : " are") +
          " not read by " + std::string(outcome.program->name) +
          ": the figures leave it out; remove it, or give it as the couplet it was meant for",
      true);
}

void check_build_ceiling(JobOutcome& outcome, const Machine& machine, const RunSettings& run) {
  if (outcome.program->has_ceiling || machine.ceiling_given || machine.operator_rpm) return;
  const std::optional<float> rpm = shown_value_of(outcome, FigureMeaning::spindle_speed);
  if (!rpm || !(*rpm > run.build_ceiling)) return;
  outcome.add_composed_warning(
      "above_build_ceiling",
      std::string(figure_of(outcome, FigureMeaning::spindle_speed)->view()) +
          " rpm is above this build's " +
          std::string(machine.ceiling.text) + " rpm spindle ceiling, which " +
          std::string(outcome.program->name) +
          " does not hold: give the machine's own ceiling (--max-rpm N, CUTDATA_MAX_RPM or a "
          "machine profile) and the job is held to it",
      false);
}

void check_zero_figures(JobOutcome& outcome) {
  for (const FigureMeaning meaning : {FigureMeaning::spindle_speed, FigureMeaning::table_feed}) {
    const FigureValue* figure = figure_of(outcome, meaning);
    if (!figure || !figure->shown || figure->length == 0 || shown_above_zero(*figure)) continue;
    const bool speed = meaning == FigureMeaning::spindle_speed;
    outcome.add_composed_warning(
        "zero_figure",
        std::string(speed ? "a spindle speed of " : "a feed of ") + std::string(figure->view()) +
            (speed ? " rpm" : " ipm") +
            ": nothing is cut at it (a ceiling, a feed limit or a value of 0 held it there)",
        false);
    return;
  }
}

void check_operator_speed(JobOutcome& outcome, const Machine& machine) {
  const MachineOutcome& noted = outcome.machine;
  if (!machine.operator_rpm || !noted.has_speed || !(noted.speed_asked > 0.0f)) return;
  // Against what the job would run at without the operator: its own speed,
  // held to the machine's ceiling.
  const float own = noted.speed_asked < machine.ceiling.rpm ? noted.speed_asked : machine.ceiling.rpm;
  const float share = noted.speed_used / own;
  if (share >= slowest_operator_share && share <= fastest_operator_share) return;
  outcome.add_composed_warning(
      "operator_speed_far",
      "--rpm " + std::string(machine.operator_rpm->text) + " is " +
          (share > fastest_operator_share ? "more than 1.5 times" : "less than a quarter of") +
          " the job's own speed (" + std::to_string(static_cast<long>(own + 0.5f)) +
          " rpm): the surface speed is far from the one the job is worked out for",
      true);
}

void check_machine_units(JobOutcome& outcome, const Machine& machine, const RunSettings& run) {
  if (!machine.profile || !machine.profile->millimetres || run.millimetres) return;
  if (run.units_stated) {
    // Inch jobs on a metric machine, as asked: a note, not a flag.
    outcome.add_warning({"inch_jobs_on_metric_machine",
                         "the jobs are read in inches (--units in) on a machine profile in "
                         "millimetres",
                         false, false, true});
    return;
  }
  outcome.add_warning(fixed_warning<
      "inch_jobs_on_metric_machine",
      "the jobs are read in inches, by default, and the machine profile is in millimetres: give "
      "--units mm for jobs in millimetres, or --units in to say they are in inches">());
}

}  // namespace

void check_verdict(JobOutcome& outcome, const toolkit::CommandLine& words, const Machine& machine,
                   const RunSettings& run) {
  // On a job already flagged these would only repeat that it is not usable.
  if (!outcome.usable()) return;
  check_unread_words(outcome, words);
  check_build_ceiling(outcome, machine, run);
  check_zero_figures(outcome);
  check_operator_speed(outcome, machine);
  check_machine_units(outcome, machine, run);
}

}  // namespace cutdata
