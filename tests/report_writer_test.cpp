#include "toolkit/report_writer.hpp"

#include <gtest/gtest.h>

#include "screen.hpp"
#include "toolkit/build_settings.hpp"

namespace {

using namespace toolkit;
using testing_support::screen;

std::string written(LineDefinition definition, std::initializer_list<Value> values = {}) {
  Report report;
  write_report(report, definition, values);
  return std::string(report.bytes());
}

TEST(WriteReport, ControlColumnIsNeverShown) {
  constexpr auto two_blanks = line(blanks(2), literal("RPM="));
  constexpr auto one_blank = line(blanks(1), literal("RPM="));
  constexpr auto literal_first = line(literal("  Assumed command is:"));
  EXPECT_EQ(written(two_blanks), screen(R"(
 RPM=
)"));
  EXPECT_EQ(written(one_blank), screen(R"(
RPM=
)"));
  EXPECT_EQ(written(literal_first), screen(R"(
 Assumed command is:
)"));
}

TEST(WriteReport, LineBreaksMakeEmptyRecords) {
  constexpr auto leading_break = line(line_break(), blanks(2), literal("RPM="));
  constexpr auto trailing_break = line(blanks(1), text(), line_break());
  constexpr auto only_break = line(line_break());
  EXPECT_EQ(written(leading_break), "\r\n RPM=\r\n");
  EXPECT_EQ(written(trailing_break, {"TEXT"}), "TEXT\r\n\r\n");
  EXPECT_EQ(written(only_break), "\r\n\r\n");
}

TEST(WriteReport, PendingBlanksAreDroppedAtTheEndOfARecord) {
  constexpr auto trailing_blanks = line(blanks(1), literal("ipm="), blanks(3));
  constexpr auto blanks_then_break = line(blanks(2), literal("A"), blanks(3), line_break(),
                                          literal(" B  "));
  EXPECT_EQ(written(trailing_blanks), "ipm=\r\n");
  EXPECT_EQ(written(blanks_then_break), " A\r\nB  \r\n");
}

TEST(WriteReport, TextFieldsCutOrPadToTheirWidth) {
  constexpr auto narrow = line(blanks(1), text(3), literal("|"));
  EXPECT_EQ(written(narrow, {"ABCDE"}), "ABC|\r\n");
  EXPECT_EQ(written(narrow, {"AB"}), " AB|\r\n");
  constexpr auto whole = line(blanks(1), text(), literal("|"));
  EXPECT_EQ(written(whole, {"HSS "}), "HSS |\r\n");
}

TEST(WriteReport, NumbersGoThroughTheirFields) {
  constexpr auto numbers = line(blanks(1), fixed(6, 3), literal("(DIA) "), integer(2),
                                literal("FL"));
  static_assert(value_field_count(numbers) == 2);
  EXPECT_EQ(written(numbers, {0.5f, 4}), "  .500(DIA)  4FL\r\n");
}

TEST(WriteReport, GroupsRepeatTheirFields) {
  constexpr auto message = line(line_break(), blanks(4), text(), line_break(),
                                group(2, blanks(2), text(), line_break()));
  static_assert(value_field_count(message) == 3);
  EXPECT_EQ(written(message, {"HEAD", "one ", "two"}), screen(R"(

   HEAD
 one 
 two

)"));
}

TEST(WriteClosingNotice, IsAnEmptyLineAndTheNotice) {
  Report report;
  write_closing_notice(report);
  EXPECT_EQ(report.bytes(), "\r\n  " + std::string(closing_notice_text) + "\r\n");
  EXPECT_EQ(closing_notice_text.size(), 29u);
}

}  // namespace
