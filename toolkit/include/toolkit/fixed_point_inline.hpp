#pragma once

// render_fixed's common path and render_integer, inline, so that a field
// whose width and decimals are known while compiling (a report
// statement's) gets its scaling, digit loops and checks folded;
// toolkit/fixed_point.hpp has the rules.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "toolkit/fixed_point.hpp"
#include "toolkit/float_bits.hpp"
#include "toolkit/hot_inline.hpp"

namespace toolkit::detail {

// A single-precision value never shows more than seven significant digits.
inline constexpr int max_significant_digits = 7;

inline void fill_asterisks(int width, char* out) { std::memset(out, '*', static_cast<std::size_t>(width)); }

// 5^k for the scaling below.
inline constexpr std::uint64_t powers_of_five[] = {1,         5,          25,          125,
                                            625,       3125,       15625,       78125,
                                            390625,    1953125,    9765625,     48828125,
                                            244140625, 1220703125, 6103515625u};

// floor(|value| * 10^(decimals + 1)) exactly, when it fits in 64 bits: a
// float is m * 2^e, so this is m * 5^(decimals+1) shifted by e+decimals+1.
// That one extra digit is all the rounding below looks at.
inline std::optional<std::uint64_t> scaled_magnitude(std::uint32_t bits, int decimals) {
  const int biased_exponent = static_cast<int>((bits >> 23) & 0xff);
  std::uint64_t mantissa = bits & 0x7fffff;
  int exponent = -149;
  if (biased_exponent != 0) {
    mantissa |= 0x800000;
    exponent = biased_exponent - 150;
  }
  if (decimals + 1 > 13) return std::nullopt;  // 2^24 * 5^13 stays below 2^55
  mantissa *= powers_of_five[decimals + 1];
  const int shift = exponent + decimals + 1;
  if (shift >= 0) {
    if (shift > 63 || (mantissa >> (63 - shift)) != 0) return std::nullopt;
    return mantissa << shift;
  }
  return shift <= -64 ? 0 : mantissa >> -shift;
}

// "00" to "99", for two digits a division.
inline constexpr auto digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Puts the last two digits of `rest` before `at` and drops them from it.
template <class Unsigned>
inline void put_pair(Unsigned& rest, char*& at) {
  const Unsigned next = rest / 100;
  const auto pair = static_cast<std::size_t>(rest - next * 100);
  at -= 2;
  std::memcpy(at, &digit_pairs[2 * pair], 2);
  rest = next;
}

// The digits of `rounded` (the value times 10^decimals) before `at`, the
// point among them; false when those before the point do not reach past
// `out`.
template <class Unsigned>
inline bool put_fixed_digits(Unsigned rest, int decimals, char* out, char*& at) {
  int fraction = decimals;
  for (; fraction >= 2; fraction -= 2) put_pair(rest, at);
  if (fraction == 1) {
    const Unsigned next = rest / 10;
    *--at = static_cast<char>('0' + (rest - next * 10));
    rest = next;
  }
  *--at = '.';
  while (rest >= 100) {
    if (at - out < 2) return false;
    put_pair(rest, at);
  }
  if (rest >= 10) {
    if (at - out < 2) return false;
    put_pair(rest, at);
  } else if (rest != 0 || decimals == 0) {  // no digits at all: shown as "0."
    if (at == out) return false;
    *--at = static_cast<char>('0' + rest);
  }
  return true;
}

// Blanks from `out` to `at`: a few in a report's field, so no call of memset.
inline void put_blanks(char* out, const char* at) {
  const auto count = static_cast<std::size_t>(at - out);
  if (count >= 8) {
    std::memset(out, ' ', count);
  } else if (count >= 4) {
    std::memset(out, ' ', 4);
    std::memset(out + (count - 4), ' ', 4);
  } else {
    for (std::size_t i = 0; i < 3; ++i) {
      if (i < count) out[i] = ' ';
    }
  }
}

// The same rules on floor(|value| * 10^(decimals+1)) as an integer, for
// any value it holds (fixed_point.cpp).
void render_scaled(std::uint64_t scaled, bool negative, int width, int decimals, char* out);

// The rules on the exact decimal expansion, for values too large or
// decimals too many for 64 bits (fixed_point.cpp).
void render_exact(float value, int width, int decimals, char* out);

[[gnu::always_inline]] inline void render_fixed_inline(float value, int width, int decimals,
                                                      char* out) {
  const std::uint32_t bits = bits_of(value);
  if ((bits & 0x7f800000u) == 0x7f800000u) return fill_asterisks(width, out);  // not finite
  const auto scaled = scaled_magnitude(bits, decimals);
  if (!scaled) return render_exact(value, width, decimals, out);
  const bool negative = (bits >> 31) != 0;
  // As in every report: a digit to round at, at most seven shown and the
  // one after them, so the rounding at the last decimal holds and the
  // digits fit 32 bits; the point and the decimals within the field.
  constexpr std::uint64_t most_shown_exactly = 100'000'000;
  if (!speed_paths || *scaled == 0 || *scaled >= most_shown_exactly || decimals >= width) {
    return render_scaled(*scaled, negative, width, decimals, out);
  }
  const auto rounded = static_cast<std::uint32_t>((*scaled + 5) / 10);  // half away from zero
  char* at = out + width;
  if (!put_fixed_digits(rounded, decimals, out, at)) return fill_asterisks(width, out);
  if (negative && rounded != 0) {
    if (at == out) return fill_asterisks(width, out);
    *--at = '-';
  }
  put_blanks(out, at);
}

[[gnu::always_inline]] inline void render_integer_inline(long value, int width, char* out) {
  // In unsigned arithmetic so that the most negative long has a magnitude.
  unsigned long rest =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char* at = out + width;
  do {
    if (at == out) return fill_asterisks(width, out);
    const unsigned long next = rest / 10;
    *--at = static_cast<char>('0' + (rest - next * 10));
    rest = next;
  } while (rest != 0);
  if (value < 0) {
    if (at == out) return fill_asterisks(width, out);
    *--at = '-';
  }
  put_blanks(out, at);
}

}  // namespace toolkit::detail
