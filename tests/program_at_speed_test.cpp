// A program's figures at a speed the machine moves a job to: the speed
// and the feed its own calculation gives with that speed as the ceiling,
// every other figure as it was, on every golden job of every program. A
// speed above the job's own (a floor, the operator's) feeds as the speed
// halved until it is below, doubled back: the feed is the speed times the
// job's feed per revolution, and a power of two scales it exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "golden_cases.hpp"
#include "programs.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/float_bits.hpp"
#include "toolkit/spindle_speed.hpp"

namespace {

template <class Program>
class ProgramAtSpeed : public testing::Test {};
using Programs = testing_support::EachProgram<testing::Types>;
TYPED_TEST_SUITE(ProgramAtSpeed, Programs);

template <class Program>
std::string report_of(const typename Program::Job& job,
                      const std::optional<typename Program::Figures>& figures) {
  toolkit::Report report;
  Program::write_report(job, figures, report);
  return std::string(report.bytes());
}

TYPED_TEST(ProgramAtSpeed, IsTheProgramsOwnCalculationAtThatSpeed) {
  using Program = TypeParam;
  const std::string name(Program::description.name);
  int checked = 0;
  for (const golden::GoldenCase& golden_case :
       golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + name + ".txt")) {
    std::vector<std::string_view> words(golden_case.words.begin(), golden_case.words.end());
    const auto job = Program::read_job(toolkit::CommandLine(words));
    const auto own = Program::calculate(job, toolkit::no_ceiling);
    if (!own || !(own->rpm > 0.0f) || !std::isfinite(own->rpm)) continue;
    const float asked = own->rpm;
    for (const float rpm : {asked * 0.9f, asked * 0.5f, asked * 0.37f, asked * 0.01f, 80.0f,
                            350.0f, 1500.0f, 8000.0f, asked * 1.5f, asked * 4.0f, 24000.0f}) {
      SCOPED_TRACE(golden_case.where + " at " + std::to_string(rpm) + " rpm");
      // Below the job's own speed, the program's calculation holds it there;
      // above, at the speed halved k times, the first below the job's.
      float power_of_two = 1.0f;
      while (rpm / power_of_two >= asked) power_of_two *= 2.0f;
      auto held = Program::calculate(job, rpm / power_of_two);
      ASSERT_TRUE(held && held->held_to_ceiling);
      held->rpm *= power_of_two;
      held->ipm *= power_of_two;
      auto moved = own;
      Program::at_speed(job, *moved, rpm);
      moved->held_to_ceiling = true;
      EXPECT_EQ(toolkit::bits_of(moved->rpm), toolkit::bits_of(held->rpm));
      EXPECT_EQ(toolkit::bits_of(moved->ipm), toolkit::bits_of(held->ipm));
      // Every other figure, as the report shows them all.
      EXPECT_EQ(report_of<Program>(job, moved), report_of<Program>(job, held));
      ++checked;
    }
  }
  EXPECT_GT(checked, 50) << name;
}

}  // namespace
