#include "toolkit/fixed_point.hpp"

#include <algorithm>
#include <cstdint>

#include "toolkit/exact_decimal.hpp"
#include "toolkit/fixed_point_inline.hpp"
#include "toolkit/float_bits.hpp"
#include "toolkit/hot_inline.hpp"

namespace toolkit {
namespace {

using detail::fill_asterisks;
using detail::max_significant_digits;

// Room for a sign, 39 integer digits, the point and 20 decimals.
constexpr int max_text = 64;

bool is_negative(float value) { return (bits_of(value) >> 31) != 0; }

// Right-justifies `text` in the field, or fills it with asterisks.
void fit(const char* text, int length, int width, char* out) {
  if (length > width) return fill_asterisks(width, out);
  std::fill_n(out, width - length, ' ');
  std::copy_n(text, length, out + (width - length));
}

// The digits of the value times 10^(decimals+1), truncated, from the exact
// expansion: for values too large or decimals too many for 64 bits.
struct ScaledDigits {
  char digits[80];
  int count;  // 0 when the value is below the digit after the last decimal
};

ScaledDigits scaled_digits(float value, int decimals) {
  ScaledDigits scaled;
  const ExactDecimal exact = exact_decimal(value);
  scaled.count = std::max(exact.exponent + decimals + 1, 0);
  for (int i = 0; i < scaled.count; ++i) {
    scaled.digits[i] = i < exact.count ? exact.digits[i] : '0';
  }
  return scaled;
}

}  // namespace

// The same rules on floor(|value| * 10^(decimals+1)) as an integer, for
// any value that fits 64 bits: no digit strings, a few multiplications,
// the field written from its last column straight into `out`.
void detail::render_scaled(std::uint64_t scaled, bool negative, int width, int decimals, char* out) {
  // The point and the decimals alone fill more than the field.
  if (decimals >= width) return fill_asterisks(width, out);
  char* at = out + width;
  if (scaled == 0) {
    // Too small to reach the last decimal: a bare zero, never signed.
    for (int i = 0; i < decimals; ++i) *--at = '0';
    *--at = '.';
    return put_blanks(out, at);
  }
  // Round half away from zero at the last decimal, or at the seventh
  // significant digit when more are shown (the rest show as zeros). Up to
  // 10^8 (seven shown digits and the one after them) the first holds
  // without counting the digits.
  constexpr std::uint64_t most_shown_exactly = 100'000'000;
  std::uint64_t rounded;
  if (scaled < most_shown_exactly) {
    rounded = (scaled + 5) / 10;
  } else {
    int digits = 0;
    for (std::uint64_t rest = scaled; rest != 0; rest /= 10) ++digits;
    const int shown_digits = digits - 1;
    std::uint64_t power = 1;
    for (int i = max_significant_digits; i < shown_digits; ++i) power *= 10;
    const std::uint64_t eight = scaled / power;  // seven kept and the first dropped
    rounded = (eight + 5) / 10 * power;
  }

  // The decimals fit (checked above); each digit before the point, and the
  // sign, needs a column left. In 32 bits where the digits fit, as in
  // every report: a cheaper division (natively: toolkit::speed_paths).
  const bool fits = speed_paths && rounded <= UINT32_MAX
                        ? put_fixed_digits(static_cast<std::uint32_t>(rounded), decimals, out, at)
                        : put_fixed_digits(rounded, decimals, out, at);
  if (!fits) return fill_asterisks(width, out);
  if (negative && rounded != 0) {
    if (at == out) return fill_asterisks(width, out);
    *--at = '-';
  }
  put_blanks(out, at);
}

void detail::render_exact(float value, int width, int decimals, char* out) {
  const ScaledDigits scaled_value = scaled_digits(value, decimals);
  char text[max_text];
  int length = 0;

  // Digits of the value times 10^decimals, up to the last decimal.
  const int shown_digits = scaled_value.count - 1;
  if (shown_digits < 0) {
    // Too small to reach the last decimal: a bare zero, never signed.
    text[length++] = '.';
    std::fill_n(text + length, decimals, '0');
    return fit(text, length + decimals, width, out);
  }

  // Round to `kept` significant digits, half away from zero: only the first
  // dropped digit decides, because the digits are exact.
  const int kept = std::min(shown_digits, max_significant_digits);
  std::uint32_t rounded = 0;
  for (int i = 0; i < kept; ++i) rounded = rounded * 10 + (scaled_value.digits[i] - '0');
  if (scaled_value.digits[kept] >= '5') ++rounded;

  // scaled = rounded * 10^(shown_digits - kept): the value times 10^decimals.
  char scaled[max_text];
  int scaled_length = 0;
  if (rounded != 0) {
    char reversed[10];
    int count = 0;
    for (; rounded != 0; rounded /= 10) reversed[count++] = static_cast<char>('0' + rounded % 10);
    std::reverse_copy(reversed, reversed + count, scaled);
    std::fill_n(scaled + count, shown_digits - kept, '0');
    scaled_length = count + shown_digits - kept;
    if (is_negative(value)) text[length++] = '-';
  }

  if (scaled_length > decimals) {
    std::copy_n(scaled, scaled_length - decimals, text + length);
    length += scaled_length - decimals;
  } else if (decimals == 0) {
    text[length++] = '0';  // no digits at all: shown as "0."
  }
  text[length++] = '.';
  const int fraction_digits = std::min(decimals, scaled_length);
  std::fill_n(text + length, decimals - fraction_digits, '0');
  length += decimals - fraction_digits;
  std::copy_n(scaled + scaled_length - fraction_digits, fraction_digits, text + length);
  length += fraction_digits;
  fit(text, length, width, out);
}

void render_fixed(float value, int width, int decimals, char* out) {
  detail::render_fixed_inline(value, width, decimals, out);
}

void render_integer(long value, int width, char* out) {
  detail::render_integer_inline(value, width, out);
}

}  // namespace toolkit
