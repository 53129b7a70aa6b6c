#include "running/records.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "toolkit/exact_decimal.hpp"
#include "toolkit/fixed_point.hpp"
#include "toolkit/float_bits.hpp"
#include "toolkit/hot_inline.hpp"

namespace cutdata {

// The report's own digits: the field as the report shows it (taken from
// the report when it shows this number in this layout, else rendered the
// same way), without its blanks, and with a 0 before a bare point so that
// it reads as JSON. (Taking them from the report is a batch's speed: the
// page renders them again, toolkit::speed_paths.)
void RecordBuilder::number(std::size_t figure, float value) {
  const toolkit::FigureDescription& described = outcome_.program->figures[figure];
  const bool cutting = outcome_.scope == RecordScope::cutting;
  if (cutting || !toolkit::speed_paths) {
    // No report to take the digits from: rendered as the report renders them.
    if (cutting && !cutting_figure(described)) return;
    FigureValue& out = outcome_.figures[figure];
    out.length = static_cast<int>(put_report_digits(out.text, described.layout, value) - out.text);
    out.shown = out.length > 0;
    return;
  }
  const toolkit::NumberField field = described.layout;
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
  if (outcome_.scope == RecordScope::cutting) return;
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

}  // namespace cutdata
