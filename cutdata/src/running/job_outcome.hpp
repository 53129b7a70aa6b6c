#pragma once

// What one job gave: the report's bytes, the figures with the report's own
// digits, what was assumed and the warnings, for every format to write.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "running/machine.hpp"
#include "toolkit/fixed_point_inline.hpp"
#include "toolkit/hot_inline.hpp"
#include "toolkit/program_description.hpp"
#include "toolkit/report_writer.hpp"
#include "toolkit/word_readings.hpp"

namespace cutdata {

using toolkit::ProgramDescription;
using toolkit::FigureMeaning;

// The most figures a program may describe; the registry refuses to build
// with a program that has more.
inline constexpr std::size_t max_figures = 12;

struct FigureValue {
  bool shown = false;    // the report shows it (not asterisks, not missing)
  char text[24] = {};    // the report's own digits, as a JSON number, or a name
  int length = 0;

  std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
};

// A field as the report shows it, as a JSON number, into `out`: without
// its blanks, with a 0 before a bare point; `out` left as it is for
// asterisks (not shown).
void put_json_digits(std::string_view text, FigureValue& out);
// `value` in `field`'s layout, the report's own digits as a JSON number, at
// `to` (which has room for a FigureValue's text, whole: it may be written
// past the digits): rendered as the report does, then its blanks stripped.
// Gives their end, `to` itself when the report would not show the number.
char* put_rendered_digits(char* to, toolkit::NumberField field, float value);

namespace detail {
// Decimals known while compiling, straight to the JSON digits: the report's
// own rules (toolkit/fixed_point_inline.hpp) with the scaling and the
// decimals folded, and no field of blanks to strip again. What that
// common path does not take (zero, eight digits or more, what is not
// finite) goes the long way, as in the report.
template <int Decimals>
TOOLKIT_HOT_INLINE inline char* put_fixed_digits(char* to, float value, int width) {
  static_assert(Decimals == 2 || Decimals == 3);
  // floor(|value| * 10^(Decimals+1)) exactly, in double arithmetic: a
  // float's 24 bits times 5^(Decimals+1) fit in a double's 53, and the
  // power of two only moves the exponent.
  constexpr double scale = Decimals == 2 ? 1e3 : 1e4;
  constexpr std::uint32_t unit = Decimals == 2 ? 100 : 1000;
  const double scaled = std::fabs(static_cast<double>(value)) * scale;
  constexpr double most_shown_exactly = 100'000'000;
  if (!(scaled >= 1.0 && scaled < most_shown_exactly)) {
    return put_rendered_digits(to, {width, Decimals}, value);
  }
  const auto rest = (static_cast<std::uint32_t>(scaled) + 5) / 10;  // half away from zero
  const bool negative = std::signbit(value) && rest != 0;
  std::uint32_t whole = rest / unit;
  const std::uint32_t fraction = rest - whole * unit;
  char digits[32];
  char* const end = digits + 16;
  char* at = end - Decimals;
  const auto pair = [](std::uint32_t two) { return &toolkit::detail::digit_pairs[2 * two]; };
  if constexpr (Decimals == 3) {
    at[0] = static_cast<char>('0' + fraction / 100);
    std::memcpy(at + 1, pair(fraction % 100), 2);
  } else {
    std::memcpy(at, pair(fraction), 2);
  }
  *--at = '.';
  const char* const point = at;
  while (whole >= 100) toolkit::detail::put_pair(whole, at);
  if (whole >= 10) {
    toolkit::detail::put_pair(whole, at);
  } else if (whole != 0) {
    *--at = static_cast<char>('0' + whole);
  }
  // The report's field holds the digits, the point and a sign, or shows
  // asterisks; JSON wants a 0 before a bare point.
  if ((end - at) + (negative ? 1 : 0) > width) return to;
  if (at == point) *--at = '0';
  if (negative) *--at = '-';
  std::memcpy(to, at, 16);  // one copy of a known size: `to` has the room
  return to + (end - at);
}

}  // namespace detail

// `value` in `field`'s layout, the report's own digits as a JSON number,
// into `out`: a layout known while compiling (a program's figure's), the
// common ones the short way.
template <toolkit::NumberField field>
TOOLKIT_HOT_INLINE inline void put_report_digits(FigureValue& out, float value) {
  char* end;
  if constexpr (toolkit::speed_paths && field.width > field.decimals &&
                (field.decimals == 2 || field.decimals == 3)) {
    end = detail::put_fixed_digits<field.decimals>(out.text, value, field.width);
  } else {
    end = put_rendered_digits(out.text, field, value);
  }
  out.length = static_cast<int>(end - out.text);
  out.shown = out.length > 0;
}

// The same at `to` (room for a FigureValue's text) for a layout known only
// at run time: gives the digits' end, `to` itself when the report would
// not show the number.
inline char* put_report_digits(char* to, toolkit::NumberField field, float value) {
  if (toolkit::speed_paths && field.width > field.decimals) {
    if (field.decimals == 2) return detail::put_fixed_digits<2>(to, value, field.width);
    if (field.decimals == 3) return detail::put_fixed_digits<3>(to, value, field.width);
  }
  return put_rendered_digits(to, field, value);
}

struct Assumption {
  std::string_view what;  // "material", "cutter", "tool", "flutes", ...
  char text[8];           // the value as the report prints it, held here:
  int length;             // the job it came from is gone by the time it is written
  bool is_number;

  std::string_view value() const { return {text, static_cast<std::size_t>(length)}; }
};

struct Warning {
  std::string_view code;
  std::string_view text;
  // Whether it says the figures are not to be cut from (every warning so
  // far), rather than a note beside usable figures.
  bool flags = true;
  // A word read as something else than typed, or a value no machine job
  // has: what --strict refuses.
  bool strict_refuses = false;
  // The code and text are JSON as they stand (printable ASCII without a
  // quote or a backslash), checked once where the warning is fixed in the
  // code: a record copies them rather than escaping them job after job.
  bool plain_json = false;
  // The whole object a JSON record writes for it, made while compiling for
  // a warning fixed in the code (fixed_warning<code, text>): one copy a
  // record, not five pieces. Empty for one made at run time.
  std::string_view json_object = {};
};

// Whether `text` goes into a JSON string unchanged.
constexpr bool plain_json_text(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

// A warning whose code and text are fixed in the code.
constexpr Warning fixed_warning(std::string_view code, std::string_view text) {
  return {code, text, true, false, plain_json_text(code) && plain_json_text(text)};
}

// A string literal as a template argument, so that what is made of it while
// compiling has a place of its own.
template <std::size_t size>
struct FixedText {
  char text[size];
  consteval FixedText(const char (&literal)[size]) {  // NOLINT: a literal converts
    for (std::size_t i = 0; i < size; ++i) text[i] = literal[i];
  }
  constexpr std::string_view view() const { return {text, size - 1}; }
};

// A fixed warning's JSON object is kept in whole blocks of this many
// bytes, so that a record copies it in blocks of a size known while
// compiling, without a shorter last step.
inline constexpr std::size_t json_object_block = 128;

namespace detail {
template <std::size_t blocks>
struct WarningJsonObject {
  std::array<char, blocks * json_object_block> bytes;
  std::size_t size;
};

// {"code":"...","text":"...","flags":true}: as a JSON record writes a
// warning that flags, for code and text that need no escape.
template <FixedText code, FixedText text>
inline constexpr auto warning_json_object = [] {
  constexpr std::string_view pieces[] = {"{\"code\":\"", code.view(), "\",\"text\":\"",
                                         text.view(), "\",\"flags\":true}"};
  constexpr std::size_t size = [&] {
    std::size_t total = 0;
    for (const std::string_view piece : pieces) total += piece.size();
    return total;
  }();
  WarningJsonObject<(size + json_object_block - 1) / json_object_block> object{};
  for (const std::string_view piece : pieces) {
    for (const char c : piece) object.bytes[object.size++] = c;
  }
  return object;
}();
}  // namespace detail

// The same with its JSON object made while compiling, when code and text
// need no escape.
template <FixedText code, FixedText text>
constexpr Warning fixed_warning() {
  Warning warning = fixed_warning(code.view(), text.view());
  if (warning.plain_json) {
    const auto& object = detail::warning_json_object<code, text>;
    warning.json_object = {object.bytes.data(), object.size};
  }
  return warning;
}

// What a machine profile or the operator's speed made of a job's figures.
struct MachineOutcome {
  bool in_force = false;     // a profile or the operator's speed: the record says what follows
  bool has_speed = false;    // the job has a speed to hold (not a usage text, not a zero diameter)
  float speed_asked = 0.0f;  // the program's, before any ceiling
  float speed_used = 0.0f;
  SpeedLimit limit = SpeedLimit::none;
  bool below_floor = false;  // flagged: the machine cannot run the job as calculated
  bool no_speed = false;     // flagged: a speed of 0 or less, left as the program gives it
  bool feed_held = false;    // held to the machine's feed limit
  float feed_worked_out = 0.0f;  // at the speed used, before the feed limit
  float surface_speed_reached = 0.0f;
  std::string_view machine_name;  // "" without a profile
  std::string_view machine_json;  // the name as a JSON string, or null
  // Where the program's record keeps its speed, feed and surface speed.
  std::size_t rpm_figure = 0, ipm_figure = 0, sfm_figure = 0;
};

// How much of a job's record is made. A G-code block is cut from the
// verdict and the figures of cutting: it takes neither the report's bytes
// nor what was assumed, nor a figure that only describes the job.
enum class RecordScope { whole, cutting };

// The figures a hole is cut from: the speed and the feed (those the
// verdict checks too), the depth to cut and the tool's diameter, which a
// depth given for the job is held to.
constexpr bool cutting_figure(const toolkit::FigureDescription& figure) {
  return figure.role == toolkit::FigureRole::speed || figure.role == toolkit::FigureRole::feed ||
         figure.meaning == FigureMeaning::spindle_speed || figure.meaning == FigureMeaning::table_feed ||
         figure.meaning == FigureMeaning::depth_to_cut || figure.meaning == FigureMeaning::tool_diameter;
}

struct JobOutcome {
  const ProgramDescription* program = nullptr;
  RecordScope scope = RecordScope::whole;  // of the record being made
  // The report's bytes; empty for a record of cutting.
  toolkit::Report report;
  int status = 0;           // the program's exit status
  // In the order of the program's described figures.
  std::array<FigureValue, max_figures> figures{};
  bool held_to_ceiling = false;
  float max_rpm = 0.0f;  // the ceiling the speed was held to; 0 for none
  std::string_view max_rpm_text;  // the same, as it was given (4500.5, 6000); empty for none
  std::array<Assumption, 5> assumed{};
  int assumed_count = 0;
  std::array<Warning, 8> warnings{};
  int warning_count = 0;
  // The texts of warnings written for this job (a word, its reading and
  // how to write it), which the warnings above point into.
  std::array<std::string, 8> composed_texts;
  int composed_count = 0;
  int line = 0;  // the batch line the job came from; 0 for the command line
  toolkit::WordReadings readings;

  void add_warning(const Warning& warning);
  // A warning whose text is made for this job; kept while the job is.
  void add_composed_warning(std::string_view code, std::string text, bool strict_refuses);
  // The first warning --strict refuses the job for, or nullptr.
  const Warning* strict_refusal() const;

  // The record's verdict: use these figures or not. False whenever a
  // warning flags them; every job without a usable report has one.
  bool usable() const;
  // cutdata's status for the job, following the verdict: 0 usable, 1 a
  // report that is not usable, 2 no report (or refused).
  int verdict_status() const;
  float surface_speed = 0.0f;  // the program's, that the speed is worked out from
  MachineOutcome machine;
  // The digits every format shows of the machine's figures, in the layouts
  // of the program's rpm, sfm and ipm figures: the record's own where the
  // machine left them, else rendered. Set whenever machine.has_speed is
  // (and not cleared between jobs: nothing reads them otherwise).
  struct MachineDigits {
    FigureValue asked, surface_speed_reached, feed_worked_out;
  } machine_digits;
};

// Where a program's description has the figure of this name; past its
// figures for none. (Not consteval: clang 14 takes no consteval call in a
// template's constant.)
constexpr std::size_t described_figure(const ProgramDescription& program, std::string_view name) {
  std::size_t at = 0;
  while (at < program.figures.size() && program.figures[at].name != name) ++at;
  return at;
}

// Where a program's description has the first figure of this meaning; past
// its figures for none.
constexpr std::size_t meaning_figure(const ProgramDescription& program,
                                     FigureMeaning meaning) {
  return toolkit::figure_meaning_position(program.figures, meaning);
}

}  // namespace cutdata
