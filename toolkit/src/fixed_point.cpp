#include "toolkit/fixed_point.hpp"

#include <algorithm>
#include <cstdint>

#include "toolkit/exact_decimal.hpp"
#include "toolkit/fixed_point_inline.hpp"
#include "toolkit/float_bits.hpp"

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
