#include "holes/hole_plan.hpp"

#include <cmath>
#include <cstdio>

#include "numbers/decimal_reading.hpp"
#include "running/jobs.hpp"

namespace cutdata {
namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double mm_per_inch = 25.4;
// Below a hole's depth the default takes 1.5 diameters of the screw or
// thread: a screw's usual engagement in steel.
constexpr double default_depth_diameters = 1.5;
// A 118 degree drill's point is 0.3 D long: a blind hole's drill goes that
// much deeper for its full diameter to reach the depth.
constexpr double drill_point_diameters = 0.3;
// A plug tap's chamfer is 3 threads: the drill goes that far past the
// thread's full depth.
constexpr double plug_chamfer_pitches = 3.0;

double number_of(std::string_view text) { return read_double(text).value_or(0.0); }

std::string fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string trimmed(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

double job_value(RowLength length, Units units) {
  return units == Units::millimetres ? (length.millimetres ? length.value()
                                                          : length.value() * mm_per_inch)
                                     : length.inches();
}

std::string unit_word(Units units) { return units == Units::millimetres ? "mm" : "in"; }

std::string refused(const HoleRequest& request, std::string why) {
  std::string text = "hole ";
  text += request.kind;
  text += ": ";
  text += why;
  return text;
}

std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  text += word;
  text += '\'';
  return text;
}

// A program's step: its name, the material as typed, then `rest`.
HoleStep program_step(const HoleRequest& request, Operation operation, std::string_view program,
                      std::vector<std::string> rest) {
  HoleStep step{};
  step.operation = operation;
  step.program = program;
  step.words.emplace_back(program);
  if (request.material) step.words.emplace_back(*request.material);
  for (std::string& word : rest) step.words.push_back(std::move(word));
  return step;
}

HoleStep spot_step(const HoleRequest& request, const std::string& diameter,
                   std::string word) {
  HoleStep step = program_step(request, Operation::spot, "pimsot", {std::move(word)});
  step.tool = "center drill";
  step.diameter = diameter;
  return step;
}

HoleStep spot_step(const HoleRequest& request, RowLength drill) {
  return spot_step(request, in_units(drill, request.units), program_word(drill, request.units));
}

// The twist drill's step; its speed and feed from --drill-sfm and
// --drill-ipr alone, its speed held to the machine's ceiling.
HoleStep drill_step(const HoleRequest& request, const Drill& drill, double depth) {
  HoleStep step{};
  step.operation = Operation::drill;
  step.tool = drill.name() + " drill";
  const double diameter = job_value(drill.diameter(), request.units);
  step.diameter = in_units(drill.diameter(), request.units);
  step.depth = worked_length(depth, request.units);
  step.peck = depth > peck_ratio * diameter;
  const bool metric = request.units == Units::millimetres;
  if (request.drill_sfm) {
    const double speed = number_of(*request.drill_sfm);
    // SFM: 12 in to the foot; m/min: 1000 mm to the metre.
    double rpm = (metric ? 1000.0 : 12.0) * speed / (pi * diameter);
    if (request.ceiling_rpm > 0 && rpm > request.ceiling_rpm) {
      step.notes.push_back("held to the machine's ceiling, " + std::string(request.ceiling_text) +
                           " rpm, from " + fixed(rpm, 0));
      rpm = request.ceiling_rpm;
    }
    step.rpm_value = rpm;
    step.rpm = fixed(rpm, 0);
    if (request.drill_ipr) {
      step.feed_value = std::round(rpm) * number_of(*request.drill_ipr);
      step.feed = fixed(step.feed_value, metric ? 1 : 2);
    } else {
      step.notes.push_back("no feed: give --drill-ipr for one");
    }
  } else {
    step.notes.push_back(request.drill_ipr ? "no speed nor feed: --drill-ipr needs --drill-sfm"
                                           : "no speed nor feed: give --drill-sfm and --drill-ipr");
  }
  return step;
}

// The hole's depth: --depth, else `otherwise`; a given one no shallower
// than `at_least`.
bool hole_depth(const HoleRequest& request, double otherwise, double at_least, HolePlan& plan,
                double& depth, std::string_view below_what) {
  plan.depth_given = request.depth.has_value();
  depth = request.depth ? number_of(*request.depth) : otherwise;
  if (request.depth && depth <= at_least) {
    plan.refusal = refused(request, "--depth " + std::string(*request.depth) + " " +
                                        unit_word(request.units) + " is not below the " +
                                        std::string(below_what) + "'s " +
                                        worked_length(at_least, request.units) + " " +
                                        unit_word(request.units));
    return false;
  }
  plan.hole_depth = worked_length(depth, request.units);
  return true;
}

std::optional<Drill> drill_of_row(std::string_view name, std::string_view unit) {
  return find_drill(name, unit == "mm");
}

void plan_counterbore(const HoleRequest& request, HolePlan& plan) {
  const auto* head = find_socket_head(request.size);
  const auto* clearance = find_clearance(request.size, request.fit);
  const auto* counterbore = find_counterbore(request.size, request.fit);
  if (!head || !clearance || !counterbore) {
    plan.refusal = refused(request, "no socket head cap screw " + quoted(request.size) +
                                        "; covered: " +
                                        covered_sizes(hole_data::socket_head_cap_screws));
    return;
  }
  const auto drill = drill_of_row(clearance->drill, clearance->unit);
  const bool metric = head->unit == "mm";
  const RowLength body{head->body_diameter, metric};
  const RowLength bore{counterbore->counterbore_diameter, metric};
  const RowLength bore_depth{counterbore->depth, metric};
  double depth = 0;
  const double bore_to = job_value(bore_depth, request.units);
  if (!hole_depth(request, bore_to + default_depth_diameters * job_value(body, request.units),
                  bore_to, plan, depth, "counterbore")) {
    return;
  }
  plan.sizes.push_back({"clearance_drill", drill->name(), in_units(drill->diameter(), request.units),
                        clearance->source});
  plan.sizes.push_back({"counterbore", std::string(counterbore->tool) + (metric ? " mm" : ""),
                        in_units(bore, request.units), counterbore->source});
  plan.sizes.push_back({"counterbore_depth", "", in_units(bore_depth, request.units),
                        counterbore->source});
  plan.sizes.push_back({"head_diameter", "", in_units({head->head_diameter_max, metric},
                                                      request.units), head->source});
  plan.steps.push_back(spot_step(request, drill->diameter()));
  plan.steps.push_back(drill_step(request, *drill, depth));
  HoleStep bore_step = program_step(request, Operation::counterbore, "talven",
                                    {program_word(bore, request.units)});
  bore_step.tool = std::string(counterbore->tool) + (metric ? " mm" : "") + " counterbore";
  bore_step.diameter = in_units(bore, request.units);
  bore_step.depth = in_units(bore_depth, request.units);
  plan.steps.push_back(std::move(bore_step));
}

void plan_countersink(const HoleRequest& request, HolePlan& plan) {
  const auto* head = find_flat_head(request.size);
  const auto* clearance = find_clearance(request.size, request.fit);
  const auto* countersink = find_countersink(request.size);
  if (!head || !clearance || !countersink) {
    plan.refusal = refused(request, "no flat head screw " + quoted(request.size) +
                                        "; covered: " + covered_sizes(hole_data::flat_head_screws));
    return;
  }
  const auto drill = drill_of_row(clearance->drill, clearance->unit);
  const bool metric = head->unit == "mm";
  const RowLength sink{countersink->countersink_diameter, metric};
  double depth = 0;
  if (!hole_depth(request,
                  default_depth_diameters * job_value({head->body_diameter, metric}, request.units),
                  0, plan, depth, "work")) {
    return;
  }
  plan.sizes.push_back({"clearance_drill", drill->name(), in_units(drill->diameter(), request.units),
                        clearance->source});
  plan.sizes.push_back({"countersink", "", in_units(sink, request.units), countersink->source});
  plan.steps.push_back(spot_step(request, drill->diameter()));
  plan.steps.push_back(drill_step(request, *drill, depth));
  HoleStep sink_step = program_step(request, Operation::countersink, "vorax",
                                    {program_word(sink, request.units), std::string(countersink->angle)});
  sink_step.tool = std::string(countersink->angle) + " deg countersink";
  sink_step.diameter = in_units(sink, request.units);
  plan.steps.push_back(std::move(sink_step));
}

void plan_ream(const HoleRequest& request, HolePlan& plan) {
  const std::optional<PlainDecimal> typed = read_plain_decimal(request.size);
  const ReamDrill found = typed ? ream_drill(number_of(request.size), request.units) : ReamDrill{};
  if (!typed || !found.band) {
    plan.refusal = refused(request, "no finished diameter " + quoted(request.size) +
                                        "; covered: " + covered_ream_diameters(request.units));
    return;
  }
  const std::string units = unit_word(request.units);
  if (!found.drill) {
    plan.refusal = refused(request, "no standard drill leaves " +
                                        std::string(found.band->stock_min) + " to " +
                                        std::string(found.band->stock_max) + " " + units +
                                        " of stock under " + std::string(request.size) + " " +
                                        units + "; covered: " +
                                        covered_ream_diameters(request.units));
    return;
  }
  const double finished = number_of(request.size);
  double depth = 0;
  if (!hole_depth(request, default_depth_diameters * finished, 0, plan, depth, "work")) return;
  const Drill& drill = *found.drill;
  const double drill_diameter = job_value(drill.diameter(), request.units);
  plan.sizes.push_back({"drill", drill.name(), in_units(drill.diameter(), request.units),
                        drill.row->source});
  plan.sizes.push_back({"stock", "", worked_length(found.stock, request.units), found.band->source});
  plan.sizes.push_back({"allowance", "",
                        std::string(found.band->stock_min) + " to " +
                            std::string(found.band->stock_max),
                        found.band->source});
  plan.steps.push_back(spot_step(request, drill.diameter()));
  plan.steps.push_back(drill_step(request, drill, depth + drill_point_diameters * drill_diameter));
  HoleStep ream_step = program_step(request, Operation::ream, "ream", {std::string(request.size)});
  ream_step.tool = std::string(request.size) + (request.units == Units::millimetres ? " mm" : "") +
                   " reamer";
  ream_step.diameter = std::string(request.size);
  ream_step.depth = worked_length(depth, request.units);
  ream_step.notes.push_back("stock " + worked_length(found.stock, request.units) + " " + units +
                            " on diameter");
  plan.steps.push_back(std::move(ream_step));
}

void plan_tap(const HoleRequest& request, HolePlan& plan) {
  const auto* thread = find_thread(request.size);
  if (!thread) {
    plan.refusal = refused(request, "no thread " + quoted(request.size) + "; covered: " +
                                        covered_threads());
    return;
  }
  const bool metric_thread = thread->unit == "mm";
  const auto found = tap_drill(*thread, number_of(request.thread_percent));
  if (!found) {  // the data's test holds every thread to a drill inside its limits
    plan.refusal = refused(request, "no standard drill inside " + std::string(request.size) +
                                        "'s minor diameter limits");
    return;
  }
  const RowLength major{thread->major_diameter, metric_thread};
  const double pitch_own = thread_pitch(*thread);
  const bool metric = request.units == Units::millimetres;
  const double pitch = metric == metric_thread
                           ? pitch_own
                           : (metric ? pitch_own * mm_per_inch : pitch_own / mm_per_inch);
  double depth = 0;
  if (!hole_depth(request, default_depth_diameters * job_value(major, request.units), 0, plan,
                  depth, "work")) {
    return;
  }
  const Drill& drill = found->drill;
  const double drill_diameter = job_value(drill.diameter(), request.units);
  plan.thread_percent = std::string(request.thread_percent);
  plan.real_percent = fixed(found->percent, 0);
  plan.sizes.push_back({"tap_drill", drill.name(), in_units(drill.diameter(), request.units),
                        drill.row->source});
  plan.sizes.push_back({"minor_diameter", "",
                        in_units({thread->minor_diameter_min, metric_thread}, request.units) +
                            " to " +
                            in_units({thread->minor_diameter_max, metric_thread}, request.units),
                        thread->source});
  plan.steps.push_back(spot_step(request, drill.diameter()));
  plan.steps.push_back(drill_step(
      request, drill, depth + plug_chamfer_pitches * pitch + drill_point_diameters * drill_diameter));
  HoleStep tap{};
  tap.operation = Operation::tap;
  tap.tool = std::string(thread->name) + " tap";
  tap.diameter = in_units(major, request.units);
  tap.depth = worked_length(depth, request.units);
  tap.pitch_value = pitch;
  tap.pitch = metric == metric_thread && metric ? std::string(thread->pitch)
                                                : trimmed(fixed(pitch, metric ? 4 : 6));
  if (request.tap_rpm) {
    const double rpm = number_of(*request.tap_rpm);
    tap.rpm_value = rpm;
    tap.rpm = std::string(*request.tap_rpm);
    // A tap advances one pitch a turn: its feed is the speed times the pitch.
    tap.feed_value = rpm * number_of(tap.pitch);
    tap.feed = trimmed(fixed(tap.feed_value, metric ? 3 : 5));
    if (request.ceiling_rpm > 0 && rpm > request.ceiling_rpm) {
      tap.flags.push_back("--tap-rpm " + std::string(*request.tap_rpm) +
                          " is over the machine's ceiling, " + std::string(request.ceiling_text) +
                          " rpm");
    }
  } else {
    tap.notes.push_back("no speed nor feed: give --tap-rpm for them");
  }
  plan.steps.push_back(std::move(tap));
}

void plan_spot(const HoleRequest& request, HolePlan& plan) {
  if (request.depth) {
    plan.refusal = refused(request, "takes no --depth: pimsot gives the spot's depth");
    return;
  }
  const std::optional<PlainDecimal> typed = read_plain_decimal(request.size);
  const RegisteredProgram* pimsot = find_program("pimsot");
  double low = 0, high = 0;
  for (const auto& argument : pimsot->description->arguments) {
    if (argument.name == "diameter") {
      low = argument.low;
      high = argument.high;
    }
  }
  const bool metric = request.units == Units::millimetres;
  const double inches = typed ? number_of(request.size) / (metric ? mm_per_inch : 1.0) : 0;
  if (!typed || inches < low - 1e-9 || inches > high + 1e-9) {
    const double scale = metric ? mm_per_inch : 1.0;
    plan.refusal = refused(request, "no drilled diameter " + quoted(request.size) +
                                        "; covered: " + trimmed(fixed(low * scale, 3)) + " to " +
                                        trimmed(fixed(high * scale, 3)) + " " +
                                        unit_word(request.units) + " (pimsot's drills)");
    return;
  }
  plan.steps.push_back(spot_step(request, std::string(request.size), std::string(request.size)));
}

}  // namespace

std::string_view hole_kind_name(HoleKind kind) { return hole_kind_description(kind).name; }

std::string hole_kind_names(std::string_view between) {
  std::string text;
  for (const HoleKindDescription& kind : hole_kinds) {
    if (!text.empty()) text += between;
    text += kind.name;
  }
  return text;
}

std::string_view operation_name(Operation operation) {
  switch (operation) {
    case Operation::spot: return "spot";
    case Operation::drill: return "drill";
    case Operation::counterbore: return "counterbore";
    case Operation::countersink: return "countersink";
    case Operation::ream: return "ream";
    case Operation::tap: return "tap";
  }
  return "";
}

HolePlan plan_hole(const HoleRequest& request) {
  HolePlan plan;
  plan.size = std::string(request.size);
  for (const HoleKindDescription& described : hole_kinds) {
    if (request.kind != described.name) continue;
    plan.kind = described.kind;
    switch (described.kind) {
      case HoleKind::counterbore: plan_counterbore(request, plan); break;
      case HoleKind::countersink: plan_countersink(request, plan); break;
      case HoleKind::ream: plan_ream(request, plan); break;
      case HoleKind::tap: plan_tap(request, plan); break;
      case HoleKind::spot: plan_spot(request, plan); break;
    }
    return plan;
  }
  plan.refusal = "hole: no kind " + quoted(request.kind) + " (" + hole_kind_names(", ") + ")";
  return plan;
}

}  // namespace cutdata
