// The golden cases run in-process against each program's function: the
// same data the runner feeds to the built programs, native or emulated.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "golden_cases.hpp"
#include "programs.hpp"
#include "toolkit/build_settings.hpp"

namespace {

using testing_support::ProgramEntry;

class GoldenCases : public testing::TestWithParam<ProgramEntry> {};

TEST_P(GoldenCases, ReportAndStatusAsRecorded) {
  const std::string path = std::string(GOLDEN_DIR) + "/" + GetParam().name + ".txt";
  const auto cases = golden::read_golden_file(path);
  ASSERT_FALSE(cases.empty()) << path;
  int ran = 0;
  for (const golden::GoldenCase& golden_case : cases) {
    if (!golden::runs_with_ceiling(golden_case, toolkit::spindle_speed_limit)) continue;
    ASSERT_EQ(golden_case.words.front(), GetParam().name) << golden_case.where;
    const std::vector<std::string_view> words(golden_case.words.begin(), golden_case.words.end());
    const toolkit::RunResult result = GetParam().run(words);
    EXPECT_EQ(result.bytes(), golden::expected_report(golden_case, toolkit::closing_notice_text))
        << golden_case.where << ": " << golden_case.behaviour;
    EXPECT_EQ(result.status, golden_case.status) << golden_case.where;
    ++ran;
  }
  EXPECT_GT(ran, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, GoldenCases, testing::ValuesIn(testing_support::programs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GoldenFormat, CommandWordsSplitAsAShellWould) {
  EXPECT_EQ(golden::split_command("talven AL '.5(DIA)' 2FL"),
            (std::vector<std::string>{"talven", "AL", ".5(DIA)", "2FL"}));
  EXPECT_EQ(golden::split_command("vorax '' 'a b' it\\'s"),
            (std::vector<std::string>{"vorax", "", "a b", "it's"}));
}

}  // namespace
