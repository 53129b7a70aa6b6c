/*
 * Checks that one hudmel run does not change the report of a later one.
 */
#include "hudmel/hudmel.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

toolkit::RunResult run(std::vector<std::string_view> words) { return hudmel::run_hudmel(words); }

TEST(Hudmel, RunsDoNotLeakIntoEachOther) {
  const std::vector<std::string_view> words{"hudmel", ".5", "DIA", "4", "TEETH",
                                            "100", "SFM", ".002", "IPT"};
  const auto first = run(words);
  // Differs from words in all four values, so any value carried over could show in the next
  // report.
  run({"hudmel", "9", "DIA", "9", "TEETH", "9", "SFM", "9", "IPT"});
  EXPECT_EQ(run(words).bytes(), first.bytes());
}

}  // namespace
