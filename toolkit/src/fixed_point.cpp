#include "toolkit/fixed_point.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "toolkit/exact_decimal.hpp"

namespace toolkit {
namespace {

// A single-precision value never shows more than seven significant digits.
constexpr int max_significant_digits = 7;

// Room for a sign, 39 integer digits, the point and 20 decimals.
constexpr int max_text = 64;

bool is_finite(float value) {
  return (std::bit_cast<std::uint32_t>(value) & 0x7f800000u) != 0x7f800000u;
}

bool is_negative(float value) { return (std::bit_cast<std::uint32_t>(value) >> 31) != 0; }

void fill_asterisks(int width, char* out) { std::fill_n(out, width, '*'); }

// Right-justifies `text` in the field, or fills it with asterisks.
void fit(const char* text, int length, int width, char* out) {
  if (length > width) return fill_asterisks(width, out);
  std::fill_n(out, width - length, ' ');
  std::copy_n(text, length, out + (width - length));
}

}  // namespace

void render_fixed(float value, int width, int decimals, char* out) {
  if (!is_finite(value)) return fill_asterisks(width, out);

  const ExactDecimal exact = exact_decimal(value);
  char text[max_text];
  int length = 0;

  // Digits of the value times 10^decimals, up to the last decimal.
  const int shown_digits = exact.exponent + decimals;
  if (shown_digits < 0) {
    // Too small to reach the last decimal: a bare zero, never signed.
    text[length++] = '.';
    std::fill_n(text + length, decimals, '0');
    return fit(text, length + decimals, width, out);
  }

  // Round to `kept` significant digits, half away from zero: only the first
  // dropped digit decides, because the digits are exact.
  const int kept = std::min(shown_digits, max_significant_digits);
  auto digit_at = [&](int index) { return index < exact.count ? exact.digits[index] - '0' : 0; };
  std::uint32_t rounded = 0;
  for (int i = 0; i < kept; ++i) rounded = rounded * 10 + digit_at(i);
  if (digit_at(kept) >= 5) ++rounded;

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

void render_integer(long value, int width, char* out) {
  char reversed[24];
  int count = 0;
  // In unsigned arithmetic so that the most negative long has a magnitude.
  unsigned long magnitude =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) reversed[count++] = '-';
  char text[24];
  std::reverse_copy(reversed, reversed + count, text);
  fit(text, count, width, out);
}

}  // namespace toolkit
