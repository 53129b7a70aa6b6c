#include "hudmel/hudmel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_case.hpp"

namespace {

using testing_support::closing_notice;
using testing_support::screen;
using Case = testing_support::ProgramCase;

toolkit::RunResult run(std::vector<std::string_view> words) { return hudmel::run_hudmel(words); }

const std::string usage = screen(R"(

  Correct format is - 

  HUDMEL n DIA n TEETH n SFM n IPT

  Case (upper/lower) is not significant.
  Couplet order is not significant.
  The modifier for DIA is optional if it is the first argument.
  Valid synonyms: DIA      TEETH      SFM    IPT
                   D       FLUTES     FPM       
                   DI       INS        S        
                  DIAM      TH         SF       
                            T         FEET      
                            FL         FT       
)");

const std::string& notice = closing_notice;

std::string report(std::string_view echo, std::string_view result) {
  return screen("\n\n Assumed command is:\n " + std::string(echo) + "\n\n " +
                std::string(result) + "\n") +
         notice;
}

void check(const Case& c) { testing_support::expect_run(hudmel::run_hudmel, c); }

TEST(Hudmel, WorkedExamples) {
  const Case cases[] = {
      {"half inch four teeth",
       {"hudmel", ".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"},
       report("HUDMEL   .500(DIA)  4FL  100.00SFM, and .0020IPT.",
              "RPM=  763.942   IPM=  6.11"),
       0},
      {"one inch",
       {"hudmel", "1", "DIA", "2", "TEETH", "350", "SFM", ".004", "IPT"},
       report("HUDMEL  1.000(DIA)  2FL  350.00SFM, and .0040IPT.",
              "RPM= 1336.898   IPM= 10.70"),
       0},
      {"no speed ceiling",
       {"hudmel", ".25", "DIA", "4", "TEETH", "600", "SFM", ".003", "IPT"},
       report("HUDMEL   .250(DIA)  4FL  600.00SFM, and .0030IPT.",
              "RPM= 9167.304   IPM=110.01"),
       0},
      {"eighth significant digit shown as zero",
       {"hudmel", ".125", "DIA", "2", "TEETH", "1000", "SFM", ".001", "IPT"},
       report("HUDMEL   .125(DIA)  2FL 1000.00SFM, and .0010IPT.",
              "RPM=30557.680   IPM= 61.12"),
       0},
      {"fractional tooth count",
       {"hudmel", "2.5", "DIA", "2.5", "TEETH", "80", "SFM", ".005", "IPT"},
       report("HUDMEL  2.500(DIA)  2FL   80.00SFM, and .0050IPT.",
              "RPM=  122.231   IPM=  1.53"),
       0},
      {"too wide for the fields",
       {"hudmel", ".001", "DIA", "2", "TEETH", "100", "SFM", ".002", "IPT"},
       report("HUDMEL   .001(DIA)  2FL  100.00SFM, and .0020IPT.",
              "RPM=*********   IPM=******"),
       0},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hudmel, CoupletsInAnyOrderCaseAndSynonym) {
  const std::string half_inch = report("HUDMEL   .500(DIA)  4FL  100.00SFM, and .0020IPT.",
                                       "RPM=  763.942   IPM=  6.11");
  const Case cases[] = {
      {"DIA keyword left out, lower case",
       {"hudmel", ".5", "4", "teeth", "100", "sfm", ".002", "ipt"}, half_inch, 0},
      {"any order, FLUTES cut to FLUT",
       {"hudmel", "100", "SFM", ".5", "DIA", ".002", "IPT", "4", "FLUTES"}, half_inch, 0},
      {"long words match by four characters",
       {"hudmel", ".5", "DIAMETER", "4", "TEETHING", "100", "FEET", ".002", "IPT"}, half_inch, 0},
      {"single letters and mixed case",
       {"hudmel", ".5", "d", "4", "T", "100", "Fpm", ".002", "iPt"}, half_inch, 0},
      {"INS and FT",
       {"hudmel", ".5", "DI", "4", "INS", "100", "FT", ".002", "IPT"}, half_inch, 0},
      {"diameter last without keyword is ignored",
       {"hudmel", "4", "TEETH", "100", "SFM", ".002", "IPT", ".5"},
       report("HUDMEL  4.000(DIA)  4FL  100.00SFM, and .0020IPT.",
              "RPM=   95.493   IPM=   .76"),
       0},
      {"a later couplet overrides",
       {"hudmel", ".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT", "6", "T"},
       report("HUDMEL   .500(DIA)  6FL  100.00SFM, and .0020IPT.",
              "RPM=  763.942   IPM=  9.17"),
       0},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hudmel, NoneIsBothDiameterAndChipLoad) {
  const auto result = run({"hudmel", "4", "T", "100", "S", ".5", "none", "x"});
  EXPECT_EQ(result.bytes, report("HUDMEL   .500(DIA)  4FL  100.00SFM, and .5000IPT.",
                                 "RPM=  763.942   IPM=******"));
  EXPECT_EQ(result.status, 0);
}

TEST(Hudmel, ZeroValuesGiveZeroResults) {
  check({"no teeth",
         {"hudmel", ".5", "DIA", "0", "TEETH", "100", "SFM", ".002", "IPT"},
         report("HUDMEL   .500(DIA)  0FL  100.00SFM, and .0020IPT.",
                "RPM=  763.942   IPM=   .00"),
         0});
  check({"no surface speed",
         {"hudmel", ".5", "DIA", "4", "TEETH", "0", "SFM", ".002", "IPT"},
         report("HUDMEL   .500(DIA)  4FL     .00SFM, and .0020IPT.",
                "RPM=     .000   IPM=   .00"),
         0});
}

const std::string zero_diameter = screen(R"(
 ERROR - Diameter must be greater than zero.
)");

TEST(Hudmel, CommandLinesWithoutAReport) {
  const Case cases[] = {
      {"no arguments", {"hudmel"},
       screen(R"(

  This program requires command line parameters.
)") + usage + notice,
       2},
      {"six words", {"hudmel", ".5", "4", "T", "100", "S", ".002"},
       screen(R"(

  INSUFFICIENT NUMBER OF ARGUMENTS GIVEN
)") + usage,
       2},
      {"one word", {"hudmel", "DIA"},
       screen(R"(

  INSUFFICIENT NUMBER OF ARGUMENTS GIVEN
)") + usage,
       2},
      {"SFMX is no keyword",
       {"hudmel", ".5", "DIA", "4", "TEETH", "100", "SFMX", ".002", "IPT"},
       screen(R"(


  INVALID ARGUMENT(S)
)") + usage + notice,
       2},
      {"keyword first takes the command word as diameter",
       {"hudmel", "DIA", ".5", "4", "TEETH", "100", "SFM", ".002", "IPT"},
       zero_diameter + usage + notice, 2},
      {"diameter without digits",
       {"hudmel", "X", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"},
       zero_diameter + usage + notice, 2},
      {"zero diameter with zero speed",
       {"hudmel", "0", "DIA", "4", "TEETH", "0", "SFM", ".002", "IPT"},
       zero_diameter + usage + notice, 2},
  };
  for (const auto& c : cases) check(c);
}

TEST(Hudmel, RunsDoNotLeakIntoEachOther) {
  const std::vector<std::string_view> words{"hudmel", ".5", "DIA", "4", "TEETH",
                                            "100", "SFM", ".002", "IPT"};
  const auto first = run(words);
  run({"hudmel", "9", "DIA", "9", "TEETH", "9", "SFM", "9", "IPT"});
  EXPECT_EQ(run(words).bytes, first.bytes);
}

}  // namespace
