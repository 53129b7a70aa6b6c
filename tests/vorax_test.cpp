#include "vorax/vorax.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "program_case.hpp"
#include "vorax/countersink.hpp"

namespace {

using testing_support::closing_notice;
using testing_support::screen;
using Case = testing_support::ProgramCase;

void check(const Case& c) { testing_support::expect_run(vorax::run_vorax, c); }

const std::string usage = screen(R"(

   This command requires command line parameters. Correct format is:

  VORAX [AL] .120(DIA)  [60(ANG)] [.030(RAD)], or
  VORAX [FE] .120(DIA)  [90(ANG)] [.030(RAD)], or
  VORAX [TI] .120(DIA) [118(ANG)] [.030(RAD)], or
  VORAX [NI] .120(DIA) [120(ANG)] [.030(RAD)], or
  VORAX [CU] .120(DIA)  [60(ANG)] [.030(RAD)]
)");

const std::string material_help = testing_support::material_help("VORAX");

const std::string too_many = screen(R"(
ERROR - Too many command line arguments.
)");

// The report for the job line after "VORAX ", the assumption line after
// "Calculation assumes", the rpm/ipm line and the feed depth, then the notice.
std::string report(std::string_view job, std::string_view assumes, std::string_view result,
                   std::string_view depth) {
  return screen("\n\n Input Command Parameters are:\n\n VORAX " + std::string(job) +
                "\n Calculation assumes" + std::string(assumes) + "\n\n " +
                std::string(result) + "\n Use feed depth of:" + std::string(depth) +
                " inches\n") +
         closing_notice;
}

TEST(Vorax, WorkedGeometry) {
  check({"the usage example, the whole screen", {"vorax", ".120"}, screen(R"(

 Input Command Parameters are:

 VORAX AL .120(DIA)  60.0(ANG) .000(TIP RAD)
 Calculation assumes  250.00SFM, and .0070IPR.

 rpm= 3000.00   ipm= 21.00
 Use feed depth of:  .104 inches

  Verify data before machining.
)"), 0});
  const Case cases[] = {
      {"rounded tip", {"vorax", ".5", "90", ".03"},
       report("AL .500(DIA)  90.0(ANG) .030(TIP RAD)", "  250.00SFM, and .0070IPR.",
              "rpm= 1909.85   ipm= 13.37", "  .238"), 0},
      {"copper", {"vorax", "cu", ".25", "82"},
       report("CU .250(DIA)  82.0(ANG) .000(TIP RAD)", "  100.00SFM, and .0070IPR.",
              "rpm= 1527.88   ipm= 10.70", "  .144"), 0},
      {"nickel, one inch fills the diameter field", {"vorax", "NI", "1", "120"},
       report("NI1.000(DIA) 120.0(ANG) .000(TIP RAD)", "   50.00SFM, and .0070IPR.",
              "rpm=  190.99   ipm=  1.34", "  .289"), 0},
      {"tip radius nearly the whole depth", {"vorax", ".12", "60", ".1"},
       report("AL .120(DIA)  60.0(ANG) .100(TIP RAD)", "  250.00SFM, and .0070IPR.",
              "rpm= 3000.00   ipm= 21.00", "  .004"), 0},
      {"negative depth reported as it is", {"vorax", ".12", "60", ".2"},
       report("AL .120(DIA)  60.0(ANG) .200(TIP RAD)", "  250.00SFM, and .0070IPR.",
              "rpm= 3000.00   ipm= 21.00", " -.096"), 0},
      {"iron keeps the default angle", {"vorax", "fe", ".5"},
       report("FE .500(DIA)  60.0(ANG) .000(TIP RAD)", "   60.00SFM, and .0070IPR.",
              "rpm=  458.37   ipm=  3.21", "  .433"), 0},
      {"labels are part of the words", {"vorax", ".120(DIA)"},
       report("AL .120(DIA)  60.0(ANG) .000(TIP RAD)", "  250.00SFM, and .0070IPR.",
              "rpm= 3000.00   ipm= 21.00", "  .104"), 0},
      {"60(ANG) is read as 6000 degrees", {"vorax", ".5", "60(ANG)"},
       report("AL .500(DIA) *****(ANG) .000(TIP RAD)", "  250.00SFM, and .0070IPR.",
              "rpm= 1909.85   ipm= 13.37", " -.144"), 0},
      {"a sign starts the numeric form", {"vorax", "+.5", "90"},
       report("AL .500(DIA)  90.0(ANG) .000(TIP RAD)", "  250.00SFM, and .0070IPR.",
              "rpm= 1909.85   ipm= 13.37", "  .250"), 0},
      {"a diameter of 10 shows asterisks", {"vorax", "TI", "10", "118"},
       report("TI*****(DIA) 118.0(ANG) .000(TIP RAD)", "   65.00SFM, and .0070IPR.",
              "rpm=   24.83   ipm=   .17", " 3.004"), 0},
  };
  for (const auto& c : cases) check(c);
}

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
    vorax::CountersinkData job;
    job.diameter = c.diameter;
    job.included_angle = c.angle;
    job.tip_radius = c.tip_radius;
    vorax::countersink_feed_depth(job);
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.7g", static_cast<double>(job.feed_depth));
    EXPECT_STREQ(shown, c.depth);
  }
}

TEST(Vorax, UnknownMaterialIsFlaggedButReported) {
  const Case cases[] = {
      {"unknown code keeps aluminium speed", {"vorax", "XX", ".5"},
       material_help + report("XX .500(DIA)  60.0(ANG) .000(TIP RAD)",
                              "  250.00SFM, and .0070IPR.", "rpm= 1909.85   ipm= 13.37",
                              "  .433"), 1},
      {"mixed case is unknown", {"vorax", "Fe", ".5"},
       material_help + report("Fe .500(DIA)  60.0(ANG) .000(TIP RAD)",
                              "  250.00SFM, and .0070IPR.", "rpm= 1909.85   ipm= 13.37",
                              "  .433"), 1},
      {"shown by two characters", {"vorax", "XYZ", ".5"},
       material_help + report("XY .500(DIA)  60.0(ANG) .000(TIP RAD)",
                              "  250.00SFM, and .0070IPR.", "rpm= 1909.85   ipm= 13.37",
                              "  .433"), 1},
      {"NICKEL is cut to NICK", {"vorax", "NICKEL", ".5", "90", ".03"},
       material_help + report("NI .500(DIA)  90.0(ANG) .030(TIP RAD)",
                              "  250.00SFM, and .0070IPR.", "rpm= 1909.85   ipm= 13.37",
                              "  .238"), 1},
  };
  for (const auto& c : cases) check(c);
}

TEST(Vorax, CommandLinesWithoutAReport) {
  const std::string missing_diameter = screen(R"(

   Invalid syntax; must at least include a diameter.
)");
  const std::string zero_diameter = screen(R"(
 ERROR - Diameter must be greater than zero.
)");
  const std::string zero_angle = screen(R"(
 ERROR - Included angle must be greater than zero.
)");
  const Case cases[] = {
      {"no arguments", {"vorax"}, usage, 2},
      {"a material without a diameter", {"vorax", "AL"}, missing_diameter + usage, 2},
      {"a leading 0 reads as a material", {"vorax", "0.120"},
       material_help + missing_diameter + usage, 2},
      {"four in the numeric form", {"vorax", ".5", "90", ".03", "1"}, too_many, 2},
      {"five in the material form", {"vorax", "FE", ".5", "90", ".03", "1"}, too_many, 2},
      {"resolver lines come first", {"vorax", "XX", ".5", "90", ".03", "1"},
       material_help + too_many, 2},
      {"-h decodes to a zero diameter", {"vorax", "-h"},
       zero_diameter + usage + closing_notice, 2},
      {"zero diameter after the resolver lines", {"vorax", "XX", "0"},
       material_help + zero_diameter + usage + closing_notice, 2},
      {"zero angle", {"vorax", ".5", "0"}, zero_angle + closing_notice, 2},
      {"diameter tested before angle", {"vorax", "AL", ".", "0"},
       zero_diameter + usage + closing_notice, 2},
  };
  for (const auto& c : cases) check(c);
}

}  // namespace
