// Every signal right both ways, through cutdata in each format: the cases
// of signal_cases.txt (the table the other front ends run too), and over
// every golden job, a word or an option added after it never passes as the
// same usable figures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "golden_cases.hpp"
#include "programs.hpp"
#include "record_parsers.hpp"

namespace {

using record_parsers::JsonValue;
using testing_support::FakeIo;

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

struct Result {
  int status;
  std::string out;
  std::string err;
};

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

FakeIo with_machines() {
  FakeIo io;
  for (const char* name : {"router.json", "drill-press.json", "small-mill-mm.json"}) {
    io.files[name] = file_text(std::string(MACHINES_DIR) + "/" + name);
  }
  return io;
}

Result run(std::vector<std::string> words) {
  FakeIo io = with_machines();
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err};
}

struct SignalCase {
  std::string verdict;  // usable, flagged, refused
  std::vector<std::string> words;
  int line;
};

std::vector<SignalCase> signal_cases() {
  std::vector<SignalCase> cases;
  std::istringstream lines(file_text(SIGNAL_CASES));
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    SignalCase c{{}, {}, number};
    words >> c.verdict;
    for (std::string word; words >> word;) c.words.push_back(word);
    cases.push_back(c);
  }
  return cases;
}

// The lines of a G-code block that move or start anything.
bool has_motion(const std::string& block) {
  std::istringstream lines(block);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '(') return true;
  }
  return false;
}

TEST(Signals, EachCaseGetsItsVerdictInEveryFormat) {
  const std::vector<SignalCase> cases = signal_cases();
  ASSERT_GT(cases.size(), 20u);
  for (const SignalCase& c : cases) {
    std::string shown = "signal_cases.txt:" + std::to_string(c.line) + ":";
    for (const std::string& word : c.words) shown += " " + word;
    SCOPED_TRACE(shown);
    const int status = c.verdict == "usable" ? 0 : c.verdict == "flagged" ? 1 : 2;
    ASSERT_TRUE(c.verdict == "usable" || c.verdict == "flagged" || c.verdict == "refused");
    for (const std::string format : {"text", "json", "csv", "gcode"}) {
      std::vector<std::string> words{"--format", format};
      if (format == "gcode") words.push_back("--depth=.25");
      words.insert(words.end(), c.words.begin(), c.words.end());
      const Result result = run(words);
      EXPECT_EQ(result.status, status) << format << "\n" << result.out << result.err;
      if (format == "text") {
        EXPECT_EQ(result.err.find("NOT FOR CUTTING") != std::string::npos, c.verdict == "flagged")
            << result.err;
      }
      if (format == "json" && c.verdict != "refused") {
        const auto records = json_lines(result.out);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].member("usable")->boolean, c.verdict == "usable");
      }
      if (format == "gcode") {
        EXPECT_EQ(has_motion(result.out), c.verdict == "usable") << result.out;
      }
    }
    // What flags a record, --strict may refuse; it never passes it.
    std::vector<std::string> strict{"--strict", "--format", "json"};
    strict.insert(strict.end(), c.words.begin(), c.words.end());
    const int strict_status = run(strict).status;
    if (c.verdict == "usable") {
      EXPECT_EQ(strict_status, 0);
    } else {
      EXPECT_NE(strict_status, 0);
    }
  }
}

// A word typed after a job, or an option put after the program's name,
// is never dropped unseen: the record changes, or is flagged, or refused.
TEST(Signals, AWordOrAnOptionAfterAGoldenJobIsNeverDroppedUnseen) {
  const std::vector<std::vector<std::string>> additions = {
      {"FOO"}, {"--max-rpm", "500"}, {"--units", "mm"}, {"--strict"}, {"--format=csv"},
      {"--depth", "2"}, {"--machine", "router.json"}, {"2FL"}};
  int jobs = 0;
  for (const auto& program : testing_support::programs) {
    for (const auto& golden_case :
         golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + program.name + ".txt")) {
      std::vector<std::string> job{"--format", "json", "--max-rpm", "40000"};
      job.insert(job.end(), golden_case.words.begin(), golden_case.words.end());
      const Result plain = run(job);
      const auto before = json_lines(plain.out);
      if (before.size() != 1 || !before[0].member("usable")->boolean) continue;
      ++jobs;
      for (const auto& added : additions) {
        std::vector<std::string> longer = job;
        longer.insert(longer.end(), added.begin(), added.end());
        const Result after = run(longer);
        if (after.status != 0) continue;  // refused or flagged: seen
        const auto records = json_lines(after.out);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records[0].member("rpm")->text + records[0].member("ipm")->text +
                      records[0].member("report")->text,
                  before[0].member("rpm")->text + before[0].member("ipm")->text +
                      before[0].member("report")->text)
            << golden_case.where << " + " << added[0] << ": the same usable figures";
      }
    }
  }
  EXPECT_GT(jobs, 20);
}

}  // namespace

namespace {

// A cell a spreadsheet would evaluate is made text; a number stays one.
TEST(Signals, NoCsvCellBecomesASpreadsheetFormula) {
  FakeIo io;
  io.files["jobs"] = "=HYPERLINK(\"x\") .5\nream =1+2\nream @SUM(1)\nvorax -h\nvorax AL .5 82 -.03\n"
                     "ream +1\n";
  const std::vector<std::string_view> words{"cutdata", "--format", "csv", "--batch", "jobs"};
  cutdata::run_cutdata(words, io);
  std::string error;
  const auto rows = record_parsers::parse_csv(io.out, &error);
  ASSERT_TRUE(rows.has_value()) << error;
  ASSERT_EQ(rows->size(), 7u);
  const std::vector<std::pair<std::string, std::string>> cells = {
      {"'=HYPERLINK(\"x\")", ".5"}, {"ream", "'=1+2"}, {"ream", "'@SUM(1)"}, {"vorax", "'-h"},
      {"vorax", "AL .5 82 -.03"},  {"ream", "+1"}};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    EXPECT_EQ((*rows)[i + 1][0], cells[i].first);
    EXPECT_EQ((*rows)[i + 1][1], cells[i].second);
  }
}

}  // namespace

namespace {

// Found by the fuzzer: with a machine in force a record refused by
// --strict had no machine columns, and the CSV row fewer than the header.
TEST(Signals, AStrictRefusalOnAMachineKeepsEveryColumn) {
  for (const std::vector<std::string>& machine :
       {std::vector<std::string>{"--rpm", "82"}, {"--machine", "router.json"}}) {
    std::vector<std::string> words{"--format", "csv", "--strict"};
    words.insert(words.end(), machine.begin(), machine.end());
    words.insert(words.end(), {"vorax", "4", "82", "l"});
    const Result result = run(words);
    EXPECT_EQ(result.status, 2);
    std::string error;
    const auto rows = record_parsers::parse_csv(result.out, &error);
    ASSERT_TRUE(rows.has_value()) << error;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1].size(), (*rows)[0].size()) << result.out;
  }
}

}  // namespace
