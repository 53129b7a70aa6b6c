#include "numbers/fixed_decimals.hpp"

#include <cmath>
#include <cstdint>

namespace cutdata {

std::string fixed_decimals(double value, int decimals) {
  std::string text;
  if (std::signbit(value)) {
    text += '-';
    value = -value;
  }
  // value = mantissa / 2^shift exactly, the mantissa an integer below 2^53.
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int shift = 53 - exponent;
  std::uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // mantissa * 10^decimals (below 2^80) in two 64-bit halves: no 128-bit
  // integer on every target (i686 has none).
  const std::uint64_t low_product = (mantissa & 0xffffffffu) * scale;
  const std::uint64_t high_product = (mantissa >> 32) * scale;
  std::uint64_t low = low_product + (high_product << 32);
  std::uint64_t high = (high_product >> 32) + (low < low_product ? 1 : 0);
  std::uint64_t units = 0;  // the scaled value rounded: below 2^64
  if (shift <= 0) {
    units = low << -shift;
  } else if (shift < 128) {
    // units = (high:low) >> shift; rest compared with half of 2^shift.
    std::uint64_t rest_high = 0;
    std::uint64_t rest_low = 0;
    if (shift < 64) {
      units = (low >> shift) | (shift > 0 ? high << (64 - shift) : 0);
      rest_low = low & ((std::uint64_t{1} << shift) - 1);
    } else {
      units = shift == 64 ? high : high >> (shift - 64);
      rest_low = low;
      rest_high = shift == 64 ? 0 : high & ((std::uint64_t{1} << (shift - 64)) - 1);
    }
    // half = 2^(shift-1) as (half_high:half_low)
    const std::uint64_t half_low = shift - 1 < 64 ? std::uint64_t{1} << (shift - 1) : 0;
    const std::uint64_t half_high = shift - 1 < 64 ? 0 : std::uint64_t{1} << (shift - 65);
    const bool above = rest_high != half_high ? rest_high > half_high : rest_low > half_low;
    const bool tie = rest_high == half_high && rest_low == half_low;
    if (above || (tie && (units & 1) != 0)) ++units;
  }  // else below half a unit: 0
  const std::string whole = std::to_string(units / scale);
  text += whole;
  if (decimals > 0) {
    text += '.';
    std::string digits = std::to_string(units % scale + scale);
    text.append(digits, 1, std::string::npos);
  }
  return text;
}

}  // namespace cutdata
