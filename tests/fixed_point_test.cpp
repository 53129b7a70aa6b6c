/*
 * Checks how floats and integers are laid out as fixed-width text, first against tables of
 * expected fields and then against a second implementation of the same rules. Two small helpers
 * turn the renderer's buffer into a string, so each comparison covers the whole field, leading
 * blanks included. Where the library has floating-point to_chars, a reference formatter rebuilds
 * the field from exact decimal digits, and the last two tests compare both over ties,
 * pseudo-random values and a walk through the floats. Without it only the tables run.
 */
#include "toolkit/fixed_point.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

// The result's length comes from the width, not from a terminator, so the width must not exceed
// max_field_width.
std::string fixed(float value, int width, int decimals) {
  char field[toolkit::max_field_width];
  toolkit::render_fixed(value, width, decimals, field);
  return {field, static_cast<std::size_t>(width)};
}

std::string integer(long value, int width) {
  char field[toolkit::max_field_width];
  toolkit::render_integer(value, width, field);
  return {field, static_cast<std::size_t>(width)};
}

struct FixedCase {
  float value;
  int width;
  int decimals;
  const char* shown;
};

TEST(RenderFixed, FollowsTheFieldRules) {
  // Rounding comes before the width check and can add a digit: 0.9996 becomes 1.000. The float
  // nearest 2.675 lies just below it, hence 2.67. 381970.96875 needs ten characters with three
  // decimals, so a field of nine is all asterisks.
  const FixedCase cases[] = {
      {0.5f, 6, 3, "  .500"},
      {0.05f, 6, 3, "  .050"},
      {0.0f, 6, 3, "  .000"},
      {-0.5f, 6, 3, " -.500"},
      {-0.0004f, 6, 3, "  .000"},
      {0.9996f, 6, 3, " 1.000"},
      {9.9996f, 6, 3, "10.000"},
      {123.4567f, 6, 3, "******"},
      {1234.5678f, 9, 3, " 1234.568"},
      {12345.678f, 9, 3, "12345.680"},
      {0.12f, 5, 3, " .120"},
      {0.002f, 6, 4, " .0020"},
      {0.3f, 5, 0, "   0."},
      {2.675f, 6, 2, "  2.67"},
      {30557.677734375f, 9, 3, "30557.680"},
      {381970.96875f, 9, 3, "*********"},
      {1527.8839111328125f, 6, 2, "******"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.shown)
        << c.value << " in " << c.width << "." << c.decimals;
  }
}

// Exact ties go away from zero, unlike printf and std::format.
TEST(RenderFixed, RoundsExactTiesAwayFromZero) {
  // These values are sums of powers of two, so the floats hold them exactly and the ties are real.
  // Rounding half to even would give 2. for 2.5 and .12 for 0.125.
  const FixedCase cases[] = {
      {0.125f, 5, 2, "  .13"},
      {0.25f, 5, 1, "   .3"},
      {2.5f, 5, 0, "   3."},
      {-0.125f, 5, 2, " -.13"},
      {-2.5f, 5, 0, "  -3."},
      {0.5f, 5, 0, "   1."},
      {0.0625f, 6, 3, "  .063"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixed(c.value, c.width, c.decimals), c.shown)
        << c.value << " in " << c.width << "." << c.decimals;
  }
}

TEST(RenderFixed, NegativeValuesThatRoundToZeroShowNoSign) {
  EXPECT_EQ(fixed(-0.0004f, 6, 3), "  .000");
  EXPECT_EQ(fixed(-0.00001f, 6, 3), "  .000");
  EXPECT_EQ(fixed(-0.0f, 6, 2), "   .00");
  EXPECT_EQ(fixed(-0.4f, 5, 0), "   0.");
  // The sign returns as soon as a nonzero digit survives the rounding.
  EXPECT_EQ(fixed(-0.0006f, 6, 3), " -.001");
}

TEST(RenderFixed, ValuesBelowTheLastDecimalAreABareZero) {
  EXPECT_EQ(fixed(0.00004f, 6, 3), "  .000");
  EXPECT_EQ(fixed(1e-30f, 6, 4), " .0000");
  EXPECT_EQ(fixed(std::numeric_limits<float>::denorm_min(), 6, 4), " .0000");
}

TEST(RenderFixed, SignCountsTowardTheWidth) {
  EXPECT_EQ(fixed(-9.999f, 6, 3), "-9.999");
  EXPECT_EQ(fixed(-10.0f, 6, 3), "******");
  EXPECT_EQ(fixed(99.994f, 5, 2), "99.99");
  // 99.996 rounds up to 100.00, which takes six characters; 99.994 stays within five.
  EXPECT_EQ(fixed(99.996f, 5, 2), "*****");
}

TEST(RenderFixed, LargeAndNonFiniteValuesShowAsterisks) {
  EXPECT_EQ(fixed(3.0e38f, 9, 3), "*********");
  EXPECT_EQ(fixed(std::numeric_limits<float>::infinity(), 6, 2), "******");
  EXPECT_EQ(fixed(-std::numeric_limits<float>::infinity(), 4, 3), "****");
  EXPECT_EQ(fixed(std::nanf(""), 8, 2), "********");
}

TEST(RenderFixed, SevenSignificantDigitsAtMost) {
  EXPECT_EQ(fixed(9999.0f, 9, 3), " 9999.000");
  EXPECT_EQ(fixed(1234567.0f, 12, 3), " 1234567.000");
  // The eighth digit is rounded away and a zero holds its place.
  EXPECT_EQ(fixed(12345678.0f, 12, 3), "12345680.000");
  EXPECT_EQ(fixed(99999.99f, 9, 3), "99999.990");
}

TEST(RenderInteger, RightJustifiesOrFillsWithAsterisks) {
  const struct {
    long value;
    int width;
    const char* shown;
  } cases[] = {
      {4, 2, " 4"}, {12, 2, "12"}, {0, 2, " 0"}, {-5, 2, "-5"}, {123, 2, "**"}, {-10, 2, "**"},
  };
  for (const auto& c : cases) EXPECT_EQ(integer(c.value, c.width), c.shown);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

// The same field rules on the digits of floating-point std::to_chars, which
// with 120 digits after the first is exact for every float.
std::string reference_fixed(float value, int width, int decimals) {
  // Called on the finished text, so the sign and any digit carried in by rounding count toward the
  // width.
  auto fit = [width](const std::string& text) {
    return static_cast<int>(text.size()) > width
               ? std::string(width, '*')
               : std::string(width - text.size(), ' ') + text;
  };
  // Must come before the digits are parsed, because to_chars writes infinities and NaNs without an
  // exponent mark.
  if (!std::isfinite(value)) return std::string(width, '*');
  std::string digits = "0";
  int exponent = 0;
  // Widening a float to double is exact, so no digit changes here.
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude != 0.0) {
    char buffer[160];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                   std::chars_format::scientific, 120).ptr;
    const std::string scientific(buffer, end);
    const auto mark = scientific.find('e');
    digits = scientific.substr(0, 1) + scientific.substr(2, mark - 2);
    // The digits are read as a fraction 0.ddd, one place off scientific form, hence the added one:
    // 0.125 prints as 1.25e-01 and gives digits 125 with exponent 0.
    exponent = std::stoi(scientific.substr(mark + 1)) + 1;
  }
  const int shown = exponent + decimals;
  // The value is below a tenth of the last decimal place and cannot round up to it. At exactly
  // zero the first digit still decides: 0.0006 with three decimals becomes .001.
  if (shown < 0) {
    std::string zero(1, '.');
    zero.append(decimals, '0');
    return fit(zero);
  }
  // Digits past the seventh become zeros. 12345.678 with three decimals has eight to show; the
  // first seven round to 1234568, one zero is appended, and the text is 12345.680.
  const int kept = std::min(shown, 7);
  // Positions past the end read as zero, which the single digit kept for a zero value relies on.
  auto digit = [&](int i) { return i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0; };
  unsigned long rounded = 0;
  for (int i = 0; i < kept; ++i) rounded = rounded * 10 + digit(i);
  if (digit(kept) >= 5) ++rounded;
  std::string scaled;
  if (rounded) scaled.append(std::to_string(rounded)).append(shown - kept, '0');
  std::string text;
  if (std::signbit(value) && rounded) text += '-';
  const int length = static_cast<int>(scaled.size());
  if (length > decimals) text += scaled.substr(0, length - decimals);
  else if (decimals == 0) text += '0';
  text += '.';
  // Restores zeros between the point and the first digit: 0.05 with three decimals scales to 50,
  // so one zero goes before it.
  text.append(decimals - std::min(decimals, length), '0');
  text += scaled.substr(length - std::min(decimals, length));
  return fit(text);
}

// Exact ties at every digit position a field can round at, inside and
// beyond the seven significant digits, and a spread of other values, in
// every layout the reports use.
TEST(RenderFixed, AgreesWithAFormatterOnToChars) {
  const float ties[] = {0.5f,      2.5f,       12345.5f,   1234.25f,  123.125f,
                        12.0625f,  1.03125f,   0.015625f,  0.0078125f, 1234567.5f,
                        8388607.5f, 123456.75f, 98765.125f, 9.5f,      99.5f,
                        999.95f,   0.95f,      0.995f,     0.0005f,   0.00005f};
  struct Layout {
    int width;
    int decimals;
  };
  const Layout layouts[] = {{4, 3}, {5, 0}, {5, 1}, {5, 3}, {6, 2}, {6, 3},
                            {6, 4}, {7, 2}, {8, 2}, {9, 3}, {12, 0}, {14, 4}};
  // A failed ASSERT_EQ leaves only this lambda, so the loops below go on to the next value.
  auto check = [&](float value) {
    for (const Layout layout : layouts) {
      for (const float signed_value : {value, -value}) {
        ASSERT_EQ(fixed(signed_value, layout.width, layout.decimals),
                  reference_fixed(signed_value, layout.width, layout.decimals))
            << signed_value << " in " << layout.width << "." << layout.decimals;
      }
    }
  };
  for (const float tie : ties) check(tie);
  // The fixed seed gives the same values on each run, so a mismatch can be reproduced.
  std::uint32_t state = 99;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    // Exponents from about 1e-6 to 1e8, where the fields show digits.
    check(std::bit_cast<float>((state >> 9) | ((100 + state % 50) << 23)));
  }
}

// The reports' range, every 2,003rd float from 1e-4 to 1e5 (about 125,000),
// in the layouts of the speed, feed and chip-load fields: both ways the
// renderer finds its digits (64-bit product, exact expansion) agree with it.
TEST(RenderFixed, AgreesWithAFormatterOverTheReportRange) {
  // Positive floats sort in the same order as their bit patterns, so stepping the integer walks
  // upward through the values.
  const std::uint32_t first = std::bit_cast<std::uint32_t>(1e-4f);
  const std::uint32_t last = std::bit_cast<std::uint32_t>(1e5f);
  for (std::uint32_t bits = first; bits <= last; bits += 2003) {
    const float value = std::bit_cast<float>(bits);
    for (const auto& [width, decimals] : {std::pair{9, 3}, {6, 4}, {8, 2}, {12, 14}}) {
      ASSERT_EQ(fixed(value, width, decimals), reference_fixed(value, width, decimals))
          << value << " in " << width << "." << decimals;
    }
  }
}

#endif

}  // namespace
