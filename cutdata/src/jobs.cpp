#include "jobs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "record_buffer.hpp"
#include "records.hpp"
#include "toolkit/exact_decimal.hpp"
#include "toolkit/fixed_point.hpp"
#include "toolkit/fixed_point_inline.hpp"
#include "toolkit/float_bits.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/spindle_speed.hpp"

namespace cutdata {

namespace {

// A field as the report shows it, as a JSON number, into `out`: without
// its blanks, with a 0 before a bare point; `out` left as it is for
// asterisks (not shown).
void put_json_digits(std::string_view text, FigureValue& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty() || text.front() == '*') return;
  out.shown = true;
  char* at = out.text;
  if (text.front() == '-') {
    *at++ = '-';
    text.remove_prefix(1);
  }
  if (text.front() == '.') *at++ = '0';
  copy_short(at, text.data(), text.size());
  at += text.size();
  if (at[-1] == '.') *at++ = '0';
  out.length = static_cast<int>(at - out.text);
}

FigureValue json_digits(std::string_view text) {
  FigureValue out;
  put_json_digits(text, out);
  return out;
}

}  // namespace

// The report's own digits: the field as the report shows it (taken from
// the report when it shows this number in this layout, else rendered the
// same way), without its blanks, and with a 0 before a bare point so that
// it reads as JSON.
void RecordBuilder::number(std::size_t figure, float value) {
  const toolkit::NumberField field = outcome_.program->figures[figure].layout;
  std::string_view text;
  char shown[toolkit::max_field_width];
  if (field.decimals == 0) {
    const auto whole = static_cast<long>(value);
    if (whole >= INT32_MIN && whole <= INT32_MAX) {
      text = outcome_.report.shown_number(
          static_cast<std::uint32_t>(static_cast<std::int32_t>(whole)), field.width, -1);
    }
    if (text.empty()) {
      toolkit::render_integer(whole, field.width, shown);
      text = {shown, static_cast<std::size_t>(field.width)};
    }
  } else {
    text = outcome_.report.shown_number(toolkit::bits_of(value), field.width, field.decimals);
    if (text.empty()) {
      toolkit::render_fixed(value, field.width, field.decimals, shown);
      text = {shown, static_cast<std::size_t>(field.width)};
    }
  }
  put_json_digits(text, outcome_.figures[figure]);
}

namespace {

// Any layout: rendered as the report does, then its blanks stripped.
char* put_rendered_digits(char* to, toolkit::NumberField field, float value);

// Decimals known while compiling, straight to the JSON digits: the report's
// own rules (toolkit/fixed_point_inline.hpp) with the scaling and the
// decimals' loop folded, and no field of blanks to strip again. What that
// common path does not take (zero, eight digits or more, a value past 64
// bits) goes the long way, as in the report.
template <int Decimals>
char* put_fixed_digits(char* to, float value, int width) {
  static_assert(Decimals >= 1);
  const std::uint32_t bits = toolkit::bits_of(value);
  if ((bits & 0x7f800000u) == 0x7f800000u) return to;  // asterisks: not finite
  const auto scaled = toolkit::detail::scaled_magnitude(bits, Decimals);
  constexpr std::uint64_t most_shown_exactly = 100'000'000;
  if (!scaled || *scaled == 0 || *scaled >= most_shown_exactly) {
    return put_rendered_digits(to, {width, Decimals}, value);
  }
  auto rest = static_cast<std::uint32_t>((*scaled + 5) / 10);  // half away from zero
  const bool negative = (bits >> 31) != 0 && rest != 0;
  char digits[32];
  char* const end = digits + 16;
  char* at = end;
  int fraction = Decimals;
  for (; fraction >= 2; fraction -= 2) toolkit::detail::put_pair(rest, at);
  if (fraction == 1) {
    const std::uint32_t next = rest / 10;
    *--at = static_cast<char>('0' + (rest - next * 10));
    rest = next;
  }
  *--at = '.';
  const char* const point = at;
  while (rest >= 100) toolkit::detail::put_pair(rest, at);
  if (rest >= 10) {
    toolkit::detail::put_pair(rest, at);
  } else if (rest != 0) {
    *--at = static_cast<char>('0' + rest);
  }
  // The report's field holds the digits, the point and a sign, or shows
  // asterisks; JSON wants a 0 before a bare point.
  if ((end - at) + (negative ? 1 : 0) > width) return to;
  if (at == point) *--at = '0';
  if (negative) *--at = '-';
  std::memcpy(to, at, 16);  // one copy of a known size: `to` has the room
  return to + (end - at);
}

}  // namespace

char* put_report_digits(char* to, toolkit::NumberField field, float value) {
  // The decimals of the programs' speeds, feeds and surface speeds, which
  // a machine's figures render again job after job; any other the long way.
  if (field.width > field.decimals) {
    if (field.decimals == 2) return put_fixed_digits<2>(to, value, field.width);
    if (field.decimals == 3) return put_fixed_digits<3>(to, value, field.width);
  }
  return put_rendered_digits(to, field, value);
}

FigureValue report_digits(toolkit::NumberField field, float value) {
  FigureValue out;
  out.length = static_cast<int>(put_report_digits(out.text, field, value) - out.text);
  out.shown = out.length > 0;
  return out;
}

namespace {

char* put_rendered_digits(char* to, toolkit::NumberField field, float value) {
  char shown[toolkit::max_field_width];
  if (field.decimals == 0) {
    toolkit::render_integer(static_cast<long>(value), field.width, shown);
  } else {
    toolkit::render_fixed(value, field.width, field.decimals, shown);
  }
  const FigureValue digits = json_digits({shown, static_cast<std::size_t>(field.width)});
  std::memcpy(to, digits.text, sizeof digits.text);
  return to + digits.length;
}

}  // namespace

bool RecordBuilder::in_range(std::size_t argument, float value) const {
  const toolkit::ArgumentDescription& described = outcome_.program->arguments[argument];
  // In single precision, as the program holds the value: a typed .06 is the
  // float nearest .06, which lies a hair below the double .06.
  return value >= static_cast<float>(described.low) && value <= static_cast<float>(described.high);
}

bool RecordBuilder::plausible(std::size_t argument, float value) {
  if (in_range(argument, value)) return true;
  const toolkit::ArgumentDescription& described = outcome_.program->arguments[argument];
  std::string text(described.name);
  text += ' ';
  text += shown_value(value);
  text += " is outside ";
  text += shown_value(static_cast<float>(described.low));
  text += " to ";
  text += shown_value(static_cast<float>(described.high));
  if (!described.unit.empty()) {
    text += ' ';
    text += described.unit;
  }
  text += ", what the program's tables and geometry cover: check the word and its place";
  outcome_.add_composed_warning("implausible_value", std::move(text), true);
  return false;
}

void RecordBuilder::name(std::size_t figure, std::string_view text) {
  FigureValue& out = outcome_.figures[figure];
  out.shown = true;
  out.length = static_cast<int>(std::min(text.size(), sizeof out.text));
  std::copy_n(text.data(), out.length, out.text);
}

void RecordBuilder::assume(std::string_view what, std::string_view value, bool is_number) {
  if (outcome_.assumed_count < static_cast<int>(outcome_.assumed.size())) {
    Assumption& assumption = outcome_.assumed[outcome_.assumed_count++];
    assumption.what = what;
    assumption.length = static_cast<int>(std::min(value.size(), sizeof assumption.text));
    std::copy_n(value.data(), assumption.length, assumption.text);
    assumption.is_number = is_number;
  }
}

void RecordBuilder::warn(std::string_view code, std::string_view text) {
  outcome_.add_warning({code, text});
}

void JobOutcome::add_warning(const Warning& warning) {
  // Full: the last place says at least that the figures are flagged.
  if (warning_count < static_cast<int>(warnings.size())) {
    warnings[warning_count++] = warning;
  } else if (warning.flags) {
    warnings.back().flags = true;
  }
}

void JobOutcome::add_composed_warning(std::string_view code, std::string text,
                                      bool strict_refuses) {
  if (composed_count == static_cast<int>(composed_texts.size())) {
    // No room for the text: the code and the verdict still stand.
    return add_warning({code, "", true, strict_refuses});
  }
  std::string& kept = composed_texts[composed_count++];
  kept = std::move(text);
  add_warning({code, kept, true, strict_refuses});
}

// A misread word first: it explains a value out of range that follows
// from it (12,7 read as 1207).
const Warning* JobOutcome::strict_refusal() const {
  for (const bool misread_only : {true, false}) {
    for (int i = 0; i < warning_count; ++i) {
      const bool misread = warnings[i].code == "misread_word";
      if (warnings[i].strict_refuses && (misread || !misread_only)) return &warnings[i];
    }
  }
  return nullptr;
}

bool JobOutcome::usable() const {
  for (int i = 0; i < warning_count; ++i) {
    if (warnings[i].flags) return false;
  }
  return true;
}

int JobOutcome::verdict_status() const {
  if (usable()) return 0;
  return status == toolkit::exit_status::no_report ? status : 1;
}

// "%.4g" of the value, from its exact decimal expansion: four significant
// digits rounded half to even on the exact value as printf rounds them, no
// trailing zeros, an exponent when it is below 1e-4 or from 1e4 on. Not
// printf itself: it would bring the whole of printf's floating-point
// formatting into the page's WebAssembly for these messages.
std::string shown_value(float value) {
  std::string text;
  if (std::signbit(value)) text += '-';
  if (std::isnan(value)) return text + "nan";
  if (std::isinf(value)) return text + "inf";
  const toolkit::ExactDecimal exact = toolkit::exact_decimal(value);
  if (exact.count == 0) return text + '0';
  constexpr int shown_digits = 4;
  char digits[shown_digits + 1] = {};
  int count = std::min(exact.count, shown_digits);
  std::copy(exact.digits, exact.digits + count, digits);
  int exponent = exact.exponent - 1;  // of the first digit
  if (exact.count > shown_digits) {
    const char next = exact.digits[shown_digits];
    const bool odd = (digits[shown_digits - 1] - '0') % 2 != 0;
    const bool up = next > '5' || (next == '5' && (exact.count > shown_digits + 1 || odd));
    if (up) {
      int at = shown_digits - 1;
      while (at >= 0 && digits[at] == '9') digits[at--] = '0';
      if (at >= 0) {
        ++digits[at];
      } else {
        digits[0] = '1';
        ++exponent;
      }
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;
  if (exponent < -4 || exponent >= shown_digits) {
    text += digits[0];
    if (count > 1) {
      text += '.';
      text.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    text += exponent < 0 ? "e-" : "e+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) text += '0';
    text += std::to_string(magnitude);
    return text;
  }
  // As the reports write numbers: no zero before the point.
  if (exponent < 0) {
    if (!text.empty()) text += '0';  // a sign: "-0.5", as before
    text += '.';
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text.append(digits, static_cast<std::size_t>(count));
    return text;
  }
  for (int i = 0; i <= exponent; ++i) text += i < count ? digits[i] : '0';
  if (count > exponent + 1) {
    text += '.';
    text.append(digits + exponent + 1, static_cast<std::size_t>(count - exponent - 1));
  }
  return text;
}

namespace {

// What the programs' own warnings do not cover: no report without a
// reason given, and a speed or feed too large for the report's field (it
// shows asterisks).
void mark_what_is_not_usable(JobOutcome& outcome) {
  const bool reasoned = !outcome.usable();
  if (outcome.status == toolkit::exit_status::no_report) {
    if (!reasoned) outcome.add_warning(warnings::no_report);
    return;
  }
  const auto described = outcome.program->figures;
  for (std::size_t i = 0; i < described.size(); ++i) {
    const bool essential = described[i].role == toolkit::FigureRole::speed ||
                           described[i].role == toolkit::FigureRole::feed;
    if (essential && !outcome.figures[i].shown) {
      outcome.add_warning(warnings::figure_not_shown);
      return;
    }
  }
}

}  // namespace

const RegisteredProgram* find_program(std::string_view typed) {
  for (const RegisteredProgram& program : registered_programs()) {
    const std::string_view name = program.description->name;
    if (typed.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < typed.size() && same; ++i) {
      // (As a rule typed as the name is: the same byte, without casing it.)
      same = typed[i] == name[i] || toolkit::upper_case(typed[i]) == toolkit::upper_case(name[i]);
    }
    if (same) return &program;
  }
  return nullptr;
}

std::string program_names(std::string_view last) {
  std::string names;
  const auto programs = registered_programs();
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (i > 0) names += i + 1 == programs.size() ? last : ", ";
    names += programs[i].description->name;
  }
  return names;
}

void run_job(const RegisteredProgram& program, const toolkit::CommandLine& words,
             const Machine& machine, JobOutcome& outcome) {
  // Everything but the report's storage, which the report overwrites.
  outcome.report.clear();
  // A figure's digits are read only through its length: a figure not
  // shown and of no length is cleared, whatever its bytes.
  for (FigureValue& figure : outcome.figures) {
    figure.shown = false;
    figure.length = 0;
  }
  outcome.held_to_ceiling = false;
  outcome.assumed_count = 0;
  outcome.warning_count = 0;
  outcome.composed_count = 0;
  outcome.readings = {};
  outcome.surface_speed = 0.0f;
  outcome.machine = {};
  outcome.program = program.description;
  const float ceiling = machine.holds(*program.description) ? machine.ceiling.rpm : toolkit::no_ceiling;
  outcome.max_rpm = ceiling == toolkit::no_ceiling ? 0.0f : ceiling;
  outcome.max_rpm_text = {};
  program.run(words, machine, ceiling, outcome);
  mark_what_is_not_usable(outcome);
}

}  // namespace cutdata
