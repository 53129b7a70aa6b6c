#include "audit/cut_check.hpp"

#include <cmath>

#include "numbers/fixed_decimals.hpp"

namespace cutdata {
namespace {

constexpr double millimetres_per_inch = 25.4;
constexpr double seconds_per_minute = 60.0;

bool near(double ratio, double figure) { return std::fabs(ratio / figure - 1.0) <= tolerance; }

// The job's figure is its report's digits: a program's figure within 2%
// of it, or within half its last digit (a feed of .10 ipm is any of .095
// to .105), is the job's.
bool the_jobs(double asked, double job, std::string_view digits) {
  if (near(asked / job, 1.0)) return true;
  const std::size_t point = digits.find('.');
  const int decimals =
      point == std::string_view::npos ? 0 : static_cast<int>(digits.size() - point - 1);
  return std::fabs(asked - job) <= 0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9);
}

std::string times(double ratio) { return shown_number(ratio, 2) + " times"; }

// " (line 16)": the line a mode was set on, for a cut on a later line.
std::string set_on(int line) {
  if (line == 0) return " (never set)";
  std::string text = " (line ";
  text += std::to_string(line);
  text += ')';
  return text;
}

// What the program's F is, as it wrote it: "F186.2 mm/min".
std::string asked_feed(const Cut& cut) {
  std::string text = std::string("F") + shown_number(cut.feed, 4);
  text += cut.metric ? " mm" : " in";
  text += cut.per_revolution ? "/rev" : "/min";
  if (cut.feed_line != cut.line) text += set_on(cut.feed_line);
  return text;
}

// What the program's S is, and where it was set when not on the cut's line.
std::string asked_speed(const Cut& cut) {
  std::string text(1, 'S');
  text += shown_number(cut.rpm, 2);
  if (cut.rpm_line != cut.line) text += set_on(cut.rpm_line);
  return text;
}

// A feed ratio far from 1: the units mixed up when it is one of theirs.
void feed_finding(const Cut& cut, double ratio, std::string_view unit, double job_feed,
                  std::vector<Finding>& findings) {
  const auto say = [&](std::string_view code, std::string_view how_far, std::string_view why) {
    std::string text = asked_feed(cut);
    text += " is ";
    text += how_far;
    text += " the job's ";
    text += shown_number(job_feed, 2);
    text += ' ';
    text += unit;
    text += why;
    findings.push_back({code, std::move(text)});
  };
  if (near(ratio, millimetres_per_inch)) {
    say("feed_in_mm", "25.4 times",
        cut.metric ? ": inches and millimetres mixed"
                   : ": its value in mm/min, where G20 reads inches");
  } else if (near(ratio, 1.0 / millimetres_per_inch)) {
    say("feed_in_inches", "1/25.4 of",
        cut.metric ? ": its value in inches, where G21 reads mm"
                   : ": inches and millimetres mixed");
  } else if (near(ratio, seconds_per_minute)) {
    say("feed_per_second_times_60", "60 times", ": per second and per minute mixed");
  } else if (near(ratio, 1.0 / seconds_per_minute)) {
    say("feed_per_second", "1/60 of", ": a feed per second, where the controller reads per minute");
  } else if (ratio > 1.0) {
    say("feed_above_job", times(ratio), "");
  } else {
    say("feed_below_job", times(ratio), "");
  }
}

void dwell_finding(const Cut& cut, std::vector<Finding>& findings) {
  if (!cut.dwell || *cut.dwell < longest_dwell) return;
  findings.push_back(
      {"dwell_in_ms", std::string("P") + shown_number(*cut.dwell, 4) + " dwells " +
                          shown_number(*cut.dwell, 4) +
                          " s (P is read in seconds): milliseconds meant? That is P" +
                          shown_number(*cut.dwell / 1000.0, 4)});
}

void machine_findings(const Machine& machine, double rpm, double feed_ipm,
                      std::vector<Finding>& findings) {
  if (!machine.ceiling_given && !machine.profile) return;  // no machine stated: nothing to hold to
  const std::string speed = std::string("S") + shown_number(rpm, 2);
  if (machine.ceiling_given && rpm > machine.ceiling.rpm) {
    findings.push_back(
        {"speed_above_machine",
         speed + std::string(" is above the machine's ceiling, ") + machine.ceiling.text + " rpm"});
  }
  if (!machine.profile || rpm <= 0.0) return;
  const MachineProfile& profile = *machine.profile;
  if (profile.min_rpm && rpm < profile.min_rpm->rpm) {
    findings.push_back({"speed_below_machine", speed + std::string(" is below ") + profile.name +
                                                   "'s lowest speed, " + profile.min_rpm->text +
                                                   " rpm"});
  }
  if (!profile.speeds.empty()) {
    bool a_step = false;
    for (const Ceiling& step : profile.speeds) a_step = a_step || std::fabs(step.rpm - rpm) < 0.005;
    if (!a_step) {
      std::string steps;
      for (const Ceiling& step : profile.speeds) {
        if (!steps.empty()) steps += ' ';
        steps += step.text;
      }
      findings.push_back({"not_a_machine_speed", speed + std::string(" is none of ") +
                                                     profile.name + std::string("'s speeds (") +
                                                     steps + " rpm)"});
    }
  }
  if (profile.max_feed_ipm && feed_ipm > profile.max_feed_ipm->ipm * (1.0 + 1e-6)) {
    findings.push_back({"feed_above_machine",
                        std::string("the feed, ") + shown_number(feed_ipm, 2) +
                            std::string(" ipm, is above ") + profile.name +
                            std::string("'s limit, ") + profile.max_feed_ipm->text + " ipm"});
  }
}

}  // namespace

std::string_view feed_unit(bool metric_jobs) { return metric_jobs ? "mm/min" : "ipm"; }

std::string shown_number(double value, int decimals) {
  if (!(std::fabs(value) < 1e9)) return value < 0 ? "-1e9" : "1e9";
  std::string text = fixed_decimals(value, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

void check_cut(const Cut& cut, const ToolJob* job, const Machine& machine, bool metric_jobs,
               CutVerdict& verdict) {
  verdict.cut = &cut;
  verdict.job = job;
  verdict.job_figures = false;
  verdict.rpm_ratio.reset();
  verdict.feed_ratio.reset();
  verdict.findings.clear();
  std::vector<Finding>& findings = verdict.findings;
  verdict.rpm = cut.rpm;
  const double per_minute = cut.per_revolution ? cut.feed * cut.rpm : cut.feed;
  const double feed_ipm = cut.metric ? per_minute / millimetres_per_inch : per_minute;
  verdict.feed = metric_jobs ? feed_ipm * millimetres_per_inch : feed_ipm;
  if (cut.metric && metric_jobs) verdict.feed = per_minute;  // no round trip through inches
  if (cut.kind == CutKind::dwell) {
    dwell_finding(cut, findings);
    return;
  }
  const std::string tool = std::string("T") + std::to_string(cut.tool);
  if (cut.tool == 0) {
    findings.push_back({"no_tool", "no tool in the spindle (T<n> M6) for this cut"});
  } else if (!job || !job->program) {
    findings.push_back({"no_job", tool + " has no job in the tools file"});
  } else if (!job->usable) {
    findings.push_back({"job_not_usable", tool + std::string("'s job ") + job->job +
                                              std::string(" is not for cutting: ") +
                                              job->not_usable});
  }
  if (cut.spindle == 0) {
    findings.push_back({"spindle_stopped", "the spindle is stopped (no M3 since M5, M6 or the start)"});
  } else if (cut.spindle < 0) {
    findings.push_back({"spindle_reversed", "the spindle turns counterclockwise (M4)"});
  }
  if (cut.rpm <= 0.0) findings.push_back({"no_speed", "S0: no spindle speed"});
  if (cut.feed <= 0.0) findings.push_back({"no_feed", "F0: no feed"});
  if (job && job->program && !job->rpm_digits.empty() && job->rpm > 0.0 && job->feed > 0.0) {
    verdict.job_figures = true;
    const double rpm_ratio = cut.rpm / job->rpm;
    const double feed_ratio = verdict.feed / job->feed;
    verdict.rpm_ratio = rpm_ratio;
    verdict.feed_ratio = feed_ratio;
    const std::string against = std::string(" the job's ") + job->rpm_digits + " rpm";
    if (cut.rpm > 0.0 && !the_jobs(cut.rpm, job->rpm, job->rpm_digits)) {
      findings.push_back({rpm_ratio > 1.0 ? "speed_above_job" : "speed_below_job",
                          asked_speed(cut) + " is " + times(rpm_ratio) + against});
    }
    if (cut.feed > 0.0 && !the_jobs(verdict.feed, job->feed, job->feed_digits)) {
      feed_finding(cut, feed_ratio, feed_unit(metric_jobs), job->feed, findings);
    }
  }
  machine_findings(machine, cut.rpm, feed_ipm, findings);
  dwell_finding(cut, findings);
}

}  // namespace cutdata
