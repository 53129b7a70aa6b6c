// The golden cases run in-process against each program's function: the
// same data the runner feeds to the built programs, native or emulated.
#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "golden_cases.hpp"
#include "text_diff.hpp"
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
    const std::string expected =
        golden::expected_report(golden_case, toolkit::closing_notice_text);
    EXPECT_TRUE(result.bytes() == expected)
        << golden_case.where << ": " << golden_case.behaviour << "\n"
        << text_diff::unified_diff(expected, result.bytes(), "recorded", "written");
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

// A diff names the lines that differ, and a lost CR or a trailing blank
// shows in it.
TEST(GoldenFormat, DiffShowsLineEndsAndOnlyTheChangedLines) {
  EXPECT_EQ(text_diff::unified_diff("same\r\n", "same\r\n"), "");
  EXPECT_EQ(text_diff::unified_diff("a\r\nb\r\nc\r\n", "a\r\nb\nc \r\n"),
            "--- expected\n+++ actual\n@@ -1,3 +1,3 @@\n"
            " a\\r$\n-b\\r$\n-c\\r$\n+b$\n+c \\r$\n");
  // Lines far from the change stay out; a missing last LF shows as no $.
  std::string before;
  for (int line = 1; line <= 20; ++line) before += std::to_string(line) + "\n";
  std::string after = before;
  after.replace(after.find("\n10\n"), 4, "\nten\n");
  after += "21";
  EXPECT_EQ(text_diff::unified_diff(before, after),
            "--- expected\n+++ actual\n"
            "@@ -7,7 +7,7 @@\n 7$\n 8$\n 9$\n-10$\n+ten$\n 11$\n 12$\n 13$\n"
            "@@ -18,3 +18,4 @@\n 18$\n 19$\n 20$\n+21\n");
  EXPECT_EQ(text_diff::visible("\t\\\x01\xe9"), "\\t\\\\\\x01\\xe9");
}

// Rewriting a golden file with the reports it records gives the file back
// byte for byte; a changed report replaces its own lines only.
TEST(GoldenFormat, RerecordingKeepsEveryOtherByte) {
  const std::string path = std::string(GOLDEN_DIR) + "/talven.txt";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const auto cases = golden::read_golden_file(path);
  ASSERT_GE(cases.size(), 2u);
  const std::string_view notice = toolkit::closing_notice_text;

  std::vector<golden::Rerecording> same;
  for (const auto& golden_case : cases) {
    auto lines = golden::recorded_lines(golden::expected_report(golden_case, notice),
                                        golden_case.status, notice);
    ASSERT_TRUE(lines) << golden_case.where;
    same.push_back({&golden_case, *lines});
  }
  EXPECT_EQ(golden::rerecorded(text.str(), same), text.str());

  const auto changed = golden::recorded_lines("\r\n rpm= 1\r\n", 1, notice);
  ASSERT_TRUE(changed);
  EXPECT_EQ(*changed, "\n rpm= 1\nexit 1\n");
  const std::string rewritten = golden::rerecorded(text.str(), {{&cases[1], *changed}});
  const auto reread_path = testing::TempDir() + "rerecorded-talven.txt";
  std::ofstream(reread_path, std::ios::binary) << rewritten;
  const auto reread = golden::read_golden_file(reread_path);
  ASSERT_EQ(reread.size(), cases.size());
  EXPECT_EQ(reread[1].report, "\r\n rpm= 1\r\n");
  EXPECT_EQ(reread[1].status, 1);
  EXPECT_EQ(reread[0].report, cases[0].report);
  EXPECT_EQ(reread[2].report, cases[2].report);
}

// What a golden file cannot hold is refused, not recorded as something else.
TEST(GoldenFormat, ReportsAFileCannotHoldAreRefused) {
  const std::string_view notice = toolkit::closing_notice_text;
  EXPECT_FALSE(golden::recorded_lines("no line end", 0, notice));
  EXPECT_FALSE(golden::recorded_lines("bare LF\n", 0, notice));
  EXPECT_FALSE(golden::recorded_lines("a CR\r inside\r\n", 0, notice));
  EXPECT_FALSE(golden::recorded_lines("exit 0\r\n", 0, notice));
  EXPECT_EQ(golden::recorded_lines("", 2, notice), "exit 2\n");
}

}  // namespace
