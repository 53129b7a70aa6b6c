#include "cutdata/cutdata.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_io.hpp"
#include "golden_cases.hpp"
#include "toolkit/build_settings.hpp"

namespace {

using testing_support::FakeIo;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(std::vector<std::string> words, FakeIo io = {}) {
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err};
}

// The value of a top-level JSON field, as written (no nesting needed here).
std::string json_field(const std::string& json, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const auto at = json.find(key);
  if (at == std::string::npos) return "(absent)";
  const auto start = at + key.size();
  if (json[start] == '"') return json.substr(start, json.find('"', start + 1) - start + 1);
  return json.substr(start, json.find_first_of(",}", start) - start);
}

// The report's own figure after a label: its digits, with a 0 before a
// bare point, as JSON writes them; "null" for asterisks.
std::string figure_after(const std::string& report, const std::string& label, int width) {
  const auto at = report.find(label);
  if (at == std::string::npos) return "(absent)";
  std::string field = report.substr(at + label.size(), width);
  field.erase(0, field.find_first_not_of(' '));
  if (field.find('*') != std::string::npos) return "null";
  if (field.rfind("-.", 0) == 0) return "-0" + field.substr(1);
  if (field.front() == '.') return "0" + field;
  return field;
}

std::vector<golden::GoldenCase> all_golden_cases() {
  std::vector<golden::GoldenCase> cases;
  for (const char* name : {"hudmel", "talven", "pimsot", "vorax", "ream"}) {
    auto file = golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + name + ".txt");
    cases.insert(cases.end(), file.begin(), file.end());
  }
  return cases;
}

TEST(Cutdata, TextIsTheProgramsOwnBytesForEveryGoldenCase) {
  for (const auto& golden_case : all_golden_cases()) {
    if (!golden::runs_with_ceiling(golden_case, toolkit::spindle_speed_limit)) continue;
    const Outcome result = run(golden_case.words);
    EXPECT_EQ(result.out, golden::expected_report(golden_case, toolkit::closing_notice_text))
        << golden_case.where;
    EXPECT_EQ(result.status, golden_case.status) << golden_case.where;
  }
}

// Every report with a speed line: the JSON speed and feed are the report's
// own digits, and the report inside the JSON is the program's.
TEST(Cutdata, JsonFiguresAreTheReportsFigures) {
  int checked = 0;
  for (const auto& golden_case : all_golden_cases()) {
    if (!golden::runs_with_ceiling(golden_case, toolkit::spindle_speed_limit)) continue;
    std::vector<std::string> words{"--format", "json"};
    words.insert(words.end(), golden_case.words.begin(), golden_case.words.end());
    const Outcome result = run(words);
    ASSERT_EQ(result.out.back(), '\n');
    ASSERT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line per job";
    EXPECT_EQ(json_field(result.out, "status"), std::to_string(golden_case.status));
    const std::string report = golden::expected_report(golden_case, toolkit::closing_notice_text);
    const bool hudmel = golden_case.words[0] == "hudmel";
    const std::string rpm_label = hudmel ? "RPM=" : "rpm=";
    if (golden_case.status == 2 || report.find(rpm_label) == std::string::npos) {
      EXPECT_EQ(json_field(result.out, "rpm"), "null") << golden_case.where;
      continue;
    }
    const bool two_decimals = golden_case.words[0] == "vorax" || golden_case.words[0] == "ream";
    EXPECT_EQ(json_field(result.out, "rpm"), figure_after(report, rpm_label, two_decimals ? 8 : 9))
        << golden_case.where;
    EXPECT_EQ(json_field(result.out, "ipm"), figure_after(report, hudmel ? "IPM=" : "ipm=", 6))
        << golden_case.where;
    ++checked;
  }
  EXPECT_GT(checked, 60);
}

TEST(Cutdata, JsonOfACenterDrillJob) {
  const Outcome result = run({"--format", "json", "--max-rpm", "3000", "PIMSOT", "FE", ".125"});
  EXPECT_EQ(result.status, 0);
  const std::string& json = result.out;
  EXPECT_EQ(json_field(json, "program"), "\"pimsot\"");
  EXPECT_EQ(json_field(json, "rpm"), "1375.096");
  EXPECT_EQ(json_field(json, "ipm"), "2.95");
  EXPECT_EQ(json_field(json, "sfm"), "90.00");
  EXPECT_EQ(json_field(json, "chip_load"), "0.0021");
  EXPECT_EQ(json_field(json, "chip_load_unit"), "\"ipr\"");
  EXPECT_EQ(json_field(json, "center_drill"), "\"#3\"");
  EXPECT_EQ(json_field(json, "depth"), "0.152");
  EXPECT_EQ(json_field(json, "held_to_ceiling"), "false");
  EXPECT_EQ(json_field(json, "max_rpm"), "3000");
  EXPECT_EQ(json_field(json, "feed_depth"), "(absent)");
}

// Found by fuzzing: the assumed material and cutter pointed into the job,
// which was gone by the time they were written.
TEST(Cutdata, AssumptionsOutliveTheirJob) {
  const Outcome result = run({"--format", "json", "talven", "FE", ".5"});
  EXPECT_NE(result.out.find("\"assumed\":{\"cutter\":\"CRB\",\"flutes\":4}"), std::string::npos)
      << result.out;
  const Outcome csv = run({"--format", "csv", "talven", ".5"});
  EXPECT_NE(csv.out.find("material=AL;cutter=HSS;flutes=2"), std::string::npos) << csv.out;
}

TEST(Cutdata, FlaggedConditionsAreWarnings) {
  const Outcome small = run({"--format", "json", "pimsot", ".01"});
  EXPECT_EQ(small.status, 1);
  EXPECT_NE(small.out.find("\"code\":\"diameter_below_smallest_center_drill\""), std::string::npos);
  const Outcome unknown = run({"--format", "json", "vorax", "XX", ".5"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.out.find("\"code\":\"material_not_recognised\""), std::string::npos);
  EXPECT_NE(unknown.out.find("\"assumed\":{\"material\":\"AL\",\"included_angle\":60.0,\"tip_radius\":0.000}"),
            std::string::npos)
      << unknown.out;
}

// Every byte outside printable ASCII as \u00XX, so that the string read
// back as Latin-1 gives the exact bytes.
TEST(Cutdata, JsonEscapesEveryByteOutsidePrintableAscii) {
  const Outcome result = run({"--format", "json", "vorax", "\xff\"q", ".5"});
  EXPECT_NE(result.out.find("\"words\":[\"\\u00ff\\\"q\",\".5\"]"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("VORAX \\u00ff\\\" .500(DIA)"), std::string::npos) << result.out;
}

// Read back as JSON and then as Latin-1, the word is the bytes typed.
TEST(Cutdata, JsonStringsGiveBackEveryByte) {
  std::string word;
  for (int byte = 1; byte < 256; ++byte) word += static_cast<char>(byte);
  const Outcome result = run({"--format", "json", "ream", "FE", word});
  const std::string key = "\"words\":[\"FE\",\"";
  const auto start = result.out.find(key);
  ASSERT_NE(start, std::string::npos);
  std::string decoded;
  for (std::size_t at = start + key.size(); result.out[at] != '"'; ++at) {
    if (result.out[at] != '\\') {
      decoded += result.out[at];
      continue;
    }
    const char kind = result.out[++at];
    if (kind == 'u') {
      decoded += static_cast<char>(std::stoi(result.out.substr(at + 1, 4), nullptr, 16));
      at += 4;
    } else {
      decoded += kind == 'r' ? '\r' : kind == 'n' ? '\n' : kind;
    }
  }
  EXPECT_EQ(decoded, word);
}

TEST(Cutdata, TheCeilingComesFromTheOptionTheEnvironmentOrTheBuild) {
  const auto rpm_of = [](const Outcome& result) { return json_field(result.out, "rpm"); };
  EXPECT_EQ(rpm_of(run({"--format", "json", "--max-rpm", "6000", "talven", "AL", ".25"})),
            "5347.594");
  EXPECT_EQ(rpm_of(run({"--format=json", "--max-rpm=2000", "talven", "AL", ".5"})), "2000.000");
  FakeIo environment;
  environment.environment_values["CUTDATA_MAX_RPM"] = "2500.5";
  const Outcome from_environment = run({"--format", "json", "ream", ".1"}, environment);
  EXPECT_EQ(rpm_of(from_environment), "2500.50");
  EXPECT_EQ(json_field(from_environment.out, "max_rpm"), "2500.5");
  EXPECT_EQ(json_field(from_environment.out, "held_to_ceiling"), "true");
  EXPECT_EQ(rpm_of(run({"--format", "json", "--max-rpm", "6000", "ream", ".1"}, environment)),
            "6000.00");
  // hudmel has no ceiling whatever is asked.
  EXPECT_EQ(rpm_of(run({"--format", "json", "--max-rpm", "100", "hudmel", ".25", "DIA", "4", "T",
                        "600", "SFM", ".003", "IPT"})),
            "9167.304");
}

TEST(Cutdata, ACeilingThatIsNoPositiveNumberIsRefused) {
  for (const char* bad : {"0", "-5", "fast", "1e3", "", "3000rpm", "0.0", "."}) {
    const Outcome result = run({"--max-rpm", bad, "talven", ".5"});
    EXPECT_EQ(result.status, 2) << bad;
    EXPECT_EQ(result.out, "") << bad;
    EXPECT_NE(result.err, "") << bad;
  }
  FakeIo environment;
  environment.environment_values["CUTDATA_MAX_RPM"] = "lots";
  EXPECT_EQ(run({"talven", ".5"}, environment).status, 2);
}

struct StrictCase {
  std::vector<std::string> words;
  const char* message_part;  // nullptr: the word reads as typed
};

TEST(Cutdata, StrictRefusesWordsReadAsSomethingElse) {
  const StrictCase cases[] = {
      {{"talven", "1.125"}, "'1.125' would be read as 1.12"},
      {{"talven", "0.375"}, "write .375"},
      {{"ream", "3/8"}, "'3/8' would be read as 308"},
      {{"vorax", ".5", "60(ANG)"}, "'60(ANG)' would be read as 6000"},
      {{"pimsot", "1e3"}, "would be read as 103"},
      {{"vorax", "NICKEL", ".5"}, "write NI"},
      {{"talven", "NICKEL", ".5"}, "'NICKEL' would be read as NI"},
      {{"ream", "FE", ".5", "MCR"}, "write MCB"},
      {{"talven", "AL", ".5", "12FL", "HSS"}, "read as 1 flutes"},
      {{"talven", "Al", ".5"}, "write AL"},
      {{"vorax", "0.120"}, "not as the diameter"},
      // Found by fuzzing: a number far beyond what four characters hold.
      {{"talven", "12345678901234567890123"}, "four characters hold at most 9999"},
      {{"talven", "AL", ".5(DIA)", "2FL", "HSS"}, nullptr},
      {{"pimsot", ".375"}, nullptr},
      {{"talven", "ni", "1", "4", "cob"}, nullptr},
      {{"ream", "fe", ".5", "hss"}, nullptr},
      {{"hudmel", ".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"}, nullptr},
      {{"vorax", ".5", "90", ".03"}, nullptr},
      {{"talven", "0.5"}, nullptr},
  };
  for (const StrictCase& c : cases) {
    std::vector<std::string> words{"--strict"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Outcome strict = run(words);
    if (c.message_part) {
      EXPECT_EQ(strict.status, 2) << c.words[1];
      EXPECT_EQ(strict.out, "") << c.words[1];
      EXPECT_NE(strict.err.find(c.message_part), std::string::npos) << strict.err;
      EXPECT_EQ(strict.err.find('\n'), strict.err.size() - 1) << "one line";
    } else {
      const Outcome plain = run(c.words);
      EXPECT_EQ(strict.err, "") << c.words[1];
      EXPECT_EQ(strict.out, plain.out);
      EXPECT_EQ(strict.status, plain.status);
    }
  }
}

TEST(Cutdata, BatchRunsEveryLineAndGoesOnPastBadOnes) {
  FakeIo io;
  io.files["jobs"] =
      "# a comment, then an empty line\n\n"
      "talven AL .5 2FL HSS\r\n"
      "  drill .5\n"
      "ream\tFE\t.5\tCOB\n"
      "pimsot .01";
  const Outcome json = run({"--format", "json", "--batch", "jobs"}, io);
  EXPECT_EQ(json.status, 2);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < json.out.size();) {
    const auto end = json.out.find('\n', at);
    lines.push_back(json.out.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(json_field(lines[0], "rpm"), "2673.797");
  EXPECT_EQ(json_field(lines[1], "status"), "2");
  EXPECT_NE(lines[1].find("\"code\":\"unknown_program\",\"text\":\"line 4: "), std::string::npos)
      << lines[1];
  EXPECT_EQ(json_field(lines[2], "rpm"), "458.37");
  EXPECT_EQ(json_field(lines[3], "status"), "1");

  const Outcome text = run({"--batch", "jobs"}, io);
  EXPECT_EQ(text.out, run({"talven", "AL", ".5", "2FL", "HSS"}).out +
                          run({"ream", "FE", ".5", "COB"}).out + run({"pimsot", ".01"}).out);
  EXPECT_NE(text.err.find("line 4: no program named 'drill'"), std::string::npos);

  const Outcome csv = run({"--format", "csv", "--batch", "jobs"}, io);
  EXPECT_EQ(csv.out.rfind("program,words,status,report,rpm,ipm,", 0), 0u);
  EXPECT_EQ(csv.out.find("program,", 1), std::string::npos) << "one header row";
}

TEST(Cutdata, BatchOutputGoesOutInLargeBlocks) {
  FakeIo io;
  std::string jobs;
  for (int i = 0; i < 2000; ++i) jobs += "talven AL .5 2FL HSS\n";
  io.files["-"] = jobs;
  const int status = cutdata::run_cutdata(
      std::vector<std::string_view>{"cutdata", "--format", "json", "--batch", "-"}, io);
  EXPECT_EQ(status, 0);
  EXPECT_LT(io.writes, 40);
  EXPECT_GT(io.out.size(), 2000u * 400);
}

TEST(Cutdata, UsageErrorsGoToStandardErrorWithStatus2) {
  const std::vector<std::vector<std::string>> bad = {
      {}, {"--format", "xml", "talven", ".5"}, {"--frobnicate", "talven", ".5"},
      {"drill", ".5"}, {"--batch"}, {"--batch", "missing-file"}, {"--batch", "jobs", "talven"}};
  for (const auto& words : bad) {
    const Outcome result = run(words);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
  }
}

TEST(Cutdata, WordsAfterTheProgramAreThePrograms) {
  // vorax reads -h as a zero diameter; cutdata must pass it on, not take it.
  EXPECT_EQ(run({"vorax", "-h"}).out, run({"vorax", "-h"}).out);
  EXPECT_EQ(run({"vorax", "-h"}).status, 2);
  EXPECT_NE(run({"vorax", "-h"}).out.find("Diameter must be greater than zero"), std::string::npos);
  EXPECT_EQ(run({"--", "talven", ".5"}).status, 0);
}

TEST(Cutdata, HelpAndVersion) {
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--max-rpm"), std::string::npos);
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find(std::string(toolkit::closing_notice_text)), std::string::npos);
  EXPECT_NE(version.out.find("spindle ceiling"), std::string::npos);
}

}  // namespace
