#include "holes/hole_gcode.hpp"

#include <cmath>
#include <cstdio>

#include "numbers/decimal_reading.hpp"

namespace cutdata {
namespace {

constexpr double mm_per_inch = 25.4;

double value_of(std::string_view text) { return read_double(text).value_or(0.0); }

bool program_in_mm(const GcodeOptions& options) {
  return options.program_units == Units::millimetres;
}

// A length or a feed of the job's units in the program's.
double in_program(double value, Units job_units, const GcodeOptions& options) {
  const bool job_mm = job_units == Units::millimetres;
  if (job_mm == program_in_mm(options)) return value;
  return job_mm ? value / mm_per_inch : value * mm_per_inch;
}

std::string trimmed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out(text);
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

std::string length(double value, Units job_units, const GcodeOptions& options) {
  return trimmed(in_program(value, job_units, options), program_in_mm(options) ? 3 : 4);
}

std::string step_title(std::size_t number, const HoleStep& step) {
  std::string text = "(cutdata hole step " + std::to_string(number) + ": ";
  text += operation_name(step.operation);
  text += ", " + step.tool + ")\n";
  return text;
}

void no_motion(RecordBuffer& out, std::string_view why) {
  std::string text = "(no motion: ";
  text += why;
  text += ")\n\n";
  out += text;
}

}  // namespace

void append_hole_program_title(RecordBuffer& out, const HoleRequest& request) {
  std::string title = "hole ";
  title += request.kind;
  title += ' ';
  title += request.size;
  if (request.material) {
    title += ' ';
    title += *request.material;
  }
  for (char& c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || byte < 0x20 || byte >= 0x7f) c = '?';
  }
  out += "(cutdata " + title + ")\n\n";
}

void append_hole_tool_change(RecordBuffer& out, const GcodeOptions& options, std::size_t number,
                             const HoleStep& step) {
  out += "M5\nG0 Z" + options.written.clearance + "\n(tool change: next step " +
         std::to_string(number) + ", " + step.tool + ")\nM0\n";
}

bool append_hole_step_block(RecordBuffer& out, const GcodeOptions& options, Units job_units,
                            std::size_t number, const HoleStep& step) {
  out += step_title(number, step);
  if (!step.flags.empty()) {
    no_motion(out, step.flags.front());
    return false;
  }
  if (step.rpm.empty() || step.feed.empty()) {
    no_motion(out, step.operation == Operation::tap ? "give --tap-rpm for the tap's speed"
                                                    : "give --drill-sfm and --drill-ipr for the "
                                                      "drill's speed and feed");
    return false;
  }
  const bool metric = program_in_mm(options);
  const std::string units = metric ? "G21" : "G20";
  const std::string depth = length(value_of(step.depth), job_units, options);
  const std::string& r = options.written.retract;
  const bool linuxcnc = options.dialect == Dialect::linuxcnc;
  if (step.operation == Operation::tap) {
    if (!linuxcnc) {
      no_motion(out, "grbl has no tapping cycle nor spindle sync: tap it by hand or in a "
                     "tapping head");
      return false;
    }
    const std::string pitch = trimmed(in_program(step.pitch_value, job_units, options), 6);
    const std::string feed = trimmed(in_program(step.feed_value, job_units, options), 4);
    out += "(" + step.rpm + " rpm, " + feed + (metric ? " mm/min" : " ipm") + " = " + step.rpm +
           " x pitch " + pitch + "; rigid tapping to Z-" + depth +
           " [G33.1], out at the same pitch)\n";
    out += "S" + step.rpm + " M3\nG17 " + units + " G90 G94\nG0 Z" + r + "\nG33.1 Z-" + depth +
           " K" + pitch + "\nG0 Z" + options.written.clearance + "\n\n";
    return true;
  }
  const double feed_value = in_program(step.feed_value, job_units, options);
  const std::string feed = trimmed(feed_value, metric ? 1 : 2);
  const std::string peck = length(value_of(step.diameter), job_units, options);
  out += "(" + step.rpm + " rpm, " + feed + (metric ? " mm/min" : " ipm") + "; drill to Z-" +
         depth + (step.peck ? ", pecked " + peck + " at a time [G83])\n" : ")\n");
  out += "S" + step.rpm + " M3\nG17 " + units + " G90 G94\nF" + feed + "\n";
  if (linuxcnc) {
    out += options.retract_to == RetractTo::start ? "G98 " : "G99 ";
    out += step.peck ? "G83 Z-" + depth + " R" + r + " Q" + peck : "G81 Z-" + depth + " R" + r;
    out += "\nG80\n\n";
    return true;
  }
  // grbl: down from R a peck at a time, back to R after each.
  out += "G0 Z" + r + "\n";
  const double to = in_program(value_of(step.depth), job_units, options);
  const double each = step.peck ? in_program(value_of(step.diameter), job_units, options) : to;
  for (double at = each; ; at += each) {
    const bool last = at >= to - 1e-9;
    out += "G1 Z-" + (last ? depth : trimmed(at, metric ? 3 : 4)) + "\n";
    if (last) break;
    out += "G0 Z" + r + "\n";
  }
  out += "G0 Z" + options.written.clearance + "\n\n";
  return true;
}

void append_hole_step_skipped(RecordBuffer& out, std::size_t number, const HoleStep& step,
                              std::size_t without_motion) {
  out += step_title(number, step);
  no_motion(out, "step " + std::to_string(without_motion) + " has none, so its hole is not there");
}

}  // namespace cutdata
