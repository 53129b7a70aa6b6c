/*
 * Holds tables of command lines, each with the screen and the number the program must give: 0
 * where a report is expected, 2 where none is. Expected screens are joined from shared pieces such
 * as the report builder, the usage text and the closing notice. Together the cases fix the order
 * of the program's checks: number of arguments, a numeric diameter (not tested with four
 * arguments), material, cutter, and last a diameter above zero. Changing that order changes which
 * message a command line with two errors gets.
 */
#include "talven/talven.hpp"

#include <gtest/gtest.h>

#include "program_case.hpp"

namespace {

using testing_support::closing_notice;
using testing_support::screen;
using Case = testing_support::ProgramCase;

void check(const Case& c) { testing_support::expect_run(talven::run_talven, c); }

const std::string usage = screen(R"(
   This program requires command line parameters. Correct format is:

  TALVEN AL .5(DIA) 2FL HSS, or
  TALVEN FE .5(DIA) 4FL COB, or
  TALVEN TI .5(DIA) 4FL CRB, or
  TALVEN NI .5(DIA) 4FL MCR, or
  TALVEN CU .5(DIA) 4FL HSS
)");

const std::string material_help = testing_support::material_help("TALVEN");

// Comes before the report for nickel whatever the cutter: COB and HSS get it too, while titanium
// with MCR does not.
const std::string micrograin = screen(R"(
 Micrograin (10%Co) Carbide cutter assumed.
)");

// The report for a diameter text, the echo after "TALVEN", the parameters
// line after "Parameters are:" and the rpm/ipm line, then the notice.
std::string report(std::string_view diameter, std::string_view echo,
                   std::string_view parameters, std::string_view result) {
  // screen() drops the first newline, so the second makes the empty line at the top. Numbers must
  // come in already padded, as "  .500" for a field six wide, because nothing is formatted here.
  return screen("\n\n Diameter argument " + std::string(diameter) +
                "(DIA) is used.\n Assumed command is:\n TALVEN " + std::string(echo) +
                "\n Parameters are:" + std::string(parameters) + "\n " +
                std::string(result) + "\n") +
         closing_notice;
}

TEST(Talven, WorkedExamples) {
  // Written out in full, this case does not lean on report() and would show a mistake in that
  // helper.
  check({"half inch aluminium, the whole screen", {"talven", "AL", ".5", "2FL", "HSS"},
         screen(R"(

 Diameter argument   .500(DIA) is used.
 Assumed command is:
 TALVEN AL   .500(DIA)  2FL HSS
 Parameters are:  350.00SFM, and .0019IPT.
 rpm= 2673.797   ipm=  3.33

  Verify data before machining.
)"),
         0});
  // The figures can be redone by hand. rpm is 12 x SFM / (3.1416 x diameter), at most 3000: a
  // diameter of .25 gives 5347.6 and is capped. ipm is rpm x flutes x IPT / 3, as in 2291.826 x 4
  // x .0060 / 3 = 18.33, with IPT not yet rounded for the screen. IPT drops from .0086 to .0080
  // just past two inches, where the fixed factor replaces the power. 100.000 needs seven
  // characters in a field of six, hence the asterisks, yet rpm still uses 100.
  const Case cases[] = {
      {"capped at 3000 rpm", {"talven", ".25"},
       report("  .250", "AL   .250(DIA)  2FL HSS", "  350.00SFM, and .0009IPT.",
              "rpm= 3000.000   ipm=  1.74"), 0},
      {"two inches still scaled by the power", {"talven", "2"},
       report(" 2.000", "AL  2.000(DIA)  2FL HSS", "  350.00SFM, and .0086IPT.",
              "rpm=  668.449   ipm=  3.82"), 0},
      {"above two inches the factor is 2", {"talven", "2.5"},
       report(" 2.500", "AL  2.500(DIA)  2FL HSS", "  350.00SFM, and .0080IPT.",
              "rpm=  534.759   ipm=  2.85"), 0},
      {"just above two inches", {"talven", "2.01"},
       report(" 2.010", "AL  2.010(DIA)  2FL HSS", "  350.00SFM, and .0080IPT.",
              "rpm=  665.124   ipm=  3.55"), 0},
      {"iron with carbide", {"talven", "FE", ".5", "4FL", "CRB"},
       report("  .500", "FE   .500(DIA)  4FL CRB", "   60.00SFM, and .0014IPT.",
              "rpm=  458.365   ipm=   .86"), 0},
      {"one inch reports the table chip load", {"talven", "AL", "1", "4FL", "COB"},
       report(" 1.000", "AL  1.000(DIA)  4FL COB", "  600.00SFM, and .0060IPT.",
              "rpm= 2291.826   ipm= 18.33"), 0},
      {"one inch nickel cobalt", {"talven", "ni", "1", "4", "cob"},
       micrograin + report(" 1.000", "NI  1.000(DIA)  4FL COB", "   35.00SFM, and .0015IPT.",
             "rpm=  133.690   ipm=   .27"), 0},
      {"a diameter of 100 or more shows asterisks", {"talven", "AL", "100", "2", "HSS"},
       report("******", "AL ******(DIA)  2FL HSS", "  350.00SFM, and .0080IPT.",
              "rpm=   13.369   ipm=   .07"), 0},
  };
  for (const auto& c : cases) check(c);
}

TEST(Talven, TwoArgumentFormAssumesCutterAndFlutes) {
  // Cutter and flutes follow from the material: AL and CU get 2FL HSS, TI 4FL COB, FE 4FL CRB and
  // NI 4FL MCR; with no material given it is AL. "al" is echoed as typed while "cu" and "fe" come
  // out in capitals; the four-argument form prints AL for it.
  const Case cases[] = {
      {"aluminium kept as typed", {"talven", "al", ".5"},
       report("  .500", "al   .500(DIA)  2FL HSS", "  350.00SFM, and .0019IPT.",
              "rpm= 2673.797   ipm=  3.33"), 0},
      {"copper upper-cased", {"talven", "cu", ".5"},
       report("  .500", "CU   .500(DIA)  2FL HSS", "  150.00SFM, and .0014IPT.",
              "rpm= 1145.913   ipm=  1.07"), 0},
      {"titanium with cobalt", {"talven", "TI", ".5"},
       report("  .500", "TI   .500(DIA)  4FL COB", "  100.00SFM, and .0019IPT.",
              "rpm=  763.942   ipm=  1.90"), 0},
      {"iron with carbide", {"talven", "fe", ".5"},
       report("  .500", "FE   .500(DIA)  4FL CRB", "   60.00SFM, and .0014IPT.",
              "rpm=  458.365   ipm=   .86"), 0},
      {"nickel with micrograin carbide", {"talven", "NI", ".5"},
       micrograin + report("  .500", "NI   .500(DIA)  4FL MCR", "   60.00SFM, and .0009IPT.",
                           "rpm=  458.365   ipm=   .57"), 0},
      {"material cut to two characters", {"talven", "ALU", ".5"},
       report("  .500", "AL   .500(DIA)  2FL HSS", "  350.00SFM, and .0019IPT.",
              "rpm= 2673.797   ipm=  3.33"), 0},
      {"usage text example form", {"talven", ".5(DIA)"},
       report("  .500", "AL   .500(DIA)  2FL HSS", "  350.00SFM, and .0019IPT.",
              "rpm= 2673.797   ipm=  3.33"), 0},
      {"a lone 9 is numeric", {"talven", "AL", "9"},
       report(" 9.000", "AL  9.000(DIA)  2FL HSS", "  350.00SFM, and .0080IPT.",
              "rpm=  148.544   ipm=   .79"), 0},
  };
  for (const auto& c : cases) check(c);
}

TEST(Talven, FourArgumentFormFoldsCaseAndReadsOneFluteDigit) {
  // Flutes come from the first character alone: "12FL" counts as 1, and "FL" as 0, which makes ipm
  // .00 without an error. "X.5" reads as .500, the X adding nothing to the number; at 500 SFM that
  // would be 3819.7 rpm, so the cap of 3000 applies.
  const Case cases[] = {
      {"same as the one-argument form", {"talven", "al", ".5", "2FL", "hss"},
       report("  .500", "AL   .500(DIA)  2FL HSS", "  350.00SFM, and .0019IPT.",
              "rpm= 2673.797   ipm=  3.33"), 0},
      {"only the first flute character counts", {"talven", "FE", ".5", "12FL", "COB"},
       report("  .500", "FE   .500(DIA)  1FL COB", "   50.00SFM, and .0014IPT.",
              "rpm=  381.971   ipm=   .18"), 0},
      {"a flute word without a leading digit gives no feed", {"talven", "FE", ".5", "FL", "COB"},
       report("  .500", "FE   .500(DIA)  0FL COB", "   50.00SFM, and .0014IPT.",
              "rpm=  381.971   ipm=   .00"), 0},
      {"cutter cut to three characters", {"talven", "AL", ".5", "2FL", "HSSX"},
       report("  .500", "AL   .500(DIA)  2FL HSS", "  350.00SFM, and .0019IPT.",
              "rpm= 2673.797   ipm=  3.33"), 0},
      {"nickel with HSS still names micrograin", {"talven", "NI", ".5", "4FL", "HSS"},
       micrograin + report("  .500", "NI   .500(DIA)  4FL HSS", "   20.00SFM, and .0005IPT.",
                           "rpm=  152.788   ipm=   .10"), 0},
      {"titanium micrograin", {"talven", "ti", ".5", "3", "mcr"},
       report("  .500", "TI   .500(DIA)  3FL MCR", "  150.00SFM, and .0023IPT.",
              "rpm= 1145.913   ipm=  2.67"), 0},
      {"diameter not tested for a number", {"talven", "CU", "X.5", "2", "CRB"},
       report("  .500", "CU   .500(DIA)  2FL CRB", "  500.00SFM, and .0019IPT.",
              "rpm= 3000.000   ipm=  3.73"), 0},
  };
  for (const auto& c : cases) check(c);
}

const std::string zero_diameter = screen(R"(
 ERROR - Diameter must be greater than zero.
)");

const std::string cutter_not_supported = screen(R"(
 Cutter material specified is not supported.
Valid cutter materials are HSS, COB, CRB and MCR.
)");

TEST(Talven, CommandLinesWithoutAReport) {
  // Two of these lines end in a blank, after "3rd" and "the", that belongs to the expected bytes;
  // an editor that strips trailing blanks breaks the case.
  const std::string insufficient = screen(R"(

   ERROR - Insufficient command line parameters.
 When specifying more than 2 optional parameters, the 3rd 
 optional parameter must specify number of flutes, and the 
 4th optional parameter must specify tool material.
 The 3rd and 4th parameters must be specified simultaneously.

)");
  const std::string too_many = screen(R"(
ERROR - Too many command line arguments.

)");
  const std::string use_numeric = screen(R"(
 Use a numeric value, representing a Tool Diameter.
)");
  const std::string second_numeric = screen(R"(
 The second command-line argument should be a numeric value, representing a Tool Diameter.
)");
  // The numeric rows fit a text comparison with "9": "9" itself passes, "9.5" and "95" sort after
  // it and are refused, as are letters and high bytes, while "100" and "-h" sort before it and
  // pass. The closing notice is absent when the number of arguments is wrong and present once it
  // is accepted. Usage follows the one-argument error but not the two-argument one.
  const Case cases[] = {
      {"no arguments", {"talven"}, usage, 2},
      {"three arguments", {"talven", "AL", ".5", "2FL"}, insufficient + usage, 2},
      {"five arguments", {"talven", "AL", ".5", "2FL", "HSS", "X"}, too_many + usage, 2},
      {"nine arguments", {"talven", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
       too_many + usage, 2},
      {"a lone material code", {"talven", "AL"}, use_numeric + usage + closing_notice, 2},
      {"9.5 is not numeric", {"talven", "9.5"}, use_numeric + usage + closing_notice, 2},
      {"95 is not numeric", {"talven", "95"}, use_numeric + usage + closing_notice, 2},
      {"a high byte sorts above 9", {"talven", "\xc3\xa9"}, use_numeric + usage + closing_notice,
       2},
      {"diameter first", {"talven", ".5", "AL"}, second_numeric + closing_notice, 2},
      {"9.5 refused as second argument", {"talven", "AL", "9.5"},
       second_numeric + closing_notice, 2},
      {"mixed-case material", {"talven", "Al", ".5"}, material_help + closing_notice, 2},
      {"unknown material, four arguments", {"talven", "XX", ".5", "2FL", "HSS"},
       material_help + closing_notice, 2},
      {"unknown material comes before the cutter", {"talven", "XX", ".5", "2FL", "ZZZ"},
       material_help + closing_notice, 2},
  };
  for (const auto& c : cases) check(c);
}

TEST(Talven, UnsupportedCutterIsAnErrorNotAluminiumData) {
  // A cutter may be all capitals or all small letters, as "hss" shows above, but not mixed. The
  // cutter has to be tested before the micrograin line is written, or nickel would show that line
  // ahead of this error.
  const Case cases[] = {
      {"unknown cutter", {"talven", "FE", ".5", "4FL", "XYZ"},
       cutter_not_supported + closing_notice, 2},
      {"mixed-case cutter", {"talven", "AL", ".5", "2FL", "Hss"},
       cutter_not_supported + closing_notice, 2},
      {"nickel with a bad cutter has no micrograin line", {"talven", "NI", ".5", "4FL", "HS"},
       cutter_not_supported + closing_notice, 2},
      {"cutter is tested before the diameter", {"talven", "FE", "0", "4FL", "XYZ"},
       cutter_not_supported + closing_notice, 2},
  };
  for (const auto& c : cases) check(c);
}

TEST(Talven, ZeroDiameterShowsHowToCall) {
  // The micrograin line is written before the diameter is tested, so it stays ahead of the error.
  // "-h" gets this far because it passes the numeric test and holds no digits, which is how it
  // ends in the usage text.
  const Case cases[] = {
      {"-h decodes to zero", {"talven", "-h"}, zero_diameter + usage + closing_notice, 2},
      {"zero in the two-argument form", {"talven", "FE", "0"},
       zero_diameter + usage + closing_notice, 2},
      {"micrograin line stays", {"talven", "NI", "."},
       micrograin + zero_diameter + usage + closing_notice, 2},
      {"four arguments without digits", {"talven", "AL", "X", "2FL", "HSS"},
       zero_diameter + usage + closing_notice, 2},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace
