/*
 * Checks that the configured closing notice and spindle speed limit reach the toolkit constants
 * and the programs' reports. The limit is rendered with each program's own rpm layout and then
 * searched for in the bytes of a full run, so both the value and its formatting are covered.
 */
#include "toolkit/build_settings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configured_settings.hpp"
#include "pimsot/pimsot.hpp"
#include "ream/ream.hpp"
#include "talven/talven.hpp"
#include "toolkit/fixed_point.hpp"
#include "vorax/vorax.hpp"

namespace {

using Words = std::vector<std::string_view>;

TEST(BuildSettings, ClosingNoticeIsTheConfiguredText) {
  EXPECT_EQ(toolkit::closing_notice_text, CONFIGURED_CLOSING_NOTICE);
}

TEST(BuildSettings, SpindleSpeedLimitReachesThePrograms) {
  const float limit = toolkit::spindle_speed_limit;
  // The configured value is narrowed to float first, since the constant is compared in single
  // precision.
  EXPECT_EQ(limit, static_cast<float>(CONFIGURED_SPINDLE_SPEED_LIMIT));

  // Diameters so small that every program's raw speed is far above any
  // machine's ceiling, so each reports the ceiling itself.
  const auto speed_line = [limit](toolkit::NumberField layout) {
    char field[toolkit::max_field_width];
    toolkit::render_fixed(limit, layout.width, layout.decimals, field);
    // The length is given explicitly, taking exactly the field's width from the buffer, leading
    // blanks included.
    return "rpm=" + std::string(field, static_cast<std::size_t>(layout.width));
  };
  EXPECT_NE(talven::run_talven(Words{"talven", ".001"}).bytes().find(speed_line(talven::fields::rpm)),
            std::string::npos);
  EXPECT_NE(pimsot::run_pimsot(Words{"pimsot", ".01"}).bytes().find(speed_line(pimsot::fields::rpm)),
            std::string::npos);
  EXPECT_NE(vorax::run_vorax(Words{"vorax", ".001"}).bytes().find(speed_line(vorax::fields::rpm)),
            std::string::npos);
  EXPECT_NE(ream::run_ream(Words{"ream", ".001"}).bytes().find(speed_line(ream::fields::rpm)),
            std::string::npos);
}

}  // namespace
