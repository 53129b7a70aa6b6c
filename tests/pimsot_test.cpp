#include "pimsot/pimsot.hpp"

#include <gtest/gtest.h>

#include "pimsot/center_drill.hpp"
#include "program_case.hpp"

namespace {

using testing_support::closing_notice;
using testing_support::screen;
using Case = testing_support::ProgramCase;

void check(const Case& c) { testing_support::expect_run(pimsot::run_pimsot, c); }

const std::string usage = screen(R"(

   This program requires command line parameters. Correct format is:

  PIMSOT    .5(DIA), or
  PIMSOT AL .5(DIA), or
  PIMSOT FE .5(DIA), or
  PIMSOT TI .5(DIA), or
  PIMSOT NI .5(DIA), or
  PIMSOT CU .5(DIA)
)");

const std::string too_small = screen(R"(

 Specified diameter is smaller than allowed for #00 center drill!
 Calculations not valid.
)");

// The report for a diameter text, the echo after "PIMSOT", the parameters
// after "Parameters are:" and the result line, then the notice.
std::string report(std::string_view diameter, std::string_view echo,
                   std::string_view parameters, std::string_view result) {
  return screen("\n\n Diameter argument " + std::string(diameter) +
                "(DIA) is used.\n Assumed command is:\n PIMSOT " + std::string(echo) +
                "(DIA) \n Parameters are:" + std::string(parameters) + "IPR.\n\n " +
                std::string(result) + "\n") +
         closing_notice;
}

TEST(Pimsot, ReportsSizeSpeedFeedAndDepth) {
  check({"iron, an eighth of an inch, the whole screen", {"pimsot", "FE", ".125"},
         screen(R"(

 Diameter argument   .125(DIA) is used.
 Assumed command is:
 PIMSOT FE   .125(DIA) 
 Parameters are:   90.00SFM, and .0021IPR.

 rpm= 1375.096   ipm=  2.95   Use a #3 size center drill; DEPTH= .152

  Verify data before machining.
)"),
         0});
  const Case cases[] = {
      {"diameter only assumes aluminium", {"pimsot", ".2"},
       report("  .200", "AL   .200", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .254"), 0},
      {"aluminium kept as typed", {"pimsot", "al", ".2"},
       report("  .200", "al   .200", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .254"), 0},
      {"copper upper-cased", {"pimsot", "cu", ".5"},
       report("  .500", "CU   .500", "  100.00SFM, and .0040",
              "rpm=  872.080   ipm=  3.47   Use a #5 size center drill; DEPTH= .300"), 0},
      {"long material word cut to two", {"pimsot", "ALUMINUM", ".5"},
       report("  .500", "AL   .500", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .300"), 0},
      {"row 1 capped, too small", {"pimsot", "NI", ".01"},
       too_small + report("  .010", "NI   .010", "   75.00SFM, and .0000",
                          "rpm= 3000.000   ipm=   .01   Use a N/A size center drill; DEPTH= .000"),
       1},
      {"zero is too small, not an error", {"pimsot", "0"},
       too_small + report("  .000", "AL   .000", "  250.00SFM, and .0000",
                          "rpm= 3000.000   ipm=   .01   Use a N/A size center drill; DEPTH= .000"),
       1},
      {"row 4 below the ceiling for iron", {"pimsot", "FE", ".06"},
       report("  .060", "FE   .060", "   90.00SFM, and .0010",
              "rpm= 2750.191   ipm=  2.75   Use a #1 size center drill; DEPTH= .071"), 0},
      {"row 4 nickel", {"pimsot", "NI", ".06"},
       report("  .060", "NI   .060", "   75.00SFM, and .0010",
              "rpm= 2291.826   ipm=  2.29   Use a #1 size center drill; DEPTH= .071"), 0},
      {"row 4 titanium", {"pimsot", "ti", ".06"},
       report("  .060", "TI   .060", "   81.00SFM, and .0010",
              "rpm= 2475.172   ipm=  2.48   Use a #1 size center drill; DEPTH= .071"), 0},
      {"row 4 capped for aluminium", {"pimsot", ".06"},
       report("  .060", "AL   .060", "  250.00SFM, and .0010",
              "rpm= 3000.000   ipm=  3.00   Use a #1 size center drill; DEPTH= .071"), 0},
      {"a limit belongs to the next row", {"pimsot", ".244"},
       report("  .244", "AL   .244", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .254"), 0},
      {"row 9 drills the diameter plus .01", {"pimsot", ".25"},
       report("  .250", "AL   .250", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .260"), 0},
      {"9 passes the numeric test", {"pimsot", "9"},
       report(" 9.000", "AL  9.000", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .300"), 0},
      {"usage example form", {"pimsot", ".5(DIA)"},
       report("  .500", "AL   .500", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .300"), 0},
      {"cut to four characters", {"pimsot", "0.1875"},
       report("  .180", "AL   .180", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .254"), 0},
      {"a diameter of 100 shows asterisks", {"pimsot", "100"},
       report("******", "AL ******", "  250.00SFM, and .0040",
              "rpm= 2180.200   ipm=  8.67   Use a #5 size center drill; DEPTH= .300"), 0},
  };
  for (const auto& c : cases) check(c);
}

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
    const std::string bytes = pimsot::run_pimsot(words).bytes;
    const std::string_view expected = row.chip_load_and_depth;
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

TEST(Pimsot, CommandLinesWithoutAReport) {
  const std::string use_numeric = screen(R"(
 Use a numeric value, representing a Tool Diameter.
)");
  const std::string second_numeric = screen(R"(
 The second command-line argument should be a numeric value, representing a Tool Diameter.
)");
  const std::string material_help = testing_support::material_help("PIMSOT");
  const std::string too_many = screen(R"(

 ERROR - Too many command line arguments.
)");
  const Case cases[] = {
      {"no arguments", {"pimsot"}, usage, 2},
      {"three arguments", {"pimsot", "AL", ".5", "X"}, too_many + usage, 2},
      {"a lone material code", {"pimsot", "AL"}, use_numeric + usage + closing_notice, 2},
      {"9.5 fails the numeric test", {"pimsot", "9.5"}, use_numeric + usage + closing_notice, 2},
      {"95 fails the numeric test", {"pimsot", "95"}, use_numeric + usage + closing_notice, 2},
      {"diameter first", {"pimsot", ".5", "AL"}, second_numeric + closing_notice, 2},
      {"diameter tested before material", {"pimsot", "XX", "abc"},
       second_numeric + closing_notice, 2},
      {"unknown material", {"pimsot", "XX", ".5"}, material_help + closing_notice, 2},
      {"mixed-case material", {"pimsot", "Al", ".5"}, material_help + closing_notice, 2},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace
