#include "toolkit/single_precision.hpp"

#include <gtest/gtest.h>

namespace {

// 1 + 2^-27 times 1 - 2^-27 is 1 - 2^-54, which rounds to 1: the sum is 0
// when the product is rounded first, -2^-54 when a fused multiply-add
// (aarch64, x86 with FMA) keeps it exact. Reports must round as the first.
TEST(SinglePrecision, MultiplyAddIsNotContracted) {
  volatile double a = 1.0 + 0x1p-27;
  volatile double b = 1.0 - 0x1p-27;
  volatile double c = -1.0;
  EXPECT_EQ(a * b + c, 0.0);
}

TEST(SinglePrecision, StoredRoundsToNearestFloat) {
  EXPECT_EQ(toolkit::stored(0.1), 0.1f);
  EXPECT_EQ(toolkit::stored(1.0 + 0x1p-24), 1.0f);           // a tie goes to even
  EXPECT_EQ(toolkit::stored(1.0 + 0x1p-24 + 0x1p-40), 1.0f + 0x1p-23f);
}

}  // namespace
