/*
 * Checks the bytes that line definitions, fixed at compile time, produce in a Report. A
 * definition's fields run in order: the first character of a record goes to its control column and
 * is lost, blanks wait until something visible follows, and the end of the line closes the last
 * record with CR LF. Many tests need just those bytes and share one helper, while the one on shown
 * numbers reuses a Report across clear(). The last tests cover the output buffer's limit and the
 * closing notice.
 */
#include "toolkit/report_writer.hpp"

#include <gtest/gtest.h>

#include "screen.hpp"
#include "toolkit/build_settings.hpp"

namespace {

using namespace toolkit;
using testing_support::screen;

// Definition is a reference template parameter, so what it names needs static storage; hence the
// static constexpr locals in the tests. The bytes are copied out because the Report ends with the
// call.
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
  // The break closes an empty record and starts a new control column, which takes one of the two
  // blanks.
  EXPECT_EQ(written<leading_break>(), "\r\n RPM=\r\n");
  EXPECT_EQ(written<trailing_break>("TEXT"), "TEXT\r\n\r\n");
  EXPECT_EQ(written<only_break>(), "\r\n\r\n");
}

TEST(WriteReport, PendingBlanksAreDroppedAtTheEndOfARecord) {
  static constexpr auto trailing_blanks = line(blanks(1), literal("ipm="), blanks(3));
  static constexpr auto blanks_then_break = line(blanks(2), literal("A"), blanks(3), line_break(),
                                          literal(" B  "));
  EXPECT_EQ(written<trailing_blanks>(), "ipm=\r\n");
  // Only blanks() is held back: the three before the break vanish, while the two that end the
  // literal are characters of its text and stay.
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
  // The group takes one value per round. Its last break opens a record that nothing fills, and the
  // end of the line closes it as the empty line at the bottom.
  EXPECT_EQ(written<message>("HEAD", "one ", "two"), screen(R"(

   HEAD
 one 
 two

)"));
}

// An empty text shows nothing, so what follows it still sees the blanks
// held before it and the control column if the record has not used it.
TEST(WriteReport, AnEmptyTextLeavesTheBlanksAndControlColumnToWhatFollows) {
  static constexpr auto blanks_text_literal = line(blanks(2), text(), literal("|"));
  static constexpr auto text_literal = line(text(), literal("XY"));
  static constexpr auto two_texts = line(blanks(1), text(), blanks(2), text(), literal("."));
  static constexpr auto text_then_fields = line(text(), text(3), integer(2));
  static constexpr auto repeated = line(group(2, text(), literal(",")));
  static constexpr auto after_a_break = line(blanks(1), text(3), line_break(), text(3));
  EXPECT_EQ(written<blanks_text_literal>(""), " |\r\n");
  EXPECT_EQ(written<blanks_text_literal>("AB"), " AB|\r\n");
  EXPECT_EQ(written<text_literal>(""), "Y\r\n");
  EXPECT_EQ(written<text_literal>("AB"), "BXY\r\n");
  // Of the 1 + 2 blanks held, one goes to the control column and two show.
  EXPECT_EQ(written<two_texts>("", ""), "  .\r\n");
  EXPECT_EQ(written<two_texts>("A", ""), "A  .\r\n");
  EXPECT_EQ(written<two_texts>("", "B"), "  B.\r\n");
  EXPECT_EQ(written<two_texts>("A", "B"), "A  B.\r\n");
  // The control column takes the pad blank of " AB", not a letter.
  EXPECT_EQ(written<text_then_fields>("", "AB", 4), "AB 4\r\n");
  EXPECT_EQ(written<text_then_fields>("Q", "ABCD", 4), "ABC 4\r\n");
  EXPECT_EQ(written<repeated>("", ""), ",\r\n");
  EXPECT_EQ(written<repeated>("A", ""), ",,\r\n");
  EXPECT_EQ(written<after_a_break>("AB", "ABCD"), " AB\r\nBC\r\n");
}

// A front end takes a number's digits from the report only where the
// report shows its whole field, not where the control column took the
// first character.
TEST(WriteReport, KeepsTheFieldsOfNumbersShownWhole) {
  static constexpr auto after_text = line(text(), fixed(6, 3));
  static constexpr auto two_numbers = line(fixed(6, 3), literal("|"), integer(3));
  const auto shown = [](const Report& report) {
    return std::string(report.shown_number(0x3f000000u, 6, 3));  // 0.5f
  };
  Report report;
  write_report<after_text>(report, "", 0.5f);
  EXPECT_EQ(report.bytes(), " .500\r\n");
  // The field "  .500" lost its first blank to the control column, so there is no whole field to
  // hand out.
  EXPECT_EQ(shown(report), "");
  report.clear();
  write_report<after_text>(report, "A", 0.5f);
  EXPECT_EQ(report.bytes(), "  .500\r\n");
  EXPECT_EQ(shown(report), "  .500");
  report.clear();
  write_report<two_numbers>(report, 0.5f, 42);
  EXPECT_EQ(report.bytes(), " .500| 42\r\n");
  // Empty although the previous report showed 0.5 whole: clear() has to drop the kept fields as
  // well as the bytes.
  EXPECT_EQ(shown(report), "");
  EXPECT_EQ(report.shown_number(42, 3, -1), " 42");
}

TEST(OutputBuffer, KeepsTheBytesThatFitAndMarksTheRestDropped) {
  OutputBuffer out;
  const std::string most(OutputBuffer::capacity - 10, 'a');
  out.append(most);
  ASSERT_NE(out.room(10), nullptr);
  // Asking for room takes none: the append below still finds 10 bytes free and keeps 10 of its 16.
  EXPECT_EQ(out.room(11), nullptr);
  out.append("0123456789abcdef");
  EXPECT_TRUE(out.overflowed());
  EXPECT_EQ(out.view(), most + "0123456789");
  out.append("x");
  EXPECT_EQ(out.view().size(), OutputBuffer::capacity);
}

TEST(WriteClosingNotice, IsAnEmptyLineAndTheNotice) {
  Report report;
  write_closing_notice(report);
  EXPECT_EQ(report.bytes(), "\r\n  " + std::string(closing_notice_text) + "\r\n");
  EXPECT_EQ(closing_notice_text.size(), 29u);
}

}  // namespace
