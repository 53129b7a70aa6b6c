#include "toolkit/fixed_point.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace toolkit {
namespace {

// A float holds at most about 112 significant decimal digits (the smallest
// subnormal has 105), so this many digits in scientific form are the exact
// decimal value, never rounded by the conversion.
constexpr int exact_float_digits = 120;

// A single-precision value never shows more than seven significant digits.
constexpr int max_significant_digits = 7;

std::string fit(std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) return std::string(width, '*');
  std::string field(width - text.size(), ' ');
  field.append(text);
  return field;
}

}  // namespace

std::string render_fixed(float value, int width, int decimals) {
  if (!std::isfinite(value)) return std::string(width, '*');

  // Exact significant digits of |value| and its decimal exponent e, where
  // 10^(e-1) <= |value| < 10^e (e is 0 for zero).
  char buffer[exact_float_digits + 16];
  std::string_view significand = "0";
  char significand_digits[exact_float_digits + 2];
  int exponent = 0;
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude != 0.0) {
    const auto converted =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                      std::chars_format::scientific, exact_float_digits);
    const std::string_view scientific(buffer, converted.ptr - buffer);
    const auto exponent_mark = scientific.find('e');
    std::size_t count = 0;
    for (char c : scientific.substr(0, exponent_mark)) {
      if (c != '.') significand_digits[count++] = c;
    }
    significand = std::string_view(significand_digits, count);
    const std::string_view exponent_text = scientific.substr(exponent_mark + 1);
    int stated = 0;
    const char* first = exponent_text.data();
    if (*first == '+') ++first;
    std::from_chars(first, exponent_text.data() + exponent_text.size(), stated);
    exponent = stated + 1;
  }

  const int shown_digits = exponent + decimals;
  if (shown_digits < 0) {
    // Too small to reach the last decimal: a bare zero, never signed.
    std::string zero(1, '.');
    zero.append(decimals, '0');
    return fit(zero, width);
  }

  // Round to `kept` significant digits, half away from zero: only the first
  // dropped digit decides, because the digits are exact.
  const int kept = std::min(shown_digits, max_significant_digits);
  auto digit_at = [&](int index) {
    return index < static_cast<int>(significand.size()) ? significand[index] - '0' : 0;
  };
  unsigned long rounded = 0;
  for (int i = 0; i < kept; ++i) rounded = rounded * 10 + digit_at(i);
  if (digit_at(kept) >= 5) ++rounded;

  // rounded * 10^(shown_digits - kept) is the value times 10^decimals.
  std::string scaled;
  if (rounded != 0) {
    scaled = std::to_string(rounded);
    scaled.append(shown_digits - kept, '0');
  }

  std::string text;
  if (std::signbit(value) && rounded != 0) text += '-';
  if (static_cast<int>(scaled.size()) > decimals) {
    text.append(scaled, 0, scaled.size() - decimals);
  } else if (decimals == 0) {
    text += '0';  // no digits at all: shown as "0."
  }
  text += '.';
  const int fraction_digits = std::min<int>(decimals, scaled.size());
  text.append(decimals - fraction_digits, '0');
  text.append(scaled, scaled.size() - fraction_digits, fraction_digits);
  return fit(text, width);
}

std::string render_integer(long value, int width) {
  char digits[24];
  const auto converted = std::to_chars(digits, digits + sizeof digits, value);
  return fit(std::string_view(digits, converted.ptr - digits), width);
}

}  // namespace toolkit
