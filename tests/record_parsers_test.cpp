// The strict readers that cutdata's record tests and fuzzer rely on: they
// must refuse each way a record can be almost right.
#include "record_parsers.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RecordParsers, JsonAcceptsOnlyValidTexts) {
  const char* valid[] = {
      R"({"a":[1,-0.5,2e3,true,false,null],"b":{"c":"\u00ff\"\\\/\b\f\n\r\t"}})",
      R"( {} )", R"([])", R"("\ud83d\ude00")", "\"\xc3\xa9\"", "0", "-0.0E+1",
  };
  for (const char* text : valid) EXPECT_TRUE(record_parsers::parse_json(text)) << text;
  // Some rows hide their fault: 0x7f may stand bare in a JSON string, so that row fails only for
  // the x after the closing quote, and the bytes ed a0 80 encode a surrogate, which UTF-8 does not
  // allow.
  const char* invalid[] = {
      "", "{", R"({"a":1,})", R"({"a" 1})", R"({a:1})", R"([1,])", R"("x"y)", R"({"a":"b"}})",
      "\"a\nb\"", "\"tab\t\"", "\"\x7f\"x", "\"\xff\"", "\"\xc3\"", "\"\xed\xa0\x80\"",
      R"("\x41")", R"("\u00g0")", R"("\ud800")", "01", "1.", ".5", "+1", "-", "1e", "nul",
      "True", "{\"a\":1}\n{}",
  };
  for (const char* text : invalid) EXPECT_FALSE(record_parsers::parse_json(text)) << text;
}

TEST(RecordParsers, JsonDecodesEscapesAsLatin1Bytes) {
  const auto value = record_parsers::parse_json(R"({"w":"\u0000\u007f\u00e9\"","n":0.500})");
  ASSERT_TRUE(value);
  // The length is given because the text starts with a NUL, at which a plain literal would end.
  EXPECT_EQ(value->member("w")->text, std::string("\0\x7f\xe9\"", 4));
  EXPECT_EQ(value->member("n")->text, "0.500");
  EXPECT_EQ(value->member("missing"), nullptr);
}

TEST(RecordParsers, CsvNeedsQuotesWhereRfc4180Does) {
  const auto records = record_parsers::parse_csv("a,\"b,\"\"c\"\"\r\n\",\r\n,\r\n");
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  // Inside quotes a doubled quote is one quote and CR LF is data, so the first line end belongs to
  // the second field.
  EXPECT_EQ((*records)[0], (std::vector<std::string>{"a", "b,\"c\"\r\n", ""}));
  EXPECT_EQ((*records)[1], (std::vector<std::string>{"", ""}));
  // The unclosed quote takes the CR LF into its field, so that record never ends.
  const char* invalid[] = {"a\r\nb", "a\"b\r\n", "\"a\"b\r\n", "\"a\r\n", "a\nb\r\n",
                           "a\rb\r\n", "a,\r\n,", "a\r\n\r"};
  for (const char* text : invalid) EXPECT_FALSE(record_parsers::parse_csv(text)) << text;
}

}  // namespace
