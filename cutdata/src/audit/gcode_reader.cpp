#include "audit/gcode_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "numbers/decimal_reading.hpp"
#include "numbers/fixed_decimals.hpp"

namespace cutdata {
namespace {

// A program may set this many parameters of its own; a program that sets
// more is refused rather than let the audit's memory grow with it.
constexpr std::size_t most_parameters = 512;

// Brackets nested deeper are no program's (cutdata's own nest three); each
// level is a call deeper, and a line of 4096 '[' would overflow a stack.
constexpr int deepest_brackets = 32;

// Larger numbers are no speed, feed, tool or dwell a program means.
constexpr double largest_number = 1e9;

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_axis(char c) { return std::string_view("XYZABCUVW").find(c) != std::string_view::npos; }

// A G or M number in tenths (G17.1 is 171), or -1 when it is none.
int tenths(double value) {
  const double scaled = value * 10.0;
  const double rounded = std::round(scaled);
  if (value < 0 || std::fabs(scaled - rounded) > 1e-6 || rounded > 100000) return -1;
  return static_cast<int>(rounded);
}

std::string code_name(char letter, int code) {
  std::string name(1, letter);
  name += std::to_string(code / 10);
  if (code % 10 != 0) {
    name += '.';
    name += static_cast<char>('0' + code % 10);
  }
  return name;
}

bool is_cycle(int motion) {
  return motion == 730 || motion == 740 || (motion >= 810 && motion <= 890 && motion != 870);
}

// The cycles whose P is a dwell at the bottom, in seconds.
bool cycle_dwells(int motion) {
  return motion == 820 || motion == 860 || motion == 880 || motion == 890;
}

// The G codes read and left alone: they change nothing a cut's speed or
// feed depends on (planes, offsets, compensation, path control, G97).
constexpr std::array<int, 37> harmless_g{
    170, 171, 180, 181, 190, 191, 70,  80,  400, 410, 411, 420, 421, 430, 431, 432, 490, 540, 550,
    560, 570, 580, 590, 591, 592, 593, 610, 611, 640, 901, 911, 970, 980, 990, 921, 922, 923};

// The non-modal codes that take the line's axis words for themselves.
constexpr std::array<int, 6> axis_taking_g{100, 280, 281, 300, 301, 920};

// The M codes read and left alone: coolant, overrides, outputs, pauses.
constexpr std::array<int, 16> harmless_m{7,  8,  9,  48, 49, 50, 51, 52,
                                         53, 62, 63, 64, 65, 66, 67, 68};

// Digits with at most one point as strtod reads them. A G-code number has
// few digits: up to 15 of them are a whole number a double holds exactly,
// and one division by an exact power of ten rounds it as strtod does;
// longer ones take the general reader.
double decimal_value(std::string_view digits) {
  constexpr double powers_of_ten[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t whole = 0;
  int significant = 0, decimals = 0;
  bool point = false;
  for (const char c : digits) {
    if (c == '.') {
      point = true;
      continue;
    }
    if (significant > 0 || c != '0') ++significant;
    whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
    if (point) ++decimals;
  }
  if (significant <= 15 && decimals <= 15) {
    return static_cast<double>(whole) / powers_of_ten[decimals];
  }
  return read_double(digits).value_or(0.0);
}

struct Operator {
  std::string_view text;
  int level;
};
// "**" before "*": the longer operator is looked for first.
constexpr Operator operators[] = {
    {"**", 1}, {"*", 2},  {"/", 2},  {"MOD", 2}, {"+", 3},   {"-", 3},  {"EQ", 4},  {"NE", 4},
    {"GT", 4}, {"GE", 4}, {"LT", 4}, {"LE", 4},  {"AND", 5}, {"OR", 5}, {"XOR", 5},
};

std::string quoted(char c) {
  std::string text(1, '\'');
  text += c;
  text += '\'';
  return text;
}

template <class Table>
bool listed(const Table& table, int code) {
  return std::find(table.begin(), table.end(), code) != table.end();
}

// A value as the interpreter writes it into a word with `decimals`
// decimals and reads it back (M72 puts F and S back so).
double written_back(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::strtod(text, nullptr);
}

}  // namespace

bool GcodeReader::refuse(std::string why) {
  refusal_ = std::move(why);
  return false;
}

// Comments and blanks out, capitals in: LinuxCNC reads "g 1 x 1" as G1X1.
bool GcodeReader::clean_line(std::string_view text) {
  clean_.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      const std::size_t close = text.find(')', i);
      if (close == std::string_view::npos) return refuse("a comment opened with '(' is not closed");
      i = close;
      continue;
    }
    if (c == ';') break;
    if (c == ' ' || c == '\t') continue;
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) {
      return refuse("a byte that is no G-code (not printable ASCII)");
    }
    clean_ += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return true;
}

bool GcodeReader::read_parameter_name(std::string& name) {
  name.clear();
  if (at_ < clean_.size() && clean_[at_] == '<') {
    const std::size_t close = clean_.find('>', at_);
    if (close == std::string::npos) return refuse("a parameter name opened with '<' is not closed");
    name = clean_.substr(at_, close + 1 - at_);
    at_ = close + 1;
    return true;
  }
  while (at_ < clean_.size() && is_digit(clean_[at_])) name += clean_[at_++];
  if (name.empty()) return refuse("a parameter '#' with neither a number nor a <name>");
  return true;
}

// The value of a parameter: one the program set, or one of the
// interpreter's own that a block reads to put the program's modes back.
bool GcodeReader::parameter_value(const std::string& name, double& value) {
  for (const auto& [set, held] : parameters_) {
    if (set == name) {
      value = held;
      return true;
    }
  }
  const bool known_units = modes_.metric.has_value();
  const bool metric = known_units && *modes_.metric;
  struct System {
    std::string_view name;
    double value;
    bool needs_units;
  };
  const System system[] = {
      {"<_FEED>", modes_.feed, false},
      {"<_RPM>", modes_.rpm, false},
      {"<_MOTION_MODE>", static_cast<double>(motion_), false},
      {"<_UNITS_PER_MINUTE>", modes_.feed_mode == 940 ? 1.0 : 0.0, false},
      {"<_UNITS_PER_REV>", modes_.feed_mode == 950 ? 1.0 : 0.0, false},
      {"<_INVERSE_TIME>", modes_.feed_mode == 930 ? 1.0 : 0.0, false},
      {"<_ABSOLUTE>", modes_.absolute ? 1.0 : 0.0, false},
      {"<_INCREMENTAL>", modes_.absolute ? 0.0 : 1.0, false},
      {"<_METRIC>", metric ? 1.0 : 0.0, true},
      {"<_IMPERIAL>", known_units && !metric ? 1.0 : 0.0, true},
      {"<_CURRENT_TOOL>", static_cast<double>(tool_), false},
      {"<_SELECTED_TOOL>", static_cast<double>(selected_tool_), false},
  };
  for (const System& parameter : system) {
    if (parameter.name != name) continue;
    if (parameter.needs_units && !known_units) {
      return refuse(std::string("#") + name +
                    " read before G20 or G21: the units are the controller's setting");
    }
    value = parameter.value;
    return true;
  }
  return refuse(std::string("#") + name +
                " is read but not set by the program (the controller's own value)");
}

// A number, a parameter, [an expression], each with signs before it.
bool GcodeReader::read_operand(double& value) {
  bool negative = false;
  while (at_ < clean_.size() && (clean_[at_] == '-' || clean_[at_] == '+')) {
    negative = negative != (clean_[at_] == '-');
    ++at_;
  }
  if (!read_unsigned_operand(value)) return false;
  if (negative) value = -value;
  return true;
}

bool GcodeReader::read_unsigned_operand(double& value) {
  if (at_ >= clean_.size()) return refuse("a word without its number");
  const char c = clean_[at_];
  if (c == '[') {
    if (brackets_ >= deepest_brackets) {
      return refuse(std::string("brackets nested more than ") + std::to_string(deepest_brackets) +
                    " deep");
    }
    ++at_;
    ++brackets_;
    const bool read = read_expression(value, 5);
    --brackets_;
    if (!read) return false;
    if (at_ >= clean_.size() || clean_[at_] != ']') return refuse("an expression '[' not closed");
    ++at_;
    return true;
  }
  if (c == '#') {
    ++at_;
    std::string name;
    return read_parameter_name(name) && parameter_value(name, value);
  }
  if (is_digit(c) || c == '.') {
    const std::size_t start = at_;
    bool point = false;
    while (at_ < clean_.size() && (is_digit(clean_[at_]) || (clean_[at_] == '.' && !point))) {
      point = point || clean_[at_] == '.';
      ++at_;
    }
    const std::string_view digits(clean_.data() + start, at_ - start);
    if (digits == ".") return refuse("a '.' that is no number");
    value = decimal_value(digits);
    if (value >= largest_number)
      return refuse(std::string("the number ") + std::string(digits) + " is too large");
    return true;
  }
  if (is_letter(c)) return refuse("a function (ABS, SIN, EXISTS...): not evaluated here");
  return refuse(quoted(c) + " where a number belongs");
}

// RS274NGC's binary operators by precedence: 1 power, 2 times, divided by
// and MOD, 3 plus and minus, 4 comparisons, 5 AND, OR and XOR; each level
// left to right.
bool GcodeReader::read_expression(double& value, int level) {
  if (level == 0) return read_operand(value);
  if (!read_expression(value, level - 1)) return false;
  for (;;) {
    const Operator* found = nullptr;
    for (const Operator& op : operators) {
      if (op.level == level && std::string_view(clean_).substr(at_).starts_with(op.text)) {
        found = &op;
        break;
      }
    }
    if (!found) return true;
    at_ += found->text.size();
    double right = 0.0;
    if (!read_expression(right, level - 1)) return false;
    const std::string_view op = found->text;
    if (op == "**") {
      value = std::pow(value, right);
    } else if (op == "*") {
      value *= right;
    } else if (op == "/") {
      if (right == 0.0) return refuse("a division by zero");
      value /= right;
    } else if (op == "MOD") {
      if (right == 0.0) return refuse("MOD by zero");
      value = std::fmod(value, right);
    } else if (op == "+") {
      value += right;
    } else if (op == "-") {
      value -= right;
    } else if (op == "EQ") {
      value = value == right;
    } else if (op == "NE") {
      value = value != right;
    } else if (op == "GT") {
      value = value > right;
    } else if (op == "GE") {
      value = value >= right;
    } else if (op == "LT") {
      value = value < right;
    } else if (op == "LE") {
      value = value <= right;
    } else if (op == "AND") {
      value = value != 0.0 && right != 0.0;
    } else if (op == "OR") {
      value = value != 0.0 || right != 0.0;
    } else {
      value = (value != 0.0) != (right != 0.0);
    }
    if (!std::isfinite(value) || std::fabs(value) >= largest_number) {
      return refuse("an expression whose value is too large");
    }
  }
}

bool GcodeReader::read_words() {
  words_.clear();
  brackets_ = 0;
  settings_.clear();
  at_ = 0;
  while (at_ < clean_.size()) {
    const char c = clean_[at_];
    if (c == '#') {
      ++at_;
      std::string name;
      if (!read_parameter_name(name)) return false;
      if (at_ >= clean_.size() || clean_[at_] != '=')
        return refuse(std::string("#") + name + " without '=' and a value");
      ++at_;
      double value = 0.0;
      if (!read_operand(value)) return false;
      settings_.emplace_back(std::move(name), value);
      continue;
    }
    if (!is_letter(c)) return refuse(quoted(c) + " where a word's letter belongs");
    if (c == 'O') {
      return refuse(
          "an O-word (a call, a loop or a branch): the audit runs no subroutine and "
          "follows no branch; audit a program with the figures as numbers");
    }
    if (c == 'E') return refuse("an E word: not RS274NGC");
    ++at_;
    double value = 0.0;
    if (!read_operand(value)) return false;
    words_.push_back({c, value});
  }
  return true;
}

// The line's words in the interpreter's order of execution: feed mode, F,
// S, T, M6, the spindle, M70 to M72, a dwell, the modes, then the motion,
// then a stop.
bool GcodeReader::run_words(Step& step, int line) {
  std::optional<double> f, s, t, p, q;
  std::vector<int> g, m;
  bool axes = false, offsets = false;
  for (const Word& word : words_) {
    const auto once = [&](std::optional<double>& slot) {
      if (slot)
        return refuse(std::string("two ") + std::string(1, word.letter) + " words on one line");
      slot = word.value;
      return true;
    };
    switch (word.letter) {
      case 'G':
      case 'M': {
        const int code = tenths(word.value);
        if (code < 0) return refuse(std::string(1, word.letter) + " with no code's number");
        (word.letter == 'G' ? g : m).push_back(code);
        break;
      }
      case 'F':
      case 'S':
        // The interpreter stops at a negative F or S rather than run it.
        if (word.value < 0.0) {
          return refuse(std::string("a negative ") + std::string(1, word.letter) +
                        " word: the controller refuses it");
        }
        if (!once(word.letter == 'F' ? f : s)) return false;
        break;
      case 'T':
        if (!once(t)) return false;
        break;
      case 'P':
        if (!once(p)) return false;
        break;
      case 'Q':
        if (!once(q)) return false;
        break;
      default:
        axes = axes || is_axis(word.letter);
        offsets = offsets || word.letter == 'I' || word.letter == 'J' || word.letter == 'K';
        break;  // N, R, D, H, L, I, J, K and the axes: nothing a speed or feed depends on
    }
  }
  for (const int code : m) {
    if (code % 10 != 0) return refuse(code_name('M', code) + " is not read here");
  }
  const auto has_m = [&](int code) { return std::count(m.begin(), m.end(), code * 10) > 0; };

  if (has_m(73))
    return refuse("M73 (kept until a subroutine returns): O-word calls are not evaluated here");
  if (has_m(72) && !saved_) return refuse("M72 with no modes saved by M70");

  int motion = -1;
  int non_modal = -1;
  // One code a line of each modal group the cut depends on, as the interpreter holds.
  int units_code = -1, distance_code = -1, feed_mode_code = -1;
  for (const int code : g) {
    const std::string name = code_name('G', code);
    int* group = code == 200 || code == 210   ? &units_code
                 : code == 900 || code == 910 ? &distance_code
                 : code == 930 || code == 940 || code == 950 ? &feed_mode_code
                                                             : nullptr;
    if (group) {
      if (*group >= 0) {
        return refuse(code_name('G', *group) + " and " + name +
                      " on one line: two codes of one modal group");
      }
      *group = code;
    }
    if (code == 0 || code == 10 || code == 20 || code == 30 || code == 800 || is_cycle(code)) {
      if (motion >= 0) return refuse("two motion codes on one line");
      motion = code;
    } else if (code == 40 || code == 530 || listed(axis_taking_g, code)) {
      if (non_modal >= 0) return refuse("two non-modal codes on one line");
      non_modal = code;
    } else if (group) {
    } else if (code == 960) {
      return refuse("G96 (constant surface speed): S would be a surface speed, not rpm");
    } else if (code == 330 || code == 331 || code == 760) {
      return refuse(name + " (a spindle-synchronised motion): not read here");
    } else if (!listed(harmless_g, code)) {
      return refuse(name + " is not read here");
    }
  }
  // G93, G94 and G95 each set the feed to 0 (a feed of one mode means
  // nothing in another); an F on the line is read after them.
  if (feed_mode_code >= 0) {
    modes_.feed_mode = feed_mode_code;
    modes_.feed = 0.0;
    modes_.feed_line = line;
  }
  if (f) {
    modes_.feed = *f;
    modes_.feed_line = line;
    modes_.feed_metric = modes_.metric;  // F is read before the line's G20 or G21
  }
  if (s) {
    modes_.rpm = *s;
    modes_.rpm_line = line;
  }
  if (t) {
    if (*t < 0 || *t != std::floor(*t)) return refuse("T with no tool's number");
    selected_tool_ = static_cast<int>(*t);
  }
  // The tool change before the spindle: M6 stops the spindle, an M3 after
  // it starts it again.
  if (has_m(6)) {
    tool_ = selected_tool_;
    modes_.spindle = 0;
  }
  if (has_m(61)) {
    if (!q || *q < 0 || *q != std::floor(*q)) return refuse("M61 without Q and a tool's number");
    tool_ = selected_tool_ = static_cast<int>(*q);
  }
  for (const int code : m) {
    const int number = code / 10;
    if (number == 6 || number == 61) {
    } else if (number == 3 || number == 4 || number == 5 || number == 19) {
      const int spindle_codes = static_cast<int>(has_m(3)) + static_cast<int>(has_m(4)) +
                                static_cast<int>(has_m(5)) + static_cast<int>(has_m(19));
      if (spindle_codes > 1) return refuse("two spindle codes on one line");
      modes_.spindle = number == 3 ? 1 : number == 4 ? -1 : 0;
    } else if (number == 0 || number == 1 || number == 2 || number == 30 || number == 60 ||
               (number >= 70 && number <= 72) || listed(harmless_m, number)) {
    } else {
      return refuse(code_name('M', code) + (number >= 100 && number <= 199
                                                ? " (a user M code: what it does is the machine's)"
                                                : " is not read here"));
    }
  }
  // M70 saves, M72 restores, after the line's F, S, tool and spindle.
  if (has_m(70)) saved_ = modes_;
  if (has_m(71)) saved_.reset();
  if (has_m(72)) restore_modes(line);
  // Units and distance after the spindle, before the motion.
  for (const int code : g) {
    if (code == 200 || code == 210) modes_.metric = code == 210;
    if (code == 900 || code == 910) modes_.absolute = code == 900;
  }

  const auto cut_here = [&](CutKind kind, int code) {
    Cut cut;
    cut.line = line;
    cut.kind = kind;
    cut.code = code_name('G', code);
    cut.tool = tool_;
    cut.rpm = modes_.rpm;
    cut.feed = modes_.feed;
    cut.rpm_line = modes_.rpm_line;
    cut.feed_line = modes_.feed_line;
    cut.metric = modes_.metric.value_or(false);
    cut.per_revolution = modes_.feed_mode == 950;
    cut.spindle = modes_.spindle;
    return cut;
  };
  const auto feed_readable = [&]() {
    if (!modes_.metric) {
      return refuse("a cut before G20 or G21: the feed's units are the controller's setting");
    }
    if (modes_.feed_mode == 930) {
      return refuse("a cut in inverse time (G93): its feed depends on the move's length");
    }
    if (modes_.feed != 0.0 && modes_.feed_metric != modes_.metric) {
      std::string why = "a cut in ";
      why += *modes_.metric ? "G21" : "G20";
      why += " with the feed set on line " + std::to_string(modes_.feed_line);
      why += !modes_.feed_metric ? " before G20 or G21" : *modes_.feed_metric ? " in G21" : " in G20";
      why += ": F is read in the units in force before its line's G20 or G21; set F again after them";
      return refuse(std::move(why));
    }
    return true;
  };

  if (non_modal == 40) {
    if (!p) return refuse("G4 without P, its dwell");
    step.cut = cut_here(CutKind::dwell, 40);
    step.cut->dwell = *p;
  }
  if (motion >= 0) {
    motion_ = motion;
    if (motion == 800) cycle_dwell_.reset();
  }
  // An arc with its centre's offsets alone is a full circle.
  const bool arc = motion_ == 20 || motion_ == 30;
  const bool moves = (axes || (arc && offsets)) && (non_modal < 0 || non_modal == 530);
  // The P of a line that makes a hole is the cycle's; another line's P is
  // G64's, M66's or another code's.
  if (is_cycle(motion_) && p && moves) cycle_dwell_ = *p;
  if (moves) {
    if (motion_ == 800) return refuse("axis words with no motion in force (G80)");
    if (step.cut) return refuse("G4 and a move on one line");
    if (motion_ == 10 || motion_ == 20 || motion_ == 30) {
      if (!feed_readable()) return false;
      step.cut = cut_here(CutKind::feed_move, motion_);
    } else if (is_cycle(motion_)) {
      if (!feed_readable()) return false;
      step.cut = cut_here(CutKind::cycle, motion_);
      if (cycle_dwells(motion_)) step.cut->dwell = cycle_dwell_.value_or(0.0);
    }
  }
  if (has_m(2) || has_m(30)) {
    step.ended = true;
    ended_ = true;
  }
  for (auto& setting : settings_) {
    auto found = std::find_if(parameters_.begin(), parameters_.end(),
                              [&](const auto& held) { return held.first == setting.first; });
    if (found != parameters_.end()) {
      found->second = setting.second;
    } else {
      if (parameters_.size() >= most_parameters) {
        return refuse(std::string("more than ") + std::to_string(most_parameters) +
                      " parameters set");
      }
      parameters_.push_back(std::move(setting));
    }
  }
  return true;
}

// M72 puts the saved modes back through words of its own: a feed mode
// other than the one in force sets the feed to 0, as G93 to G95 do, and F
// and S, where they changed, come back written with one decimal and none.
void GcodeReader::restore_modes(int line) {
  const Modes now = modes_;
  modes_ = *saved_;
  modes_.feed = now.feed;
  modes_.feed_line = now.feed_line;
  modes_.feed_metric = now.feed_metric;
  modes_.rpm = now.rpm;
  modes_.rpm_line = now.rpm_line;
  if (saved_->feed_mode != now.feed_mode) {
    modes_.feed = 0.0;
    modes_.feed_line = line;
  }
  if (saved_->feed != now.feed) {
    modes_.feed = written_back(saved_->feed, 1);
    modes_.feed_line = line;
    modes_.feed_metric = saved_->metric;
  }
  if (saved_->rpm != now.rpm) {
    modes_.rpm = written_back(saved_->rpm, 0);
    modes_.rpm_line = line;
  }
}

GcodeReader::Step GcodeReader::read(std::string_view text, int line) {
  Step step;
  if (ended_) {
    step.ended = true;
    return step;
  }
  refusal_.clear();
  if (!clean_line(text)) {
    step.refusal = refusal_;
    return step;
  }
  if (clean_.empty()) {
    line_seen_ = line_seen_ || text.find_first_not_of(" \t") != std::string_view::npos;
    return step;
  }
  if (clean_ == "%") {
    // A '%' on the program's first line opens it, the next ends it.
    if (percent_seen_) {
      step.ended = ended_ = true;
    } else if (line_seen_) {
      step.refusal = "a '%' after the program's first line: only a first line's '%' opens a program";
    }
    percent_seen_ = true;
    return step;
  }
  line_seen_ = true;
  if (clean_.front() == '/') {
    step.refusal = "a block delete '/': whether the line runs is the operator's switch";
    return step;
  }
  if (!read_words() || !run_words(step, line)) {
    step.refusal = refusal_;
    step.cut.reset();
  }
  return step;
}

}  // namespace cutdata
