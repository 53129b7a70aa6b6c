/*
 * Checks the center drill program from two sides: the chip load, drill size and depth printed in
 * its report for a range of diameters, and the row number that select_size_row gives at the edges
 * of the size ranges.
 */
#include "pimsot/pimsot.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>


namespace {

TEST(Pimsot, ChipLoadAndDepthByRow) {
  const struct {
    const char* diameter;
    const char* chip_load_and_depth;
  } rows[] = {
      {".03", ".0010 #00 .058"}, {".05", ".0010 #0 .066"},  {".06", ".0010 #1 .071"},
      {".1", ".0016 #2 .112"},   {".12", ".0021 #3 .152"},  {".15", ".0027 #4 .173"},
      {".2", ".0040 #5 .254"},   {".25", ".0040 #5 .260"},  {".3", ".0040 #5 .300"},
  };
  for (const auto& row : rows) {
    const std::vector<std::string_view> words{"pimsot", "CU", row.diameter};
    const std::string bytes(pimsot::run_pimsot(words).bytes());
    const std::string_view expected = row.chip_load_and_depth;
    // The chip load fills the first five characters and a blank follows, so the rest starts at 6;
    // for the first row it splits into #00 and .058.
    const auto chip_load = expected.substr(0, 5);
    const auto rest = expected.substr(6);
    const auto size = rest.substr(0, rest.find(' '));
    const auto depth = rest.substr(rest.find(' ') + 1);
    EXPECT_NE(bytes.find("and " + std::string(chip_load) + "IPR."), std::string::npos)
        << row.diameter;
    EXPECT_NE(bytes.find("Use a " + std::string(size) + " size center drill; DEPTH= " +
                         std::string(depth) + "\r\n"),
              std::string::npos)
        << row.diameter;
  }
}

// A row starts at its lower limit: 0.0299 is still row 1 and 0.03 is row 2. The last row has no
// upper limit among these cases, as 9999 still gives 10.
TEST(Pimsot, SizeRowBoundaries) {
  const struct {
    float diameter;
    int row;
  } cases[] = {
      {0.0f, 1},    {0.0299f, 1}, {0.03f, 2},  {0.0479f, 2}, {0.048f, 3},  {0.056f, 4},
      {0.061f, 5},  {0.102f, 6},  {0.142f, 7}, {0.163f, 8},  {0.2439f, 8}, {0.244f, 9},
      {0.2899f, 9}, {0.29f, 10},  {9999.0f, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(pimsot::select_size_row(c.diameter), c.row) << c.diameter;
}

}  // namespace
