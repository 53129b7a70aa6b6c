// What a record tells a script about its figures: the verdict (usable),
// the words a program reads as something else and the values no job has,
// each with a message that names the cause and a fix, with or without
// --strict; and a batch that answers every job once, in order, by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "record_parsers.hpp"

namespace {

using record_parsers::JsonValue;
using testing_support::FakeIo;

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result run(std::vector<std::string> words, FakeIo io = {}) {
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err};
}

std::vector<JsonValue> json_lines(const std::string& out) {
  std::vector<JsonValue> records;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    std::string error;
    auto record = record_parsers::parse_json(out.substr(at, end - at), &error);
    EXPECT_TRUE(record.has_value()) << error;
    if (record) records.push_back(*record);
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return records;
}

JsonValue record_of(std::vector<std::string> options, const std::vector<std::string>& job) {
  options.insert(options.begin(), {"--format", "json"});
  options.insert(options.end(), job.begin(), job.end());
  const auto records = json_lines(run(options).out);
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? JsonValue{} : records[0];
}

// The text of the first warning with `code`, or "(none)".
std::string warning_text(const JsonValue& record, const std::string& code) {
  for (const JsonValue& warning : record.member("warnings")->items) {
    if (warning.member("code")->text == code) return warning.member("text")->text;
  }
  return "(none)";
}

bool usable(const JsonValue& record) { return record.member("usable")->boolean; }

struct Flagged {
  std::vector<std::string> job;
  const char* code;  // the warning that flags it
  const char* part;  // in its text: the cause and the fix
};

// Each of these gives figures a machinist would cut wrong from. Without
// --strict the record says so and is not usable; with it the job is
// refused, its record saying why; cutdata's status follows.
const Flagged flagged[] = {
    // Words read as something else than typed.
    {{"talven", "FE", "3/8"}, "misread_word", "'3/8' would be read as 308: give a fraction as a decimal; write .375"},
    {{"talven", "FE", "12,7"}, "misread_word", "a decimal comma: the point is '.'; write 12.7"},
    {{"talven", "FE", "12.7mm"}, "misread_word", "the unit is inches (12.7 mm is .5 in): write .5"},
    {{"hudmel", ".5", "DIA", "4", "T", "100", "SFM", ".0015", "IPT"}, "misread_word",
     "'.0015' would be read as .001"},
    {{"talven", "FE", ".5", "12FL", "CRB"}, "misread_word", "'12FL' would be read as 1 flutes"},
    {{"ream", "NI", ".5", "MCR"}, "misread_word", "'MCR' is not a reamer tool code: it would get no speed factor; write MCB"},
    {{"talven", ".5in"}, "misread_word", "the unit is always inches: write .5"},
    {{"talven", ".5DIA"}, "misread_word", "write .5 or .5(DIA)"},
    // The order, not the number, is at fault: the first of two words is the material.
    {{"ream", ".5", "COB"}, "misread_word", "'.5' is read as the material, not as the diameter"},
    // Values no job has, from the plausible ranges the programs describe.
    {{"vorax", "FE", ".5", ".03", "82"}, "implausible_value",
     "the included angle .03 and the tip radius 82 look swapped"},
    {{"vorax", "FE", "82", ".5"}, "implausible_value",
     "the diameter 82 and the included angle .5 look swapped: the diameter comes first"},
    {{"vorax", "FE", ".5", "180"}, "implausible_value", "an included angle of 180 degrees makes no cone"},
    {{"vorax", "FE", ".5", "250"}, "implausible_value", "an included angle of 250 degrees makes no cone"},
    {{"vorax", "FE", ".5", "82", ".4"}, "implausible_value", "tip .4 is outside 0 to .25 inches"},
    {{"talven", "FE", ".5", "0", "CRB"}, "implausible_value", "flutes 0 is outside 1 to 9"},
    {{"hudmel", ".5", "DIA", "0", "T", "100", "SFM", ".002", "IPT"}, "implausible_value",
     "teeth 0 is outside 1 to 12"},
    {{"talven", "FE", "30"}, "implausible_value", "diameter 30 is outside .06 to 2 inches"},
    {{"pimsot", "3"}, "implausible_value", "diameter 3 is outside .03 to 1.5 inches"},
    {{"hudmel", ".5", "DIA", "4", "T", "100", "SFM", ".002", "IPT", "200", "SFM"}, "repeated_couplet",
     "only the last counts"},
    {{"hudmel", ".5", "DIA", "4", "T", "100", "SFM", ".002", "IPT", "3", "FL"}, "repeated_couplet",
     "only the last counts"},
    // A negative feed depth names what is at fault.
    {{"vorax", "CU", ".5", "60(ANG)"}, "negative_feed_depth",
     "the included angle 6000 is at fault, not the tip radius"},
    {{"vorax", "FE", ".1", "60", ".1"}, "negative_feed_depth",
     "the tip radius .1 leaves no cone at a .1 diameter and 60 degrees"},
};

TEST(CutdataVerdict, AFlaggedJobIsNotUsableWithOrWithoutStrict) {
  for (const Flagged& c : flagged) {
    const std::string what = c.job[0] + " " + c.job[1] + " " + c.job.back();
    const JsonValue plain = record_of({}, c.job);
    EXPECT_FALSE(usable(plain)) << what;
    const std::string text = warning_text(plain, c.code);
    EXPECT_NE(text.find(c.part), std::string::npos) << what << ": " << text;
    std::vector<std::string> text_words = c.job;
    EXPECT_EQ(run(text_words).status, plain.member("status")->text == "2" ? 2 : 1) << what;

    const JsonValue strict = record_of({"--strict"}, c.job);
    EXPECT_EQ(strict.member("status")->text, "2") << what;
    EXPECT_FALSE(usable(strict)) << what;
    EXPECT_EQ(strict.member("report")->text, "") << what;
    EXPECT_EQ(strict.member("rpm")->kind, JsonValue::Kind::null) << what;
    const auto& warnings = strict.member("warnings")->items;
    ASSERT_FALSE(warnings.empty()) << what;
    EXPECT_EQ(warnings[0].member("code")->text, "strict_refusal") << what;
    std::vector<std::string> strict_text{"--strict"};
    strict_text.insert(strict_text.end(), c.job.begin(), c.job.end());
    const Result refused = run(strict_text);
    EXPECT_EQ(refused.status, 2) << what;
    EXPECT_EQ(refused.out, "") << what;
    EXPECT_NE(refused.err.find(warnings[0].member("text")->text.substr(21)), std::string::npos)
        << what << ": the record's refusal is the message";
  }
}

// Jobs a machinist can cut from: usable, no warning, exit status 0, and
// --strict changes nothing.
TEST(CutdataVerdict, ASoundJobIsUsable) {
  const std::vector<std::vector<std::string>> sound = {
      {"talven", "AL", ".5"},
      {"talven", "NI", "1", "4", "COB"},
      {"vorax", ".5", "90", ".03"},
      {"vorax", "FE", ".5", "82"},
      {"hudmel", ".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"},
      {"pimsot", ".375"},
      {"ream", "FE", ".5", "MCB"},
      // The ends of the plausible ranges are inside them: a typed .06 is the
      // float nearest .06, a hair below the double .06.
      {"talven", "FE", ".06", "2FL", "CRB"},
      {"talven", "FE", "2", "9", "CRB"},
      {"vorax", "AL", ".06", "60"},
      {"vorax", "AL", "2", "120", ".25"},
      {"pimsot", ".03"},
      {"pimsot", "1.5"},
      {"ream", ".03"},
      // (3819 rpm: above the build's ceiling, which hudmel does not hold;
      // fine at a machine's own.)
      {"--max-rpm", "6000", "hudmel", ".01", "DIA", "1", "TEETH", "10", "SFM", ".001", "IPT"},
      {"hudmel", "6", "DIA", "12", "TEETH", "2000", "SFM", ".05", "IPT"},
  };
  for (const auto& job : sound) {
    const JsonValue record = record_of({}, job);
    std::string named;
    for (const std::string& word : job) named += word + " ";
    EXPECT_TRUE(usable(record)) << named;
    EXPECT_TRUE(record.member("warnings")->items.empty())
        << named << ": " << warning_text(record, "implausible_value");
    EXPECT_EQ(run(job).status, 0);
    std::vector<std::string> strict{"--strict"};
    strict.insert(strict.end(), job.begin(), job.end());
    EXPECT_EQ(run(strict).out, run(job).out);
  }
}

// A warning under the program's status 0 still makes the record not
// usable, and every warning says that it flags.
TEST(CutdataVerdict, UsableIsFalseExactlyWhenAWarningFlags) {
  const JsonValue record = record_of({}, {"vorax", "CU", ".5", "60(ANG)"});
  EXPECT_EQ(record.member("status")->text, "0");  // the program's own
  EXPECT_FALSE(usable(record));
  for (const JsonValue& warning : record.member("warnings")->items) {
    EXPECT_TRUE(warning.member("flags")->boolean);
  }
  // A speed too large for the report's field shows asterisks: null, flagged.
  const JsonValue overflow = record_of({}, {"hudmel", ".01", "DIA", "3", "FLUTES", "2000", "SFM", ".002", "IPT"});
  EXPECT_EQ(overflow.member("rpm")->kind, JsonValue::Kind::null);
  EXPECT_NE(warning_text(overflow, "figure_not_shown"), "(none)");
  EXPECT_FALSE(usable(overflow));
}

// A batch of many jobs, some refused by --strict, some naming no program:
// one record per job, in input order, each carrying its line; CSV the same.
TEST(CutdataVerdict, EveryBatchJobGivesOneRecordInOrderWithItsLine) {
  const std::vector<std::string> jobs = {
      "talven AL .5", "talven FE 3/8", "vorax FE .5 .03 82", "drill .5", "ream NI .5 MCR",
      "pimsot .375", "hudmel .5 DIA 4 T 100 SFM .0015 IPT", "talven FE 12,7", "vorax CU .5 60(ANG)",
      "ream FE .5", "talven FE .5 12FL CRB",
  };
  std::string batch;
  std::vector<int> lines;
  int line = 0;
  for (int round = 0; round < 4; ++round) {
    for (const std::string& job : jobs) {
      batch += "# before the job\n\n" + job + "\n";
      line += 3;
      lines.push_back(line);
    }
  }
  FakeIo io;
  io.files["jobs"] = batch;
  const Result json = run({"--strict", "--format", "json", "--batch", "jobs"}, io);
  EXPECT_EQ(json.status, 2);
  const auto records = json_lines(json.out);
  ASSERT_EQ(records.size(), lines.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& job = jobs[i % jobs.size()];
    EXPECT_EQ(records[i].member("line")->text, std::to_string(lines[i])) << job;
    EXPECT_EQ(records[i].member("program")->text, job.substr(0, job.find(' '))) << job;
    const bool sound = job == "talven AL .5" || job == "pimsot .375" || job == "ream FE .5";
    EXPECT_EQ(usable(records[i]), sound) << job;
    if (!sound) {
      EXPECT_EQ(records[i].member("status")->text, "2") << job;
    }
  }

  const Result csv = run({"--strict", "--format", "csv", "--batch", "jobs"}, io);
  const auto rows = record_parsers::parse_csv(csv.out);
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), lines.size() + 1);
  EXPECT_EQ(rows->front().back(), "line");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ((*rows)[i + 1].size(), rows->front().size());
    EXPECT_EQ((*rows)[i + 1].back(), std::to_string(lines[i]));
    EXPECT_EQ((*rows)[i + 1][3], usable(records[i]) ? "true" : "false");
  }

  // A job from the command line has no line.
  EXPECT_EQ(record_of({}, {"talven", "AL", ".5"}).member("line")->kind, JsonValue::Kind::null);
}

}  // namespace
