#include "writing/machine_record.hpp"

#include <algorithm>

#include "writing/escaping.hpp"

namespace cutdata {
namespace {

// The report's own way of writing a number (.500, 458.37), for the line
// added to it.
std::string as_reported(const FigureValue& digits) {
  std::string_view text = digits.view();
  if (text.rfind("0.", 0) == 0) text.remove_prefix(1);
  return std::string(text);
}

// A speed of the machine's, as its profile writes it: a step (found by
// halving, as the steps rise), the floor, or else the ceiling.
const std::string& speed_text(const Machine& machine, float rpm) {
  const MachineProfile& profile = *machine.profile;
  // (std::lower_bound: the page's C++ library has no std::ranges one.)
  const auto step = std::lower_bound(profile.speeds.begin(), profile.speeds.end(), rpm,
                                     [](const Ceiling& speed, float at) { return speed.rpm < at; });
  if (step != profile.speeds.end() && step->rpm == rpm) return step->text;
  if (profile.min_rpm && profile.min_rpm->rpm == rpm) return profile.min_rpm->text;
  return machine.ceiling.text;  // the only other speed a profile gives
}

}  // namespace

void append_machine_csv_header(RecordBuffer& out) {
  out += ",machine,speed_asked,speed_used,limited_by,surface_speed_reached,feed_worked_out";
}

void append_machine_csv(RecordBuffer& out, const JobOutcome& outcome) {
  const MachineOutcome& noted = outcome.machine;
  out += ',';
  append_csv_field(out, noted.machine_name);
  if (!noted.has_speed) {  // then nothing limited it either
    out += ",,,,,";
    return;
  }
  const JobOutcome::MachineDigits& digits = outcome.machine_digits;
  const auto column = [&out](const FigureValue& value) {
    out += ',';
    if (value.shown) out += value.view();
  };
  column(digits.asked);
  column(outcome.figures[noted.rpm_figure]);
  out += ',';
  bool first = true;
  for_each_limit(noted.limit, noted.feed_held, [&](std::string_view code) {
    if (!first) out += ';';
    first = false;
    out += code;
  });
  column(digits.surface_speed_reached);
  column(digits.feed_worked_out);
}

void append_machine_lines(RecordBuffer& out, const JobOutcome& outcome, const Machine& machine) {
  const MachineOutcome& noted = outcome.machine;
  if (!noted.has_speed) return;
  const JobOutcome::MachineDigits& digits = outcome.machine_digits;
  if (noted.limit != SpeedLimit::none || noted.feed_held) {
    const std::string asked =
        " (the job asks " + as_reported(digits.asked) + ")";
    out += "  Figures for ";
    out += machine.profile ? machine.profile->name : std::string("this machine");
    out += ": ";
    switch (noted.limit) {
      case SpeedLimit::none: break;
      case SpeedLimit::ceiling:
        out += "held to its ceiling of " + machine.ceiling.text + " rpm" + asked;
        break;
      case SpeedLimit::speed_step:
        out += "at its " + speed_text(machine, noted.speed_used) + " rpm step" + asked;
        break;
      case SpeedLimit::floor:
        out += "NOT USABLE, at its lowest speed of " + speed_text(machine, noted.speed_used) +
               " rpm" + asked;
        break;
      case SpeedLimit::operator_speed:
        out += "at the operator's " + machine.operator_rpm->text + " rpm, " +
               as_reported(digits.surface_speed_reached) + " SFM" +
               asked;
        break;
    }
    if (noted.feed_held) {
      out += noted.limit == SpeedLimit::none ? "feed" : "; feed";
      // A profile in mm states its limit as given, beside the ipm it holds.
      const std::string& metric = machine.profile->max_feed_mm_per_min;
      out += " held to its " + (metric.empty() ? "" : metric + " mm/min = ") +
             machine.profile->max_feed_ipm->text + " ipm limit (" +
             as_reported(digits.feed_worked_out) + " at this speed)";
    }
    out += "\r\n";
  }
  if (machine.profile && !machine.profile->closing_notice.empty()) {
    out += "  ";
    out += machine.profile->closing_notice;
    out += "\r\n";
  }
}

}  // namespace cutdata
