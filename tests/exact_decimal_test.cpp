// The integer digit generator against known answers and, where the C++
// library has floating-point std::to_chars, against that: the exact
// expansion of a float is what to_chars writes with enough precision.
#include "toolkit/exact_decimal.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "toolkit/fixed_point.hpp"

namespace {

std::string digits_of(const toolkit::ExactDecimal& exact) {
  return {exact.digits, static_cast<std::size_t>(exact.count)};
}

float float_of(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct KnownAnswer {
  float value;
  const char* digits;
  int exponent;
};

constexpr KnownAnswer known_answers[] = {
    {0.5f, "5", 0},
    {-0.5f, "5", 0},
    {1536.0f, "1536", 4},
    {1.0f, "1", 1},
    {10.0f, "1", 2},
    {9999.0f, "9999", 4},
    {0.1f, "100000001490116119384765625", 0},
    {0.05f, "500000007450580596923828125", -1},
    {2673.796875f, "2673796875", 4},
    {3.1416f, "31415998935699462890625", 1},
    {std::numeric_limits<float>::max(), "34028234663852885981170418348451692544", 39},
    {std::numeric_limits<float>::min(),
     "11754943508222875079687365372222456778186655567720875215087517062784172594547271728515625",
     -37},
    {std::numeric_limits<float>::denorm_min(),
     "140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125",
     -44},
};

TEST(ExactDecimal, KnownAnswers) {
  for (const KnownAnswer& known : known_answers) {
    const toolkit::ExactDecimal exact = toolkit::exact_decimal(known.value);
    EXPECT_EQ(digits_of(exact), known.digits) << known.value;
    EXPECT_EQ(exact.exponent, known.exponent) << known.value;
  }
  const toolkit::ExactDecimal zero = toolkit::exact_decimal(-0.0f);
  EXPECT_EQ(zero.count, 0);
  EXPECT_EQ(zero.exponent, 0);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

// to_chars with 111 digits after the first is exact for every float, so
// it shows the whole expansion followed by zeros.
testing::AssertionResult agrees_with_to_chars(std::uint32_t bits) {
  const float value = float_of(bits);
  const toolkit::ExactDecimal exact = toolkit::exact_decimal(value);
  char buffer[160];
  const double magnitude = value < 0 ? -static_cast<double>(value) : value;
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                 std::chars_format::scientific, 111)
                       .ptr;
  const std::string_view reference(buffer, end - buffer);
  std::string expected_digits;
  expected_digits += reference[0];
  expected_digits.append(reference.substr(2, 111));
  expected_digits.erase(expected_digits.find_last_not_of('0') + 1);
  const int expected_exponent = std::stoi(std::string(reference.substr(114))) + 1;
  if (magnitude == 0) return digits_of(exact).empty() ? testing::AssertionSuccess()
                                                      : testing::AssertionFailure() << "zero";
  if (digits_of(exact) == expected_digits && exact.exponent == expected_exponent) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "bits 0x" << std::hex << bits << std::dec << ": " << digits_of(exact) << "e"
         << exact.exponent << " but to_chars gives " << reference;
}

// Every exponent, subnormals included, with the mantissas at both ends of
// each binade and a pseudo-random spread between them.
TEST(ExactDecimal, AgreesWithToCharsAcrossTheWholeRange) {
  std::uint32_t state = 12345;
  for (std::uint32_t biased = 0; biased < 255; ++biased) {
    for (std::uint32_t mantissa : {0u, 1u, 2u, 3u, 5u, 0x400000u, 0x7ffffeu, 0x7fffffu}) {
      ASSERT_TRUE(agrees_with_to_chars(biased << 23 | mantissa));
    }
    for (int i = 0; i < 200; ++i) {
      state = state * 1664525u + 1013904223u;
      ASSERT_TRUE(agrees_with_to_chars(biased << 23 | (state >> 9)));
      ASSERT_TRUE(agrees_with_to_chars(1u << 31 | biased << 23 | (state >> 9)));
    }
  }
}

// The reports' range: every 61st float from 1e-4 to 1e5, some 4 million.
// EXACT_DECIMAL_STRIDE=1 in the environment checks every one of them (about
// 250 million, a minute or two), as a sweep run by hand.
TEST(ExactDecimal, AgreesWithToCharsOverTheReportRange) {
  const char* stride_setting = std::getenv("EXACT_DECIMAL_STRIDE");
  const std::uint32_t stride = stride_setting ? std::stoul(stride_setting) : 61;
  ASSERT_GT(stride, 0u);
  const std::uint32_t first = std::bit_cast<std::uint32_t>(1e-4f);
  const std::uint32_t last = std::bit_cast<std::uint32_t>(1e5f);
  for (std::uint32_t bits = first; bits <= last; bits += stride) {
    ASSERT_TRUE(agrees_with_to_chars(bits));
  }
}

#endif

}  // namespace
