#include "gcode.hpp"

#include <array>
#include <cstdlib>

#include "decimal_reading.hpp"
#include "fixed_decimals.hpp"
#include "machine.hpp"

namespace cutdata {
namespace {

struct NumberOption {
  std::string_view name;
  std::string_view what;  // for the usage error
  float low, high;        // the values taken (inches, seconds), both included
  bool zero_allowed;
};

// Lengths in inches, the dwell in seconds: a depth deeper than a hole
// tool reaches or a retract plane far above the work is a typing error.
constexpr std::array<NumberOption, 3> number_options{{
    {"--depth", "a depth, more than 0 and at most 12 in (304.8 mm)", 0.0f, 12.0f, false},
    {"--retract", "a retract plane above Z0, more than 0 and at most 4 in (101.6 mm)", 0.0f,
     4.0f, false},
    {"--dwell", "a dwell in seconds, 0 to 60", 0.0f, 60.0f, true},
}};

bool in_range(const NumberOption& number, float value) {
  return value <= number.high && (value > number.low || number.zero_allowed);
}

// Digits with at most one point, at most four after it, as G-code shows them.
std::optional<float> read_number(std::string_view text) {
  const std::size_t point = text.find('.');
  if (text.empty() || text.size() > 12) return std::nullopt;
  int digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (point != std::string_view::npos && text.size() - point - 1 > 4) return std::nullopt;
  // Not from_chars: the WebAssembly build's library has none for floats.
  return nearest_float(text);
}

const FigureValue* figure(const JobOutcome& outcome, std::string_view name) {
  const auto described = outcome.program->figures;
  for (std::size_t i = 0; i < described.size(); ++i) {
    if (described[i].name == name) return &outcome.figures[i];
  }
  return nullptr;
}

// Text inside a G-code comment: brackets for parentheses (a comment
// cannot hold them), '?' for a byte a controller would not show, and short enough for a
// controller's line.
void append_comment_text(std::string& out, std::string_view text) {
  constexpr std::size_t longest = 160;
  const bool cut = text.size() > longest;
  if (cut) text = text.substr(0, longest);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')') {
      out += c == '(' ? '[' : ']';
    } else {
      out += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
  }
  if (cut) out += "...";
}

void append_job_comment(std::string& out, const std::vector<std::string_view>& words) {
  std::string typed;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) typed += ' ';
    typed += words[i];
  }
  out += "(cutdata ";
  append_comment_text(out, typed);
  out += ")\n";
}

// What the cycle does, for the comment above it.
void append_cycle_comment(std::string& out, HoleCycle cycle, std::string_view depth,
                          const GcodeOptions& options) {
  out += cycle == HoleCycle::feed_out ? "feed to Z-" : "drill to Z-";
  out += depth;
  if (cycle == HoleCycle::dwell) {
    out += ", dwell ";
    out += options.dwell.text;
    out += " s";
  }
  out += cycle == HoleCycle::feed_out ? ", feed out" : ", rapid out";
}

void append_cycle(std::string& out, HoleCycle cycle, std::string_view depth,
                  const GcodeOptions& options) {
  const std::string_view r = options.retract.text;
  if (options.dialect == Dialect::linuxcnc) {
    // G98: back to the height the tool started from when that is above R.
    out += "G98 ";
    switch (cycle) {
      case HoleCycle::drill: out += "G81"; break;
      case HoleCycle::dwell: out += "G82"; break;
      case HoleCycle::feed_out: out += "G85"; break;
    }
    out += " Z-";
    out += depth;
    out += " R";
    out += r;
    if (cycle == HoleCycle::dwell) {
      out += " P";
      out += options.dwell.text;
    }
    out += "\nG80\n";
    return;
  }
  // Plain moves for a controller without canned cycles: down to the R
  // plane at rapid, feed to depth, out to the R plane.
  out += "G0 Z";
  out += r;
  out += "\nG1 Z-";
  out += depth;
  out += '\n';
  if (cycle == HoleCycle::dwell) {
    out += "G4 P";
    out += options.dwell.text;
    out += '\n';
  }
  out += cycle == HoleCycle::feed_out ? "G1 Z" : "G0 Z";
  out += r;
  out += '\n';
}

void append_no_motion(std::string& out, std::string_view why) {
  out += "(no motion: ";
  append_comment_text(out, why);
  out += ")\n\n";
}

// The depth a job's report gives to reach: its result in inches.
std::string_view depth_figure(const ProgramDescription& program) {
  for (const toolkit::FigureDescription& figure : program.figures) {
    if (figure.role == toolkit::FigureRole::result && figure.unit == "in") return figure.name;
  }
  return {};
}

}  // namespace

bool is_gcode_option(std::string_view option) {
  if (option == "--dialect") return true;
  for (const NumberOption& number : number_options) {
    if (number.name == option) return true;
  }
  return false;
}

std::optional<std::string> set_gcode_option(GcodeOptions& options, std::string_view option,
                                            std::optional<std::string_view> value) {
  if (option == "--dialect") {
    if (value == "linuxcnc") {
      options.dialect = Dialect::linuxcnc;
    } else if (value == "grbl") {
      options.dialect = Dialect::grbl;
    } else if (!value) {
      return "--dialect needs linuxcnc or grbl";
    } else {
      return "--dialect takes linuxcnc or grbl, not '" + std::string(*value) + "'";
    }
    return std::nullopt;
  }
  for (const NumberOption& number : number_options) {
    if (number.name != option) continue;
    if (!value) return std::string(option) + " needs " + std::string(number.what);
    const std::optional<float> read = read_number(*value);
    // Lengths are checked once their units are known (settle_gcode_options).
    if (!read || (option == "--dwell" && !in_range(number, *read))) {
      return std::string(option) + " takes " + std::string(number.what) +
             " (digits with at most one point, at most 4 decimals), not '" +
             std::string(*value) + "'";
    }
    const GcodeNumber given{std::string(*value), *read, {}};
    if (option == "--depth") options.depth = given;
    if (option == "--retract") {
      options.retract = given;
      options.retract_given = true;
    }
    if (option == "--dwell") options.dwell = given;
    return std::nullopt;
  }
  return "unknown option '" + std::string(option) + "'";
}

std::optional<std::string> settle_gcode_options(GcodeOptions& options, bool millimetres) {
  const auto settle = [millimetres](GcodeNumber& length,
                                    const NumberOption& number) -> std::optional<std::string> {
    const std::string typed = length.text;
    if (millimetres) {
      // In inches to four decimals (0.0025 mm), as the block is in G20.
      const double inches = static_cast<double>(length.value) / 25.4;
      length.text = fixed_decimals(inches, 4);
      while (length.text.back() == '0') length.text.pop_back();
      if (length.text.back() == '.') length.text.pop_back();
      length.value = static_cast<float>(inches);
      length.in_millimetres = typed + " mm";
    }
    if (in_range(number, length.value) && length.text != "0") return std::nullopt;
    return std::string(number.name) + " takes " + std::string(number.what) + ", not " + typed +
           (millimetres ? " mm" : " in");
  };
  if (options.depth) {
    if (auto why = settle(*options.depth, number_options[0])) return why;
  }
  if (!options.retract_given) return std::nullopt;
  return settle(options.retract, number_options[1]);
}

std::string_view gcode_options_help() {
  return "  --dialect linuxcnc|grbl with --format gcode: canned cycles (G81, G82,\n"
         "                          G85; the default) or plain G0/G1/G4 moves\n"
         "  --depth D               the depth for the jobs whose report gives none;\n"
         "                          without it they get speed and feed only\n"
         "  --retract R             the retract plane above Z0 (0.1 in); these two\n"
         "                          in the job's units, the block in inches\n"
         "  --dwell S               seconds at the bottom of a dwell cycle (0.5)\n";
}

std::optional<HoleMaking> hole_making(const ProgramDescription& program) {
  // What each kind of tool does at the bottom of its hole: a countersink
  // and a counterbore dwell to leave a clean face, a reamer feeds out so
  // as not to score the bore it has just made, the others rapid out.
  static constexpr std::array<std::pair<std::string_view, HoleCycle>, 5> table{{
      {"pimsot", HoleCycle::drill},
      {"vorax", HoleCycle::dwell},
      {"ream", HoleCycle::feed_out},
      {"talven", HoleCycle::dwell},
      {"hudmel", HoleCycle::drill},
  }};
  for (const auto& [name, cycle] : table) {
    if (name == program.name) return HoleMaking{cycle, depth_figure(program)};
  }
  return std::nullopt;
}

// A block is a few short lines: it is made as a string, then appended.
static void make_block(std::string& out, const JobOutcome& outcome,
                const std::vector<std::string_view>& words, const GcodeOptions& options) {
  append_job_comment(out, words);
  if (!outcome.usable()) {
    std::string why;
    for (int i = 0; i < outcome.warning_count; ++i) {
      if (!outcome.warnings[i].flags) continue;
      if (!why.empty()) why += "; ";
      why += outcome.warnings[i].text;
    }
    if (why.empty()) why = "the record is not usable";
    return append_no_motion(out, why);
  }
  const FigureValue* rpm = figure(outcome, "rpm");
  const FigureValue* ipm = figure(outcome, "ipm");
  if (!rpm || !ipm || !rpm->shown || !ipm->shown) {
    return append_no_motion(out, "the report shows no spindle speed or feed");
  }
  // A feed move at no feed is an error on every controller, and a spindle
  // at rest cuts nothing: such a job gets no block to stop on.
  if (std::string_view(rpm->view()).find_first_not_of("0.") == std::string_view::npos ||
      std::string_view(ipm->view()).find_first_not_of("0.") == std::string_view::npos) {
    return append_no_motion(out, "a spindle speed or feed of 0");
  }
  const std::optional<HoleMaking> making = hole_making(*outcome.program);
  std::string_view depth;
  std::string note;
  if (making && !making->depth_figure.empty()) {
    const FigureValue* given = figure(outcome, making->depth_figure);
    if (!given || !given->shown || given->view().front() == '-') {
      return append_no_motion(out, "the report gives no depth to reach");
    }
    depth = given->view();
    note = "depth from the report";
    if (options.depth) note += "; --depth is for jobs whose report gives none";
  } else if (making && options.depth) {
    depth = options.depth->text;
    note = "depth from --depth";
    if (!options.depth->in_millimetres.empty()) note += " " + options.depth->in_millimetres;
  } else if (making) {
    note = "no cycle: give --depth for one";
  } else {
    note = "no hole cycle for this program";
  }

  out += "(";
  out += rpm->view();
  out += " rpm";
  const MachineOutcome& machine = outcome.machine;
  if (machine.in_force) {
    // What the machine (or the operator's speed) made of the job's speed.
    if (!machine.machine_name.empty()) {
      out += " on ";
      append_comment_text(out, machine.machine_name);
    }
    if (machine.limit != SpeedLimit::none) {
      out += ", limited by ";
      out += limit_code(machine.limit);
    }
  } else if (outcome.held_to_ceiling) {
    out += ", held to ";
    out += outcome.max_rpm_text;
  }
  out += ", ";
  out += ipm->view();
  out += " ipm";
  if (machine.in_force && machine.feed_held) out += ", held to the machine's feed limit";
  if (!depth.empty()) {
    out += "; ";
    append_cycle_comment(out, making->cycle, depth, options);
  }
  out += "; ";
  out += note;
  out += ")\n";
  out += "G17 G20 G90\nS";
  out += rpm->view();
  out += " M3\nF";
  out += ipm->view();
  out += '\n';
  if (!depth.empty()) append_cycle(out, making->cycle, depth, options);
  out += '\n';
}

void append_gcode(RecordBuffer& out, const JobOutcome& outcome,
                  const std::vector<std::string_view>& words, const GcodeOptions& options) {
  std::string block;
  make_block(block, outcome, words, options);
  out += block;
}

void append_gcode_refusal(RecordBuffer& out, const std::vector<std::string_view>& words,
                          std::string_view why) {
  std::string block;
  append_job_comment(block, words);
  append_no_motion(block, why);
  out += block;
}

}  // namespace cutdata
