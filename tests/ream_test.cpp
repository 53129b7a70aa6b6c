/*
 * Runs the reamer program on whole command lines and compares the complete screen and the exit
 * status. The expected screens are put together from shared pieces: usage, material help, error
 * lines, the report and the closing notice. The statuses expected are 0 for a clean report, 1 for
 * a report under an unknown material, and 2 when no report is made.
 */
#include "ream/ream.hpp"

#include <gtest/gtest.h>

#include "program_case.hpp"

namespace {

using testing_support::closing_notice;
using testing_support::screen;
using Case = testing_support::ProgramCase;

void check(const Case& c) { testing_support::expect_run(ream::run_ream, c); }

const std::string usage = screen(R"(
    This command requires command line parameters. Correct format is:

  REAM [AL] .5(DIA) [HSS], or
  REAM [FE] .5(DIA) [COB], or
  REAM [TI] .5(DIA) [CRB], or
  REAM [NI] .5(DIA) [MCB], or
  REAM [CU] .5(DIA) [HSS]
)");

const std::string material_help = testing_support::material_help("REAM");

// The report for the command after "REAM ", the assumption line after
// "Calculation assumes" and the rpm/ipm line, then the notice.
std::string report(std::string_view command, std::string_view assumes,
                   std::string_view result) {
  // No blank follows "Calculation assumes" here, so the caller's text must bring its own: the
  // speed is right-aligned in eight columns, with three blanks before 60.00 and two before 160.00.
  return screen("\n\n Assumed command is:\n\n REAM " + std::string(command) +
                "\n Calculation assumes" + std::string(assumes) + "\n\n " +
                std::string(result) + "\n") +
         closing_notice;
}

TEST(Ream, CuttingData) {
  // This screen is written out in full, without report(), so it also holds that helper to the real
  // layout. The blank after HSS is part of the expected bytes; an editor that strips trailing
  // blanks would break the test.
  check({"half inch aluminium, the whole screen", {"ream", ".5"}, screen(R"(

 Assumed command is:

 REAM AL  .500(DIA) HSS 
 Calculation assumes  160.00SFM, and .0060IPR.

 rpm= 1222.31   ipm=  7.33

  Verify data before machining.
)"), 0});
  // The figures can be checked by hand: FE runs at 48 SFM, COB makes it 48 * 1.25 = 60, and 60 *
  // 12 / (pi * .5) gives 458.37 rpm; times .0060 that is 2.75 ipm. At the 3000 rpm cap the feed
  // follows the capped speed: 3000 * .0012 = 3.60. A diameter of 10 needs six characters with its
  // three decimals, one more than its column has.
  const Case cases[] = {
      {"cobalt raises the speed by a quarter", {"ream", "FE", ".5", "COB"},
       report("FE  .500(DIA) COB ", "   60.00SFM, and .0060IPR.", "rpm=  458.37   ipm=  2.75"),
       0},
      {"carbide by a half", {"ream", "TI", ".25", "CRB"},
       report("TI  .250(DIA) CRB ", "   84.00SFM, and .0030IPR.", "rpm= 1283.42   ipm=  3.85"),
       0},
      {"micrograin by a half", {"ream", "NI", "1", "MCB"},
       report("NI 1.000(DIA) MCB ", "   60.00SFM, and .0120IPR.", "rpm=  229.18   ipm=  2.75"),
       0},
      {"copper", {"ream", "CU", ".75"},
       report("CU  .750(DIA) HSS ", "   80.00SFM, and .0090IPR.", "rpm=  407.44   ipm=  3.67"),
       0},
      {"capped at 3000 rpm", {"ream", ".1"},
       report("AL  .100(DIA) HSS ", "  160.00SFM, and .0012IPR.", "rpm= 3000.00   ipm=  3.60"),
       0},
      {"lower-case material", {"ream", "fe", ".5"},
       report("FE  .500(DIA) HSS ", "   48.00SFM, and .0060IPR.", "rpm=  366.69   ipm=  2.20"),
       0},
      {"aluminium lower case keeps its speed", {"ream", "al", ".5", "mcb"},
       report("AL  .500(DIA) MCB ", "  240.00SFM, and .0060IPR.", "rpm= 1833.46   ipm= 11.00"),
       0},
      {"lower-case cob is mapped", {"ream", "FE", ".5", "cob"},
       report("FE  .500(DIA) COB ", "   60.00SFM, and .0060IPR.", "rpm=  458.37   ipm=  2.75"),
       0},
      {"lower-case hss stays as typed", {"ream", "FE", ".5", "hss"},
       report("FE  .500(DIA) hss ", "   48.00SFM, and .0060IPR.", "rpm=  366.69   ipm=  2.20"),
       0},
      {"an unknown tool gets no factor", {"ream", "FE", ".5", "COBALT"},
       report("FE  .500(DIA) COBA", "   48.00SFM, and .0060IPR.", "rpm=  366.69   ipm=  2.20"),
       0},
      {"a diameter of 10 shows asterisks", {"ream", "10"},
       report("AL *****(DIA) HSS ", "  160.00SFM, and .1200IPR.", "rpm=   61.12   ipm=  7.33"),
       0},
  };
  for (const auto& c : cases) check(c);
}

TEST(Ream, UnknownMaterialIsFlaggedButReported) {
  // The help comes before the report, and the speed stays at aluminium's 160. The tool factor
  // still applies, so CRB gives 160 * 1.5 = 240.
  const Case cases[] = {
      {"unknown code keeps aluminium speed", {"ream", "XX", ".5"},
       material_help + report("XX  .500(DIA) HSS ", "  160.00SFM, and .0060IPR.",
                              "rpm= 1222.31   ipm=  7.33"), 1},
      {"shown by three characters", {"ream", "Cu", ".5", "CRB"},
       material_help + report("Cu  .500(DIA) CRB ", "  240.00SFM, and .0060IPR.",
                              "rpm= 1833.46   ipm= 11.00"), 1},
      {"a number in first place is a material", {"ream", "0.25", ".5"},
       material_help + report("0.2 .500(DIA) HSS ", "  160.00SFM, and .0060IPR.",
                              "rpm= 1222.31   ipm=  7.33"), 1},
  };
  for (const auto& c : cases) check(c);
}

TEST(Ream, CommandLinesWithoutAReport) {
  const std::string too_many = screen(R"(
ERROR - Too many command line arguments.
)");
  const std::string zero_diameter = screen(R"(
 ERROR - Diameter must be greater than zero.
)");
  // Four arguments are refused before the material is looked at, so XX adds no help text. In the
  // last case .5 is taken as the material and COB as the diameter, which brings both complaints.
  const Case cases[] = {
      {"no arguments", {"ream"}, usage, 2},
      {"four arguments, no resolver lines", {"ream", "XX", ".5", "COB", "1"}, too_many, 2},
      {"-h decodes to a zero diameter", {"ream", "-h"}, zero_diameter + usage + closing_notice,
       2},
      {"diameter and tool without material", {"ream", ".5", "COB"},
       material_help + zero_diameter + usage + closing_notice, 2},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace
