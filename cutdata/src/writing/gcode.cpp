#include "writing/gcode.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "numbers/decimal_reading.hpp"
#include "numbers/fixed_decimals.hpp"
#include "running/machine.hpp"

namespace cutdata {
namespace {

bool in_range(const OptionDescription& option, float value) {
  return value <= option.high && (value > option.low || option.zero_allowed);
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

// The groups of modes a host states, each with the words it takes.
struct ModeGroup {
  std::array<std::string_view, 3> words;
  std::string HostModes::*field;
};
constexpr std::array<ModeGroup, 4> mode_groups{{
    {{"G17", "G18", "G19"}, &HostModes::plane},
    {{"G90", "G91", ""}, &HostModes::distance},
    {{"G93", "G94", "G95"}, &HostModes::feed},
    {{"G0", "G1", ""}, &HostModes::motion},
}};

// "g91 G95" as the host's modes, each group at most once; the rest stay
// the defaults. The word refused, or empty.
std::string read_host_modes(std::string_view text, HostModes& modes) {
  std::array<bool, mode_groups.size()> seen{};
  std::size_t at = 0;
  bool any = false;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == ',') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != ',') ++end;
    std::string word(text.substr(at, end - at));
    for (char& c : word) {
      if (c == 'g') c = 'G';
    }
    if (word.size() == 3 && word[0] == 'G' && word[1] == '0') word.erase(1, 1);  // G00, G01
    bool known = false;
    for (std::size_t group = 0; group < mode_groups.size() && !known; ++group) {
      for (const std::string_view name : mode_groups[group].words) {
        if (name.empty() || name != word) continue;
        if (seen[group]) return std::string(text.substr(at, end - at)) + " (a second word of its group)";
        seen[group] = true;
        modes.*mode_groups[group].field = word;
        known = true;
        break;
      }
    }
    if (!known) return std::string(text.substr(at, end - at));
    any = true;
    at = end;
  }
  return any ? std::string() : std::string("(none)");
}

// A number as every dialect reads it alike: a digit before the point and
// at least one after it ("-.75" gives "-0.75", "12" gives "12.0"), so that
// no control takes it in least increments. Written at `at`, which has room
// for the digits and three more; gives their end.
char* put_gcode_decimal(char* at, std::string_view digits) {
  if (!digits.empty() && digits.front() == '-') {
    *at++ = '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.front() == '.') *at++ = '0';
  copy_short(at, digits.data(), digits.size());
  at += digits.size();
  // (A figure's point is among its last few digits.)
  std::size_t left = digits.size();
  while (left > 0 && digits[left - 1] != '.') --left;
  if (left == 0) {
    at = std::copy_n(".0", 2, at);
  } else if (at[-1] == '.') {
    *at++ = '0';
  }
  return at;
}

std::string gcode_decimal(std::string_view digits) {
  std::string text(digits.size() + 3, '\0');
  text.resize(static_cast<std::size_t>(put_gcode_decimal(text.data(), digits) - text.data()));
  return text;
}

// A figure's digits (a record's or a metric figure's, at most a
// FigureValue's text) as a block writes them, held for the block.
struct BlockNumber {
  char text[sizeof FigureValue::text + 3];
  std::size_t length = 0;

  explicit BlockNumber(std::string_view digits)
      : length(static_cast<std::size_t>(put_gcode_decimal(text, digits) - text)) {}
  std::string_view view() const { return {text, length}; }
};

// A block's bytes, copied into room taken once for the whole block rather
// than checked piece by piece; committed when the block is written.
class BlockRoom {
 public:
  BlockRoom(RecordBuffer& out, std::size_t most) : out_(out), at_(out.room(most)) {}
  BlockRoom(const BlockRoom&) = delete;
  BlockRoom& operator=(const BlockRoom&) = delete;
  ~BlockRoom() { out_.commit(at_); }

  BlockRoom& operator+=(std::string_view text) {
    copy_short(at_, text.data(), text.size());
    at_ += text.size();
    return *this;
  }
  // For text written in place (a comment's).
  char*& at() { return at_; }

 private:
  RecordBuffer& out_;
  char* at_;
};

std::string without_trailing_zeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

bool in_millimetres(const GcodeOptions& options) {
  return options.program_units == Units::millimetres;
}

// A length typed for the jobs, in the program's units: as typed when the
// units are the same, else converted (to a tenth of a thousandth of an
// inch; exactly into millimetres).
std::string length_text(const TypedLength& length, const GcodeOptions& options) {
  const bool metric = in_millimetres(options);
  if (length.millimetres == metric) return gcode_decimal(length.typed);
  if (length.millimetres) {
    return gcode_decimal(
        without_trailing_zeros(fixed_decimals(static_cast<double>(nearest_float(length.typed)) / 25.4, 4)));
  }
  return gcode_decimal(exact_millimetres(length.typed).value_or(length.typed));
}

// A figure of the record (in inches, or ipm) in the program's units: the
// record's own digits, or in millimetres the record's metric digits.
BlockNumber figure_number(std::string_view digits, std::string_view unit, bool metric) {
  if (!metric) return BlockNumber(digits);
  return BlockNumber(metric_figure(digits, unit).text.view());
}

// Text inside a G-code comment: brackets for parentheses (a comment
// cannot hold them), '?' for a byte a controller would not show, and short enough for a
// controller's line.
constexpr std::size_t longest_comment = 160;

constexpr std::array<char, 256> comment_bytes = [] {
  std::array<char, 256> shown{};
  for (std::size_t byte = 0; byte < shown.size(); ++byte) {
    shown[byte] = byte >= 0x20 && byte < 0x7f ? static_cast<char>(byte) : '?';
  }
  shown['('] = '[';
  shown[')'] = ']';
  return shown;
}();

// What a block takes besides its pieces, at most: its literal text (under
// 300 bytes), the job's words twice (a tool change names them too) and the
// machine's name, each a comment, and its numbers (eleven in a LinuxCNC
// block).
constexpr std::size_t longest_comment_text = longest_comment + 3;
constexpr std::size_t block_own_bytes =
    512 + 3 * longest_comment_text + 12 * (sizeof FigureValue::text + 3);

char* put_comment_text(char* at, std::string_view text) {
  for (const char c : text) *at++ = comment_bytes[static_cast<unsigned char>(c)];
  return at;
}

// `text` as comment text, cut short with "..." past longest_comment: at
// most longest_comment_text bytes at `at`.
char* put_comment_cut(char* at, std::string_view text) {
  const bool cut = text.size() > longest_comment;
  if (cut) text = text.substr(0, longest_comment);
  at = put_comment_text(at, text);
  if (cut) at = std::copy_n("...", 3, at);
  return at;
}

void append_comment_text(RecordBuffer& out, std::string_view text) {
  out.commit(put_comment_cut(out.room(longest_comment_text), text));
}

// The words joined by blanks as comment text, as put_comment_cut of them
// joined would write it, without joining them first.
char* put_comment_words(char* at, const std::vector<std::string_view>& words) {
  std::size_t left = longest_comment;
  std::size_t total = 0;
  for (const std::string_view word : words) total += word.size() + 1;
  for (std::size_t i = 0; i < words.size() && left > 0; ++i) {
    if (i > 0) {
      *at++ = ' ';
      --left;
    }
    const std::string_view word = words[i].substr(0, left);
    at = put_comment_text(at, word);
    left -= word.size();
  }
  if (total - (total > 0 ? 1 : 0) > longest_comment) at = std::copy_n("...", 3, at);
  return at;
}

void append_job_comment(RecordBuffer& out, const std::vector<std::string_view>& words) {
  out += "(cutdata ";
  out.commit(put_comment_words(out.room(longest_comment_text), words));
  out += ")\n";
}

void append_no_motion(RecordBuffer& out, std::string_view why) {
  out += "(no motion: ";
  append_comment_text(out, why);
  out += ")\n\n";
}

std::string_view units_word(const GcodeOptions& options) {
  return in_millimetres(options) ? "G21" : "G20";
}

// The line that names the unit of every number in the block.
std::string_view units_comment(const GcodeOptions& options) {
  return in_millimetres(options)
             ? "(in millimetres [G21]: Z and R in mm, F in mm per minute, S in rpm, P in seconds)\n"
             : "(in inches [G20]: Z and R in inches, F in inches per minute, S in rpm, P in "
               "seconds)\n";
}

// The grbl block's last line, and a whole program's modes: the host's.
std::string host_modes_line(const GcodeOptions& options) {
  const HostModes& host = options.host;
  std::string line = host.plane + " " + std::string(units_word(options)) + " " + host.distance +
                     " " + host.feed;
  if (!host.motion.empty()) line += " " + host.motion;
  return line;
}

// The grbl block's end, the host's modes again: a feed mode word sets the
// feed to 0 on some controls (LinuxCNC), so it comes after the motion
// mode, and only when it is not the block's own G94.
std::string host_modes_end(const GcodeOptions& options) {
  const HostModes& host = options.host;
  std::string end = host.plane + " " + std::string(units_word(options)) + " " + host.distance;
  if (!host.motion.empty()) end += " " + host.motion;
  end += '\n';
  if (host.feed != "G94") end += host.feed + '\n';
  return end;
}

// Why a record that is not usable gets no motion: its flagging warnings.
std::string flagged_reasons(const JobOutcome& outcome) {
  std::string why;
  for (int i = 0; i < outcome.warning_count; ++i) {
    if (!outcome.warnings[i].flags) continue;
    if (!why.empty()) why += "; ";
    why += outcome.warnings[i].text;
  }
  if (why.empty()) why = "the record is not usable";
  return why;
}

// A spindle at rest cuts nothing, and a feed move at no feed is an error
// on every controller: such a job gets no block to stop on.
bool shown_as_zero(const FigureValue& figure) {
  for (const char c : figure.view()) {
    if (c != '0' && c != '.') return false;
  }
  return true;
}

using Pieces = GcodeWriter::Pieces;
using DepthFrom = GcodeWriter::DepthFrom;

// What the block cuts: its cycle and depth (in the program's units,
// without its sign), and where the depth came from.
struct BlockPlan {
  std::optional<HoleCycle> cycle;  // none: speed and feed only
  std::string_view depth;
  DepthFrom from = DepthFrom::no_cycle;
};

std::string_view cycle_code(HoleCycle cycle) {
  switch (cycle) {
    case HoleCycle::drill: return "G81";
    case HoleCycle::dwell: return "G82";
    case HoleCycle::feed_out: return "G85";
  }
  return "";
}

constexpr std::array<HoleCycle, 3> cycles{HoleCycle::drill, HoleCycle::dwell, HoleCycle::feed_out};

// Makes the pieces one after another into Pieces::text, each begun by
// `piece`; their views are set by `finish`, once the text no longer moves.
class PieceMaker {
 public:
  explicit PieceMaker(Pieces& pieces) : pieces_(pieces) { pieces_.text.reserve(4096); }

  // The piece made from here on, up to the next one's start.
  void piece(std::string_view& view) { starts_[count_++] = {&view, pieces_.text.size()}; }
  PieceMaker& operator+=(std::string_view part) {
    pieces_.text += part;
    return *this;
  }
  void finish() {
    for (std::size_t i = 0; i < count_; ++i) {
      const std::size_t end = i + 1 < count_ ? starts_[i + 1].at : pieces_.text.size();
      *starts_[i].view = std::string_view(pieces_.text).substr(starts_[i].at, end - starts_[i].at);
    }
  }

 private:
  struct Start {
    std::string_view* view;
    std::size_t at;
  };
  Pieces& pieces_;
  std::array<Start, 24> starts_{};  // more than Pieces has views
  std::size_t count_ = 0;
};

// The first comment's words on the cycle, the note on the depth and the
// lines up to the block's first speed, in both dialects.
void make_comment_pieces(PieceMaker& make, Pieces& pieces, const GcodeOptions& options) {
  for (const HoleCycle cycle : cycles) {
    const auto at = static_cast<std::size_t>(cycle);
    make.piece(pieces.cycle_to[at]);
    make += cycle == HoleCycle::feed_out ? "; feed to Z-" : "; drill to Z-";
    make.piece(pieces.cycle_out[at]);
    if (cycle == HoleCycle::dwell) {
      make += ", dwell ";
      make += options.dwell;
      make += " s";
    }
    make += cycle == HoleCycle::feed_out ? ", feed out" : ", rapid out";
  }
  const std::string host = host_modes_line(options);
  for (const DepthFrom from :
       {DepthFrom::report, DepthFrom::option, DepthFrom::none_given, DepthFrom::no_cycle}) {
    make.piece(pieces.note_to_speed[static_cast<std::size_t>(from)]);
    make += "; ";
    switch (from) {
      case DepthFrom::report:
        make += "depth from the report";
        if (options.depth) make += "; --depth is for jobs whose report gives none";
        break;
      case DepthFrom::option:
        if (options.depth) {
          make += "depth from --depth ";
          make += options.depth->typed;
          make += options.depth->millimetres ? " mm" : " in";
        }
        break;
      case DepthFrom::none_given: make += "no cycle: give --depth for one"; break;
      case DepthFrom::no_cycle: make += "no hole cycle for this program"; break;
    }
    make += ")\n";
    make += units_comment(options);
    if (options.dialect == Dialect::linuxcnc) {
      make += "(after the hole the host's own modes come back [M70, M72])\n(left set on purpose: S";
      continue;
    }
    if (from == DepthFrom::report || from == DepthFrom::option) {
      make += options.retract_to == RetractTo::start ? "(from and back to Z" : "(from Z";
      make += options.written.clearance;
      make += options.retract_to == RetractTo::start ? ", the clearance height [--clearance])\n"
                                                     : ", the clearance height, back to R)\n";
    }
    make += "(ends in the host's modes ";
    make += host;
    make += " [--program-units, --host-modes])\n(left set on purpose: S";
  }
}

// LinuxCNC saves the host's modes (M70) and restores them (M72): units,
// plane, distance and feed mode, the cycles' return mode. The feed is then
// set again in the host's own units, or in G93 or G95, where a feed per
// minute means nothing, to the host's, kept here: M72 restores the feed
// that a second M70 saved as 0 (LinuxCNC 2.9). The
// spindle is set before the save, so that it stays as this block set it.
// M72 keeps the motion mode, which G80 cleared: it is read before and set
// again, G0 or G1 (any other leaves G80, and a host line that needs it
// stops with the interpreter's error).
void make_linuxcnc_pieces(PieceMaker& make, Pieces& pieces, const GcodeOptions& options) {
  for (const bool cycle : {false, true}) {
    make.piece(pieces.settings[cycle ? 1 : 0]);
    make += " M3\nM70\n#<_cutdata_feed> = #<_feed>\n";
    if (cycle) make += "#<_cutdata_motion> = #<_motion_mode>\n";
    make += "G17 ";
    make += units_word(options);
    make += " G90 G94\n";
    make += options.written.spin_up;
    make += "F";
  }
  constexpr std::string_view restore = "M72\nF[#<_units_per_minute> * [[1 - #<_metric>] * ";
  for (const HoleCycle cycle : cycles) {
    const auto at = static_cast<std::size_t>(cycle);
    // G98: back to the height the tool started from when that is above R.
    make.piece(pieces.cycle_start[at]);
    make += options.retract_to == RetractTo::start ? "\nG98 " : "\nG99 ";
    make += cycle_code(cycle);
    make += " Z-";
    make.piece(pieces.cycle_end[at]);
    make += " R";
    make += options.written.retract;
    if (cycle == HoleCycle::dwell) {
      make += " P";
      make += options.written.dwell;
    }
    make += "\nG80\nG[#<_cutdata_motion> / 10 * [#<_cutdata_motion> LE 10] + 80 * "
            "[#<_cutdata_motion> GT 10]] (the host's G0 or G1 again, else G80)\n";
    make += restore;
  }
  make.piece(pieces.no_cycle_end);
  make += "\n";
  make += restore;
}

// grbl reads no parameters and saves no modes: the block is in the units
// the host runs in, and ends by setting the host's modes again, which the
// user states. It has no canned cycles: plain moves, from and back to the
// clearance height (or the R plane with --retract-to r).
void make_grbl_pieces(PieceMaker& make, Pieces& pieces, const GcodeOptions& options) {
  const std::string& clearance = options.written.clearance;
  const std::string& r = options.written.retract;
  make.piece(pieces.settings[0]);
  make += ")\nG17 ";
  make += units_word(options);
  make += " G90 G94\nS";
  make.piece(pieces.settings[1]);
  make += " M3\n";
  make += options.written.spin_up;
  make += "F";
  const std::string end = host_modes_end(options);
  for (const HoleCycle cycle : cycles) {
    const auto at = static_cast<std::size_t>(cycle);
    make.piece(pieces.cycle_start[at]);
    make += "\nG0 Z";
    make += clearance;
    make += "\nG0 Z";
    make += r;
    make += "\nG1 Z-";
    make.piece(pieces.cycle_end[at]);
    make += "\n";
    if (cycle == HoleCycle::dwell) {
      make += "G4 P";
      make += options.written.dwell;
      make += "\n";
    }
    make += cycle == HoleCycle::feed_out ? "G1 Z" : "G0 Z";
    make += r;
    make += "\n";
    if (options.retract_to == RetractTo::start) {
      make += "G0 Z";
      make += clearance;
      make += "\n";
    }
    make += end;
    make += "\n";
  }
  make.piece(pieces.no_cycle_end);
  make += "\n";
  make += end;
  make += "\n";
}

// The first comment: the figures, what limited them, what the cycle does.
void append_figures_comment(BlockRoom& out, const JobOutcome& outcome, std::string_view rpm,
                            std::string_view shown_feed, const BlockPlan& plan,
                            const GcodeOptions& options, const Pieces& pieces) {
  out += rpm;
  out += " rpm";
  const MachineOutcome& machine = outcome.machine;
  if (machine.in_force) {
    // What the machine (or the operator's speed) made of the job's speed.
    if (!machine.machine_name.empty()) {
      out += " on ";
      out.at() = put_comment_cut(out.at(), machine.machine_name);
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
  out += shown_feed;
  out += in_millimetres(options) ? " mm/min" : " ipm";
  if (machine.in_force && machine.feed_held) out += ", held to the machine's feed limit";
  if (plan.cycle) {
    const auto cycle = static_cast<std::size_t>(*plan.cycle);
    out += pieces.cycle_to[cycle];
    out += plan.depth;
    out += pieces.cycle_out[cycle];
  }
  out += pieces.note_to_speed[static_cast<std::size_t>(plan.from)];
}

void append_linuxcnc_block(BlockRoom& out, const BlockPlan& plan, std::string_view speed,
                           std::string_view inch_feed, std::string_view metric_feed,
                           const GcodeOptions& options, const Pieces& pieces) {
  out += speed;
  out += " M3, and F";
  out += inch_feed;
  out += " in G20, F";
  out += metric_feed;
  out += " in G21; in G93 or G95 the host's)\nS";
  out += speed;
  out += pieces.settings[plan.cycle ? 1 : 0];
  out += in_millimetres(options) ? metric_feed : inch_feed;
  if (plan.cycle) {
    const auto cycle = static_cast<std::size_t>(*plan.cycle);
    out += pieces.cycle_start[cycle];
    out += plan.depth;
    out += pieces.cycle_end[cycle];
  } else {
    out += pieces.no_cycle_end;
  }
  out += inch_feed;
  out += " + #<_metric> * ";
  out += metric_feed;
  out += "] + [1 - #<_units_per_minute>] * #<_cutdata_feed>]\n\n";
}

void append_grbl_block(BlockRoom& out, const BlockPlan& plan, std::string_view speed,
                       std::string_view feed, const Pieces& pieces) {
  out += speed;
  out += " M3 and F";
  out += feed;
  out += pieces.settings[0];
  out += speed;
  out += pieces.settings[1];
  out += feed;
  if (plan.cycle) {
    const auto cycle = static_cast<std::size_t>(*plan.cycle);
    out += pieces.cycle_start[cycle];
    out += plan.depth;
    out += pieces.cycle_end[cycle];
  } else {
    out += pieces.no_cycle_end;
  }
}

}  // namespace

std::optional<std::string> set_gcode_option(GcodeOptions& options, const OptionDescription& option,
                                            std::optional<std::string_view> value) {
  const std::string name(option.name);
  if (option.value == OptionValue::none) {
    options.program = true;
    return std::nullopt;
  }
  const std::string needs =
      option.value == OptionValue::choice ? choice_list(option) : std::string(option.needs);
  if (!value) return name + " needs " + needs;
  const auto refused = [&] { return name + " takes " + needs + ", not '" + std::string(*value) + "'"; };
  std::optional<float> number;
  if (option.value == OptionValue::length || option.value == OptionValue::seconds) {
    number = read_number(*value);
    // Lengths are checked once their units are known (settle_gcode_options).
    if (!number || (option.value == OptionValue::seconds && !in_range(option, *number))) {
      return name + " takes " + needs +
             " (digits with at most one point, at most 4 decimals), not '" + std::string(*value) +
             "'";
    }
  }
  switch (option.id) {
    case OptionId::dialect:
      if (*value == "linuxcnc") {
        options.dialect = Dialect::linuxcnc;
      } else if (*value == "grbl") {
        options.dialect = Dialect::grbl;
      } else {
        return refused();
      }
      return std::nullopt;
    case OptionId::program_units: {
      const std::optional<Units> units = read_units(*value);
      if (!units) return refused();
      options.program_units = units;
      return std::nullopt;
    }
    case OptionId::retract_to:
      if (*value == "start") {
        options.retract_to = RetractTo::start;
      } else if (*value == "r" || *value == "R") {
        options.retract_to = RetractTo::r_plane;
      } else {
        return refused();
      }
      return std::nullopt;
    case OptionId::host_modes: {
      HostModes modes;
      const std::string bad = read_host_modes(*value, modes);
      if (!bad.empty()) {
        std::string why = refused() + ": " + bad;
        if (bad == "G20" || bad == "G21" || bad == "g20" || bad == "g21") {
          why += "; the units are --program-units";
        }
        return why;
      }
      options.host = modes;
      options.host_given = true;
      return std::nullopt;
    }
    case OptionId::depth: options.depth = TypedLength{std::string(*value), false, *number}; break;
    case OptionId::retract:
      options.retract = TypedLength{std::string(*value), false, *number};
      options.retract_given = true;
      break;
    case OptionId::clearance:
      options.clearance = TypedLength{std::string(*value), false, *number};
      options.clearance_given = true;
      break;
    case OptionId::dwell: options.dwell = std::string(*value); break;
    case OptionId::spin_up: options.spin_up = std::string(*value); break;
    default: return "unknown option '" + name + "'";
  }
  return std::nullopt;
}

std::optional<std::string> settle_gcode_options(GcodeOptions& options, Units jobs_units) {
  const bool millimetres = jobs_units == Units::millimetres;
  if (!options.program_units) options.program_units = jobs_units;
  const auto settle = [millimetres](TypedLength& length,
                                    std::string_view name) -> std::optional<std::string> {
    const OptionDescription& option = *find_option(name);
    if (millimetres) {
      length.millimetres = true;
      length.inches = static_cast<float>(static_cast<double>(length.inches) / 25.4);
    }
    if (in_range(option, length.inches) && length.inches > 0.0f) return std::nullopt;
    return std::string(option.name) + " takes " + std::string(option.needs) + ", not " +
           length.typed + (millimetres ? " mm" : " in");
  };
  if (options.depth) {
    if (auto why = settle(*options.depth, "--depth")) return why;
  }
  if (options.retract_given) {
    if (auto why = settle(options.retract, "--retract")) return why;
  }
  if (options.clearance_given) {
    if (auto why = settle(options.clearance, "--clearance")) return why;
  }
  if (options.host_given && options.dialect == Dialect::linuxcnc) {
    return std::string(
        "--host-modes is for --dialect grbl: a LinuxCNC block saves the host's modes and "
        "restores them itself (M70, M72), and a whole program (--program) sets its own");
  }
  if (options.host_given && options.program) {
    return std::string("--host-modes is for a block pasted into a program: --program sets its own modes");
  }
  const bool clearance_used = options.program || options.dialect == Dialect::grbl;
  if (clearance_used && !(options.clearance.inches > options.retract.inches)) {
    return "--clearance " + options.clearance.typed + " must be above the R plane, --retract " +
           options.retract.typed;
  }
  // As every block writes them, once for the run.
  options.written.retract = length_text(options.retract, options);
  options.written.clearance = length_text(options.clearance, options);
  options.written.dwell = gcode_decimal(options.dwell);
  if (options.spin_up) options.written.spin_up = "G4 P" + gcode_decimal(*options.spin_up) + '\n';
  return std::nullopt;
}

GcodeWriter::GcodeWriter(const GcodeOptions& options) : options_(options) {
  PieceMaker make(pieces_);
  make.piece(pieces_.depth);
  if (options.depth) make += length_text(*options.depth, options);
  make_comment_pieces(make, pieces_, options);
  if (options.dialect == Dialect::linuxcnc) {
    make_linuxcnc_pieces(make, pieces_, options);
  } else {
    make_grbl_pieces(make, pieces_, options);
  }
  make.piece(pieces_.tool_change);
  make += "M5\nG0 Z";
  make += options.written.clearance;
  make += "\n(tool change: next ";
  make.finish();
}

const GcodeWriter::ProgramCuts& GcodeWriter::cuts_of(const ProgramDescription& program) {
  for (std::size_t i = 0; i < program_count_; ++i) {
    if (programs_[i].program == &program) return programs_[i];
  }
  // (When the table is full, its last place holds the latest program.)
  if (program_count_ < programs_.size()) ++program_count_;
  ProgramCuts& cuts = programs_[program_count_ - 1];
  cuts = {&program, meaning_figure(program, FigureMeaning::spindle_speed),
          meaning_figure(program, FigureMeaning::table_feed),
          meaning_figure(program, FigureMeaning::depth_to_cut), hole_making(program)};
  return cuts;
}

void GcodeWriter::begin(RecordBuffer& out) {
  if (!options_.program) return;
  std::string start = "(cutdata program for ";
  start += options_.dialect == Dialect::linuxcnc ? "LinuxCNC" : "grbl";
  start += in_millimetres(options_) ? ", in millimetres" : ", in inches";
  start += ": Z0 is the top of the work, each hole at the tool's X/Y, Z";
  start += options_.written.clearance;
  start += " the clearance height)\n";
  start += "G17 ";
  start += units_word(options_);
  // (grbl has no cycles for G80 to cancel.)
  start += options_.dialect == Dialect::linuxcnc ? " G40 G80 G90 G94\nG0 Z" : " G40 G90 G94\nG0 Z";
  start += options_.written.clearance;
  start += "\n\n";
  out += start;
}

void GcodeWriter::job(RecordBuffer& out, const JobOutcome& outcome,
                      const std::vector<std::string_view>& words) {
  if (!outcome.usable()) return refusal(out, words, flagged_reasons(outcome));
  const ProgramCuts& cuts = cuts_of(*outcome.program);
  const std::size_t figures = outcome.program->figures.size();
  const FigureValue* rpm = cuts.rpm < figures ? &outcome.figures[cuts.rpm] : nullptr;
  const FigureValue* ipm = cuts.ipm < figures ? &outcome.figures[cuts.ipm] : nullptr;
  if (!rpm || !ipm || !rpm->shown || !ipm->shown) {
    return refusal(out, words, "the report shows no spindle speed or feed");
  }
  if (shown_as_zero(*rpm) || shown_as_zero(*ipm)) {
    return refusal(out, words, "a spindle speed or feed of 0");
  }
  const bool metric = in_millimetres(options_);
  BlockPlan plan;
  std::optional<BlockNumber> report_depth;
  if (cuts.making && cuts.depth < figures) {
    const FigureValue& given = outcome.figures[cuts.depth];
    if (!given.shown || given.view().front() == '-') {
      return refusal(out, words, "the report gives no depth to reach");
    }
    plan.cycle = cuts.making->cycle;
    report_depth = figure_number(given.view(), outcome.program->figures[cuts.depth].unit, metric);
    plan.depth = report_depth->view();
    plan.from = DepthFrom::report;
  } else if (cuts.making && options_.depth) {
    plan.cycle = cuts.making->cycle;
    plan.depth = pieces_.depth;
    plan.from = DepthFrom::option;
  } else if (cuts.making) {
    plan.from = DepthFrom::none_given;
  }
  // The feed in millimetres per minute is the record's metric digits: a
  // LinuxCNC block sets it for a host in G21, whatever its own units.
  const BlockNumber speed(rpm->view());
  const BlockNumber inch_feed(ipm->view());
  std::optional<MetricFigure> metric_ipm;
  if (metric || options_.dialect == Dialect::linuxcnc) metric_ipm = metric_figure(ipm->view(), "ipm");
  // (The pieces' text holds every piece: more than any block takes of it.)
  BlockRoom block(out, pieces_.text.size() + block_own_bytes + outcome.max_rpm_text.size());
  if (options_.program && moved_) {
    // The tool of the job before is in the spindle: stop for the next.
    block += pieces_.tool_change;
    block.at() = put_comment_words(block.at(), words);
    block += ")\nM0\n";
  }
  moved_ = true;
  block += "(cutdata ";
  block.at() = put_comment_words(block.at(), words);
  block += ")\n(";
  append_figures_comment(block, outcome, rpm->view(), metric ? metric_ipm->text.view() : ipm->view(),
                         plan, options_, pieces_);
  if (options_.dialect == Dialect::linuxcnc) {
    const BlockNumber metric_feed(metric_ipm->text.view());
    append_linuxcnc_block(block, plan, speed.view(), inch_feed.view(), metric_feed.view(), options_,
                          pieces_);
  } else {
    const BlockNumber feed = metric ? BlockNumber(metric_ipm->text.view()) : inch_feed;
    append_grbl_block(block, plan, speed.view(), feed.view(), pieces_);
  }
}

void GcodeWriter::refusal(RecordBuffer& out, const std::vector<std::string_view>& words,
                          std::string_view why) {
  append_job_comment(out, words);
  append_no_motion(out, why);
}

void GcodeWriter::end(RecordBuffer& out) {
  if (!options_.program) return;
  out += "M5\nG0 Z" + options_.written.clearance + "\nM2\n";
}

}  // namespace cutdata
