#include "toolkit/report_writer.hpp"

#include <gtest/gtest.h>

#include "screen.hpp"
#include "toolkit/build_settings.hpp"

namespace {

using namespace toolkit;
using testing_support::screen;

template <const auto& Definition, class... Values>
std::string written(const Values&... values) {
  Report report;
  write_report<Definition>(report, values...);
  return std::string(report.bytes());
}

TEST(WriteReport, ControlColumnIsNeverShown) {
  static constexpr auto two_blanks = line(blanks(2), literal("RPM="));
  static constexpr auto one_blank = line(blanks(1), literal("RPM="));
  static constexpr auto literal_first = line(literal("  Assumed command is:"));
  EXPECT_EQ(written<two_blanks>(), screen(R"(
 RPM=
)"));
  EXPECT_EQ(written<one_blank>(), screen(R"(
RPM=
)"));
  EXPECT_EQ(written<literal_first>(), screen(R"(
 Assumed command is:
)"));
}

TEST(WriteReport, LineBreaksMakeEmptyRecords) {
  static constexpr auto leading_break = line(line_break(), blanks(2), literal("RPM="));
  static constexpr auto trailing_break = line(blanks(1), text(), line_break());
  static constexpr auto only_break = line(line_break());
  EXPECT_EQ(written<leading_break>(), "\r\n RPM=\r\n");
  EXPECT_EQ(written<trailing_break>("TEXT"), "TEXT\r\n\r\n");
  EXPECT_EQ(written<only_break>(), "\r\n\r\n");
}

TEST(WriteReport, PendingBlanksAreDroppedAtTheEndOfARecord) {
  static constexpr auto trailing_blanks = line(blanks(1), literal("ipm="), blanks(3));
  static constexpr auto blanks_then_break = line(blanks(2), literal("A"), blanks(3), line_break(),
                                          literal(" B  "));
  EXPECT_EQ(written<trailing_blanks>(), "ipm=\r\n");
  EXPECT_EQ(written<blanks_then_break>(), " A\r\nB  \r\n");
}

TEST(WriteReport, TextFieldsCutOrPadToTheirWidth) {
  static constexpr auto narrow = line(blanks(1), text(3), literal("|"));
  EXPECT_EQ(written<narrow>("ABCDE"), "ABC|\r\n");
  EXPECT_EQ(written<narrow>("AB"), " AB|\r\n");
  static constexpr auto whole = line(blanks(1), text(), literal("|"));
  EXPECT_EQ(written<whole>("HSS "), "HSS |\r\n");
}

TEST(WriteReport, NumbersGoThroughTheirFields) {
  static constexpr auto numbers = line(blanks(1), fixed(6, 3), literal("(DIA) "), integer(2),
                                literal("FL"));
  EXPECT_EQ(written<numbers>(0.5f, 4), "  .500(DIA)  4FL\r\n");
}

TEST(WriteReport, GroupsRepeatTheirFields) {
  static constexpr auto message = line(line_break(), blanks(4), text(), line_break(),
                                group(2, blanks(2), text(), line_break()));
  EXPECT_EQ(written<message>("HEAD", "one ", "two"), screen(R"(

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
