#pragma once

// The machine a job runs on, and the one rule by which its speed and feed
// follow from the program's: the same for the command line, a batch and
// the page, which all come through here.

#include <optional>
#include <string>

#include "cutdata/ceiling.hpp"
#include "cutdata/machine_profile.hpp"
#include "toolkit/program_description.hpp"

namespace cutdata {

// What a run knows of its machine: a ceiling always (the build's, one given
// at run time, or the profile's), and perhaps a profile and the operator's
// own speed.
struct Machine {
  Ceiling ceiling;
  bool ceiling_given = false;  // at run time or by a profile: every program is held to it
  std::optional<MachineProfile> profile;
  std::optional<Ceiling> operator_rpm;
  // The profile's name as every JSON record writes it, escaped once.
  std::string name_as_json = "null";

  // Whether the program's speed is held to the ceiling: a ceiling given at
  // run time holds every program (hudmel too); the build's, only those
  // that hold one of their own.
  bool holds(const toolkit::ProgramDescription& program) const {
    return ceiling_given || program.has_ceiling;
  }

  // Whether a job's figures may differ from what the program gives for
  // the ceiling alone.
  bool changes_figures() const { return profile.has_value() || operator_rpm.has_value(); }
};

// What held a job's speed or feed away from the program's, as records name it.
enum class SpeedLimit { none, ceiling, speed_step, floor, operator_speed };

// "ceiling", ..., "" for none; here, so that a record writes the code
// without a call.
constexpr std::string_view limit_code(SpeedLimit limit) {
  switch (limit) {
    case SpeedLimit::none: return "";
    case SpeedLimit::ceiling: return "ceiling";
    case SpeedLimit::speed_step: return "speed_step";
    case SpeedLimit::floor: return "floor";
    case SpeedLimit::operator_speed: return "operator";
  }
  return "";
}

// What each code of a record's limited_by says, for the front ends that
// show it (cutdata --describe gives them): the speed's, then the feed's.
struct LimitDescription {
  std::string_view code;
  std::string_view text;
};
inline constexpr LimitDescription limit_descriptions[] = {
    {"ceiling", "held to the machine's ceiling"},
    {"speed_step", "at the machine's speed step below"},
    {"floor", "raised to the machine's lowest speed: not usable"},
    {"operator", "at the operator's speed"},
    {"feed_limit", "feed held to the machine's limit"},
};

// The machine's part of cutdata --describe: its option, its variable, the
// profile's fields and the limits a record names.
std::string describe_machine_json();

// The speed a job runs at on `machine`.
struct SpeedChoice {
  float rpm;
  SpeedLimit limit;
  bool below_floor;  // the machine cannot run as slowly as the job needs
};

// `asked` is the program's speed with no ceiling, `held` whether the
// program itself holds it at the machine's ceiling (the program tests the
// unrounded speed). The speed is the asked one held to the ceiling, then
// on a stepped spindle the highest step not above it; raised to the floor
// (the lowest step, or min_rpm) when it is below, and then flagged. The
// operator's speed, when given, is the speed. Inline: every job a machine
// holds comes through here.
inline SpeedChoice choose_speed(const Machine& machine, float asked, bool held) {
  if (machine.operator_rpm) return {machine.operator_rpm->rpm, SpeedLimit::operator_speed, false};
  SpeedChoice choice{held ? machine.ceiling.rpm : asked, held ? SpeedLimit::ceiling : SpeedLimit::none,
                     false};
  if (!machine.profile) return choice;
  const MachineProfile& profile = *machine.profile;
  if (!profile.speeds.empty()) {
    // The highest step not above the speed; without a step that low, the
    // lowest. The steps rise (the profile's reader holds that): a pulley's
    // few are looked at from the top down, where most jobs' speeds are, and
    // more are halved, so that thousands cost a job a few more looks.
    const Ceiling* step = profile.speeds.data();
    constexpr std::size_t few_steps = 8;
    if (profile.speeds.size() <= few_steps) {
      const Ceiling* const lowest = step;
      step += profile.speeds.size() - 1;
      while (step != lowest && step->rpm > choice.rpm) --step;
    } else {
      for (std::size_t count = profile.speeds.size(); count > 1;) {
        const std::size_t half = count / 2;
        if (step[half].rpm <= choice.rpm) step += half;
        count -= half;
      }
    }
    if (step->rpm > choice.rpm) return {step->rpm, SpeedLimit::floor, true};
    if (step->rpm < choice.rpm) choice = {step->rpm, SpeedLimit::speed_step, false};
  }
  if (profile.min_rpm && choice.rpm < profile.min_rpm->rpm) {
    return {profile.min_rpm->rpm, SpeedLimit::floor, true};
  }
  return choice;
}

// Why the operator's speed cannot be run on the machine, or "" when it can:
// it lies between the floor and the ceiling and, on a stepped spindle, is
// one of the steps.
std::string operator_speed_refusal(const Machine& machine, const Ceiling& rpm);

}  // namespace cutdata
