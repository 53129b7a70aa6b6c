// cutdata's options, each with one rule for its value: the ceiling's range
// and form from one table shared with the build, shown as given; flags take
// no value; words such as the format's are taken in any case.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cutdata/ceiling.hpp"
#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "reading/option_table.hpp"
#include "record_parsers.hpp"
#include "toolkit/build_settings.hpp"

namespace {

using testing_support::FakeIo;

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result run(std::vector<std::string> words, FakeIo& io) {
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err};
}

Result run(std::vector<std::string> words) {
  FakeIo io;
  return run(std::move(words), io);
}

std::string field(const std::string& json_line, const char* name) {
  const auto record = record_parsers::parse_json(json_line);
  if (!record || !record->member(name)) return "(absent)";
  return record->member(name)->text;
}

struct CeilingCase {
  bool accepted;
  std::string typed;
  std::string shown;
};

std::vector<CeilingCase> ceiling_cases() {
  std::ifstream table(CEILING_CASES);
  std::vector<CeilingCase> cases;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto open = line.find('\'');
    const auto close = line.find('\'', open + 1);
    CeilingCase c{line.rfind("accepted", 0) == 0, line.substr(open + 1, close - open - 1), ""};
    if (close + 2 <= line.size()) c.shown = line.substr(close + 2);
    cases.push_back(c);
  }
  return cases;
}

// The table the build's rule is held to as well (ctest ceiling_rule_cases).
TEST(CutdataOptions, ACeilingIsAcceptedByTheRuleTheBuildUses) {
  const auto cases = ceiling_cases();
  ASSERT_GT(cases.size(), 30u);
  for (const CeilingCase& c : cases) {
    const auto ceiling = cutdata::read_ceiling(c.typed);
    ASSERT_EQ(ceiling.has_value(), c.accepted) << "'" << c.typed << "'";
    const Result option = run({"--format", "json", "--max-rpm", c.typed, "ream", ".1"});
    FakeIo environment;
    environment.environment_values["CUTDATA_MAX_RPM"] = c.typed;
    const Result from_environment = run({"--format", "json", "ream", ".1"}, environment);
    if (!c.accepted) {
      EXPECT_EQ(option.status, 2) << c.typed;
      EXPECT_EQ(option.out, "");
      EXPECT_NE(option.err.find("a ceiling of 1 to 100000 rpm"), std::string::npos) << option.err;
      EXPECT_EQ(from_environment.status, 2) << c.typed;
      EXPECT_EQ(from_environment.out, "");
      continue;
    }
    EXPECT_EQ(ceiling->text, c.shown);
    EXPECT_EQ(field(option.out, "max_rpm"), c.shown) << option.out;
    EXPECT_EQ(field(from_environment.out, "max_rpm"), c.shown) << from_environment.out;
    // The ceiling is used as the programs' float of the same digits.
    EXPECT_EQ(ceiling->rpm, std::stof(c.shown));
  }
  const auto build = cutdata::read_ceiling(toolkit::spindle_speed_limit_text);
  ASSERT_TRUE(build);
  EXPECT_EQ(build->rpm, toolkit::spindle_speed_limit);
  EXPECT_EQ(build->text, toolkit::spindle_speed_limit_shown);
}

// Found by an attack: 0.0001 printed as 0, 123456789 as 123456800.
TEST(CutdataOptions, TheCeilingIsShownExactlyAsGiven) {
  const Result held = run({"--format", "csv", "--max-rpm", "4321.125", "ream", ".1"});
  EXPECT_NE(held.out.find(",4321.13,"), std::string::npos) << "the report's rpm";
  EXPECT_NE(held.out.find(",true,4321.125,"), std::string::npos) << held.out;
  const Result version = run({"--version"});
  EXPECT_NE(version.out.find("spindle ceiling of this build: " +
                             std::string(toolkit::spindle_speed_limit_text) + " rpm"),
            std::string::npos);
}

TEST(CutdataOptions, AnEmptyCeilingInTheEnvironmentIsRefused) {
  FakeIo io;
  io.environment_values["CUTDATA_MAX_RPM"] = "";
  const Result result = run({"talven", ".5"}, io);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("(set but empty) CUTDATA_MAX_RPM must be a ceiling"), std::string::npos)
      << result.err;
}

TEST(CutdataOptions, AFlagTakesNoValue) {
  for (const char* word :
       {"--strict=no", "--strict=", "--help=me", "-h=1", "--version=2", "--describe=json"}) {
    const Result result = run({word, "talven", "3/8"});
    EXPECT_EQ(result.status, 2) << word;
    EXPECT_EQ(result.out, "") << word;
    EXPECT_NE(result.err.find("takes no value"), std::string::npos) << result.err;
  }
}

TEST(CutdataOptions, TheFormatIsNamedInAnyCaseAsProgramsAre) {
  const std::string json = run({"--format", "json", "talven", ".5"}).out;
  for (const char* name : {"JSON", "Json", "jSoN"}) {
    EXPECT_EQ(run({"--format", name, "TALVEN", ".5"}).out, json);
    EXPECT_EQ(run({std::string("--format=") + name, "Talven", ".5"}).out, json);
  }
  EXPECT_EQ(run({"--format", "CSV", "talven", ".5"}).out, run({"--format", "csv", "talven", ".5"}).out);
  EXPECT_EQ(run({"--format", "TEXT", "talven", ".5"}).out, run({"talven", ".5"}).out);
  EXPECT_EQ(run({"--format", "jsonl", "talven", ".5"}).status, 2);
}

}  // namespace

namespace {

// cutdata(1) and --help state the rules the code keeps: the ceiling's range
// from its constants, and the longest batch line the batch tests hold to.
TEST(CutdataOptions, TheManualAndTheHelpStateTheRules) {
  std::ifstream page(std::string(MANUAL_DIR) + "/cutdata.1");
  ASSERT_TRUE(page);
  std::string manual((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  for (std::size_t at; (at = manual.find('\n')) != std::string::npos;) manual[at] = ' ';
  const std::string range = "from " + std::string(cutdata::lowest_ceiling) + " to " +
                            std::string(cutdata::highest_ceiling) + " rpm";
  EXPECT_NE(manual.find(range), std::string::npos) << range;
  EXPECT_NE(manual.find("up to 4096 bytes"), std::string::npos);
  const std::string help = run({"--help"}).out;
  EXPECT_NE(help.find(std::string(cutdata::lowest_ceiling) + " to " +
                      std::string(cutdata::highest_ceiling) + " rpm"),
            std::string::npos);
  EXPECT_NE(help.find("most 4096 bytes a line"), std::string::npos);
}

}  // namespace

namespace {

// Every option of the table as the user meets it: an option that takes a
// value asks for it by what it must be, a flag refuses one, and the usage
// line names only options of the table with the value the help shows.
TEST(CutdataOptions, EveryOptionOfTheTableIsReadAsItIsDescribed) {
  for (const cutdata::OptionDescription& option : cutdata::option_table) {
    const std::string name(option.name);
    if (option.value == cutdata::OptionValue::none) {
      if (option.scope == cutdata::OptionScope::action) continue;
      EXPECT_NE(run({name + "=x", "talven", ".5"}).err.find(name + " takes no value"),
                std::string::npos)
          << name;
      continue;
    }
    const Result result = run({name});
    EXPECT_EQ(result.status, 2) << name;
    EXPECT_EQ(result.err.rfind("cutdata: " + name + " needs ", 0), 0u) << result.err;
    if (option.value == cutdata::OptionValue::choice) {
      EXPECT_NE(result.err.find(cutdata::choice_list(option)), std::string::npos) << result.err;
    }
  }
  const std::string help = run({"--help"}).out;
  const std::string usage = help.substr(0, help.find("\n\n"));
  for (std::size_t open = usage.find("[--"); open != std::string::npos;
       open = usage.find("[--", open + 1)) {
    const std::string shown = usage.substr(open + 1, usage.find(']', open) - open - 1);
    const cutdata::OptionDescription* option = cutdata::find_option(shown.substr(0, shown.find(' ')));
    ASSERT_NE(option, nullptr) << shown;
    const std::string value = shown.find(' ') == std::string::npos ? "" : shown.substr(shown.find(' ') + 1);
    EXPECT_EQ(value, option->value_name) << shown;
  }
}

}  // namespace

namespace {

// Each example the help gives is one cutdata(1) shows with its output,
// which ManualExamplesShowTheRealOutput runs.
TEST(CutdataOptions, EveryHelpExampleIsOneTheManualRuns) {
  std::ifstream page(std::string(MANUAL_DIR) + "/cutdata.1");
  ASSERT_TRUE(page);
  std::string manual;
  for (std::string line; std::getline(page, line);) {
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
    manual += line + '\n';
  }
  const std::string help = run({"--help"}).out;
  int examples = 0;
  for (std::size_t at = help.find("\n  cutdata "); at != std::string::npos;
       at = help.find("\n  cutdata ", at + 1)) {
    const std::string command = help.substr(at + 3, help.find('\n', at + 1) - at - 3);
    const bool shown = manual.find("\n$ " + command + "\n") != std::string::npos ||
                       manual.find("\n$ " + command + " > ") != std::string::npos;
    EXPECT_TRUE(shown) << "cutdata(1) shows no example '$ " << command << "'";
    ++examples;
  }
  EXPECT_GE(examples, 4);
}

}  // namespace
