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
