/*
 * Runs vorax::countersink_feed_depth over a table of float inputs and compares each depth, as
 * printed text, with the expected digits.
 */
#include "vorax/vorax.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(Vorax, EachStepHeldInSinglePrecision) {
  const struct {
    float diameter, angle, tip_radius;
    const char* depth;
  } cases[] = {
      {0.12f, 60.0f, 0.0f, "0.1039231"},
      {0.5f, 90.0f, 0.03f, "0.2375739"},
      {0.25f, 82.0f, 0.0f, "0.1437962"},
      {1.0f, 120.0f, 0.0f, "0.2886757"},
      {0.12f, 60.0f, 0.1f, "0.003922999"},
  };
  for (const auto& c : cases) {
    const float depth = vorax::countersink_feed_depth(c.diameter, c.angle, c.tip_radius);
    char shown[32];
    // No tolerance applies: a change in the seventh significant digit fails, and %g drops trailing
    // zeros, so expected strings must omit them.
    std::snprintf(shown, sizeof shown, "%.7g", static_cast<double>(depth));
    EXPECT_STREQ(shown, c.depth);
  }
}

}  // namespace
