#include "running/machine.hpp"

namespace cutdata {
namespace {

std::string_view profile_field_kind_name(ProfileFieldKind kind) {
  switch (kind) {
    case ProfileFieldKind::text: return "text";
    case ProfileFieldKind::speed: return "speed";
    case ProfileFieldKind::speeds: return "speeds";
    case ProfileFieldKind::feed: return "feed";
    case ProfileFieldKind::units: return "units";
  }
  return "text";
}

}  // namespace

std::string describe_machine_json() {
  std::string out =
      "\"machine\":{\"option\":\"--machine\",\"environment\":\"CUTDATA_MACHINE\","
      "\"operator_option\":\"--rpm\",\n\"fields\":[";
  bool first = true;
  for (const ProfileField& field : profile_fields) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += field.name;
    out += '"';
  }
  out += "],\"required\":[";
  first = true;
  for (const ProfileField& field : profile_fields) {
    if (field.needed_for.empty()) continue;
    if (!first) out += ',';
    first = false;
    out += '"';
    out += field.name;
    out += '"';
  }
  out += "],\"field_kinds\":{";
  first = true;
  for (const ProfileField& field : profile_fields) {
    if (!first) out += ',';
    first = false;
    out += '"';
    out += field.name;
    out += "\":\"";
    out += profile_field_kind_name(field.kind);
    out += '"';
  }
  out += "},\n\"limits\":[";
  first = true;
  for (const LimitDescription& limit : limit_descriptions) {
    if (!first) out += ',';
    first = false;
    out += "{\"code\":\"";
    out += limit.code;
    out += "\",\"text\":\"";
    out += limit.text;  // plain ASCII without quotes: nothing to escape
    out += "\"}";
  }
  out += "]}";
  return out;
}

SpeedChoice choose_speed(const Machine& machine, float asked, bool held) {
  if (machine.operator_rpm) return {machine.operator_rpm->rpm, SpeedLimit::operator_speed, false};
  SpeedChoice choice{held ? machine.ceiling.rpm : asked, held ? SpeedLimit::ceiling : SpeedLimit::none,
                     false};
  if (!machine.profile) return choice;
  const MachineProfile& profile = *machine.profile;
  if (!profile.speeds.empty()) {
    // The highest step not above the speed, found by halving: the steps
    // rise (the profile's reader holds that), so a profile of thousands of
    // steps costs a job a few more looks, not thousands. Without a step
    // that low, the lowest.
    const Ceiling* step = profile.speeds.data();
    for (std::size_t count = profile.speeds.size(); count > 1;) {
      const std::size_t half = count / 2;
      if (step[half].rpm <= choice.rpm) step += half;
      count -= half;
    }
    if (step->rpm > choice.rpm) return {step->rpm, SpeedLimit::floor, true};
    if (step->rpm < choice.rpm) choice = {step->rpm, SpeedLimit::speed_step, false};
  }
  if (profile.min_rpm && choice.rpm < profile.min_rpm->rpm) {
    return {profile.min_rpm->rpm, SpeedLimit::floor, true};
  }
  return choice;
}

std::string operator_speed_refusal(const Machine& machine, const Ceiling& rpm) {
  if (rpm.rpm > machine.ceiling.rpm) {
    return rpm.text + " rpm is above the ceiling of " + machine.ceiling.text + " rpm" +
           (machine.profile ? " of " + machine.profile->name : std::string());
  }
  if (!machine.profile) return "";
  const MachineProfile& profile = *machine.profile;
  if (profile.min_rpm && rpm.rpm < profile.min_rpm->rpm) {
    return rpm.text + " rpm is below " + profile.name + "'s lowest speed of " +
           profile.min_rpm->text + " rpm";
  }
  if (!profile.speeds.empty()) {
    std::string steps;
    for (const Ceiling& speed : profile.speeds) {
      if (speed.rpm == rpm.rpm) return "";
      steps += steps.empty() ? "" : ", ";
      steps += speed.text;
    }
    return rpm.text + " rpm is not one of " + profile.name + "'s speeds (" + steps + ")";
  }
  return "";
}

}  // namespace cutdata
