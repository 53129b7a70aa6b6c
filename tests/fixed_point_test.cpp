#include "toolkit/fixed_point.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FixedCase {
  float value;
  int width;
  int decimals;
  const char* shown;
};

TEST(RenderFixed, FollowsTheFieldRules) {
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
    EXPECT_EQ(toolkit::render_fixed(c.value, c.width, c.decimals), c.shown)
        << c.value << " in " << c.width << "." << c.decimals;
  }
}

// Exact ties go away from zero, unlike printf and std::format.
TEST(RenderFixed, RoundsExactTiesAwayFromZero) {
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
    EXPECT_EQ(toolkit::render_fixed(c.value, c.width, c.decimals), c.shown)
        << c.value << " in " << c.width << "." << c.decimals;
  }
}

TEST(RenderFixed, NegativeValuesThatRoundToZeroShowNoSign) {
  EXPECT_EQ(toolkit::render_fixed(-0.0004f, 6, 3), "  .000");
  EXPECT_EQ(toolkit::render_fixed(-0.00001f, 6, 3), "  .000");
  EXPECT_EQ(toolkit::render_fixed(-0.0f, 6, 2), "   .00");
  EXPECT_EQ(toolkit::render_fixed(-0.4f, 5, 0), "   0.");
  EXPECT_EQ(toolkit::render_fixed(-0.0006f, 6, 3), " -.001");
}

TEST(RenderFixed, ValuesBelowTheLastDecimalAreABareZero) {
  EXPECT_EQ(toolkit::render_fixed(0.00004f, 6, 3), "  .000");
  EXPECT_EQ(toolkit::render_fixed(1e-30f, 6, 4), " .0000");
  EXPECT_EQ(toolkit::render_fixed(std::numeric_limits<float>::denorm_min(), 6, 4), " .0000");
}

TEST(RenderFixed, SignCountsTowardTheWidth) {
  EXPECT_EQ(toolkit::render_fixed(-9.999f, 6, 3), "-9.999");
  EXPECT_EQ(toolkit::render_fixed(-10.0f, 6, 3), "******");
  EXPECT_EQ(toolkit::render_fixed(99.994f, 5, 2), "99.99");
  EXPECT_EQ(toolkit::render_fixed(99.996f, 5, 2), "*****");
}

TEST(RenderFixed, LargeAndNonFiniteValuesShowAsterisks) {
  EXPECT_EQ(toolkit::render_fixed(3.0e38f, 9, 3), "*********");
  EXPECT_EQ(toolkit::render_fixed(std::numeric_limits<float>::infinity(), 6, 2), "******");
  EXPECT_EQ(toolkit::render_fixed(-std::numeric_limits<float>::infinity(), 4, 3), "****");
  EXPECT_EQ(toolkit::render_fixed(std::nanf(""), 8, 2), "********");
}

TEST(RenderFixed, SevenSignificantDigitsAtMost) {
  EXPECT_EQ(toolkit::render_fixed(9999.0f, 9, 3), " 9999.000");
  EXPECT_EQ(toolkit::render_fixed(1234567.0f, 12, 3), " 1234567.000");
  EXPECT_EQ(toolkit::render_fixed(12345678.0f, 12, 3), "12345680.000");
  EXPECT_EQ(toolkit::render_fixed(99999.99f, 9, 3), "99999.990");
}

TEST(RenderInteger, RightJustifiesOrFillsWithAsterisks) {
  const struct {
    long value;
    int width;
    const char* shown;
  } cases[] = {
      {4, 2, " 4"}, {12, 2, "12"}, {0, 2, " 0"}, {-5, 2, "-5"}, {123, 2, "**"}, {-10, 2, "**"},
  };
  for (const auto& c : cases) EXPECT_EQ(toolkit::render_integer(c.value, c.width), c.shown);
}

}  // namespace
