/*
 * Pins down how command words become fixed-width fields, numbers and comparisons. Words are cut or
 * blank-padded to the field width first, and decoding and comparing work on that result, so many
 * expected values follow from the cut.
 */
#include "toolkit/command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using toolkit::ArgumentField;
using toolkit::decode_numeric_argument;

float decoded(std::string_view word) { return decode_numeric_argument(ArgumentField<4>(word)); }

// Characters that are neither digits nor the decimal point count as 0, and trailing blanks add no
// places. "60(ANG)" is cut to "60(A" and gives 6000, "1/2" gives 102, and in "1..5" the first
// point acts as a 0, giving 10.5.
TEST(DecodeNumericArgument, ReadsFourCharactersOnly) {
  const struct {
    const char* word;
    // Holds the float result widened to double, so the comparison can be exact: "1.125" is cut to
    // "1.12", which is 1.1200000047683716.
    double value;
  } cases[] = {
      {".5", 0.5},
      {"0.5", 0.5},
      {".500", 0.5},
      {"1.25", 1.25},
      {"2", 2.0},
      {".125", 0.125},
      {"10", 10.0},
      {"100", 100.0},
      {"9999", 9999.0},
      {"1.125", 1.1200000047683716},
      {".0625", 0.06199999898672104},
      {"60(ANG)", 6000.0},
      {"-5", 5.0},
      {"1..5", 10.5},
      {"1/2", 102.0},
      {"ABCD", 0.0},
      {"0.05", 0.04999999701976776},
      {"00.9", 0.9000000357627869},
      {"", 0.0},
      {"    ", 0.0},
      {".", 0.0},
      {"5.", 5.0},
      {"  5", 5.0},
      {"12.", 12.0},
      {"123.", 123.0},
      {".999", 0.9990000128746033},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<double>(decoded(c.word)), c.value) << '"' << c.word << '"';
  }
}

TEST(ArgumentField, CutsLongWordsAndPadsShortOnes) {
  EXPECT_EQ(ArgumentField<4>("TEETH").view(), "TEET");
  EXPECT_EQ(ArgumentField<4>("60(ANG)").view(), "60(A");
  EXPECT_EQ(ArgumentField<2>("ALUMINUM").view(), "AL");
  EXPECT_EQ(ArgumentField<3>("HS").view(), "HS ");
  EXPECT_EQ(ArgumentField<4>("").view(), "    ");
}

// The shorter text is treated as if filled with blanks, so trailing blanks never matter but case
// does.
TEST(CompareText, PadsWithBlanksAndKeepsCase) {
  EXPECT_TRUE(toolkit::same_text("AL  ", "AL"));
  EXPECT_TRUE(toolkit::same_text("AL", "AL  "));
  EXPECT_FALSE(toolkit::same_text("Al  ", "AL"));
  EXPECT_FALSE(toolkit::same_text("ALU", "AL"));
}

TEST(CompareText, OrdersBytesAsUnsigned) {
  EXPECT_LT(toolkit::compare_text(".5  ", "9"), 0);
  EXPECT_EQ(toolkit::compare_text("9   ", "9"), 0);
  EXPECT_GT(toolkit::compare_text("9.5 ", "9"), 0);
  EXPECT_GT(toolkit::compare_text("A   ", "9"), 0);
  // As a signed char this byte would be negative and sort below '9'.
  EXPECT_GT(toolkit::compare_text("\x80   ", "9"), 0);
  EXPECT_GT(toolkit::compare_text("\xff", "9"), 0);
  EXPECT_LT(toolkit::compare_text("9\x1f", "9"), 0);  // below the blank
}

TEST(CommandLine, CountsTheCommandWord) {
  const std::vector<std::string_view> words{"talven", ".5", "AL"};
  const toolkit::CommandLine command_line(words);
  EXPECT_EQ(command_line.argument_count(), 3);
  ArgumentField<4> field;
  command_line.fetch_argument(0, field);
  EXPECT_EQ(field.view(), "talv");
  // Reuses the field to show that a fetch overwrites all of it, leaving blanks and no rest of
  // "talv".
  command_line.fetch_argument(2, field);
  EXPECT_EQ(field.view(), "AL  ");
}

TEST(CommandLine, AProcessWithoutWordsHasAnEmptyCommandWord) {
  char* no_words[] = {nullptr};
  const toolkit::CommandLine command_line(0, no_words);
  // Even with argc 0 the count is 1, so subtracting the command word gives no arguments.
  EXPECT_EQ(command_line.argument_count(), 1);
  EXPECT_EQ(command_line.word(0), "");
}

TEST(CommandLine, ReadsArgvInPlace) {
  char command[] = "talven";
  char diameter[] = ".5";
  char* argv[] = {command, diameter, nullptr};
  const toolkit::CommandLine command_line(2, argv);
  EXPECT_EQ(command_line.argument_count(), 2);
  // Compares addresses, not text: the word points into argv, which must therefore outlive its use.
  EXPECT_EQ(command_line.word(1).data(), diameter);
  // An index past the last word gives an empty word.
  EXPECT_EQ(command_line.word(2), "");
}

}  // namespace
