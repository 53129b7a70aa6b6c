#include "running/jobs.hpp"

#include "running/records.hpp"
#include "toolkit/run_result.hpp"

namespace cutdata {

namespace {

// What the programs' own warnings do not cover: no report without a
// reason given, and a speed or feed too large for the report's field (it
// shows asterisks).
void mark_what_is_not_usable(JobOutcome& outcome) {
  const bool reasoned = !outcome.usable();
  if (outcome.status == toolkit::exit_status::no_report) {
    if (!reasoned) outcome.add_warning(warnings::no_report);
    return;
  }
  const auto described = outcome.program->figures;
  for (std::size_t i = 0; i < described.size(); ++i) {
    const bool essential = described[i].role == toolkit::FigureRole::speed ||
                           described[i].role == toolkit::FigureRole::feed;
    if (essential && !outcome.figures[i].shown) {
      outcome.add_warning(warnings::figure_not_shown);
      return;
    }
  }
}

}  // namespace

const RegisteredProgram* find_program(std::string_view typed) {
  for (const RegisteredProgram& program : registered_programs()) {
    const std::string_view name = program.description->name;
    if (typed.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < typed.size() && same; ++i) {
      // (As a rule typed as the name is: the same byte, without casing it.)
      same = typed[i] == name[i] || toolkit::upper_case(typed[i]) == toolkit::upper_case(name[i]);
    }
    if (same) return &program;
  }
  return nullptr;
}

std::string program_names(std::string_view last) {
  std::string names;
  const auto programs = registered_programs();
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (i > 0) names += i + 1 == programs.size() ? last : ", ";
    names += programs[i].description->name;
  }
  return names;
}

void run_job(const RegisteredProgram& program, const toolkit::CommandLine& words,
             const Machine& machine, JobOutcome& outcome, RecordScope scope) {
  // Everything but the report's storage, which the report overwrites.
  outcome.report.clear();
  // A figure's digits are read only through its length: a figure not
  // shown and of no length is cleared, whatever its bytes.
  for (FigureValue& figure : outcome.figures) {
    figure.shown = false;
    figure.length = 0;
  }
  outcome.held_to_ceiling = false;
  outcome.assumed_count = 0;
  outcome.warning_count = 0;
  outcome.composed_count = 0;
  outcome.readings = {};
  outcome.surface_speed = 0.0f;
  outcome.machine = {};
  outcome.program = program.description;
  outcome.scope = scope;
  const float ceiling = machine.holds(*program.description) ? machine.ceiling.rpm : toolkit::no_ceiling;
  outcome.max_rpm = ceiling == toolkit::no_ceiling ? 0.0f : ceiling;
  outcome.max_rpm_text = {};
  program.run(words, machine, ceiling, outcome);
  mark_what_is_not_usable(outcome);
}

}  // namespace cutdata
