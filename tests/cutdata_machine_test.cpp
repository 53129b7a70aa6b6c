// A job on a machine: the speed held to the ceiling, the step below it or
// raised to the floor (and then flagged), the feed worked out at the speed
// used with the program's own feed per revolution, and held to the feed
// limit. A worked table, then a property over every golden job.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "golden_cases.hpp"
#include "programs.hpp"
#include "record_parsers.hpp"
#include "toolkit/build_settings.hpp"

namespace {

using record_parsers::JsonValue;
using testing_support::FakeIo;

constexpr const char* step_pulley =
    R"({"name":"Drill press","max_rpm":1500,"speeds":[80,135,220,350,580,950,1500]})";
constexpr const char* router =
    R"({"name":"Router","max_rpm":24000,"min_rpm":8000,"max_feed_ipm":100,)"
    R"("closing_notice":"Dust shoe down."})";
constexpr const char* knee_mill =
    R"({"name":"Knee mill","max_rpm":4200,"min_rpm":60,"max_feed_ipm":12})";

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(std::vector<std::string> words, const char* profile = nullptr) {
  FakeIo io;
  if (profile) io.files["machine.json"] = profile;
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err};
}

JsonValue record_of(const Outcome& run) {
  std::string error;
  const auto record = record_parsers::parse_json(run.out, &error);
  if (!record) ADD_FAILURE() << error << " in " << run.out << run.err;
  return record.value_or(JsonValue{});
}

std::string text_of(const JsonValue& record, const char* name) {
  const JsonValue* value = record.member(name);
  if (!value) return "(absent)";
  if (value->kind == JsonValue::Kind::null) return "null";
  if (value->kind == JsonValue::Kind::boolean) return value->boolean ? "true" : "false";
  if (value->kind == JsonValue::Kind::array) {
    std::string items;
    for (const JsonValue& item : value->items) items += (items.empty() ? "" : " ") + item.text;
    return items;
  }
  return value->text;
}

std::vector<std::string> warning_codes(const JsonValue& record) {
  std::vector<std::string> codes;
  if (const JsonValue* warnings = record.member("warnings")) {
    for (const JsonValue& warning : warnings->items) codes.push_back(warning.member("code")->text);
  }
  return codes;
}

bool warned(const JsonValue& record, const std::string& code) {
  for (const std::string& each : warning_codes(record)) {
    if (each == code) return true;
  }
  return false;
}

struct Worked {
  const char* profile;
  std::vector<std::string> options;  // besides --machine and --format json
  std::vector<std::string> job;
  const char* speed_asked;
  const char* rpm;  // the speed used, as the record's rpm figure
  const char* ipm;
  const char* limited_by;
  bool below_floor;
};

TEST(CutdataMachine, WorkedTable) {
  const Worked table[] = {
      // 458.37 rpm by the program, .0060 IPR: the drill press's step below
      // it is 350 rpm, and 350 x .0060 = 2.10 ipm.
      {step_pulley, {}, {"ream", "FE", ".5", "COB"}, "458.37", "350.00", "2.10", "speed_step",
       false},
      // Faster than the top step: held to the ceiling, which is a step.
      {step_pulley, {}, {"ream", "AL", ".25", "CRB"}, "3666.92", "1500.00", "4.50", "ceiling",
       false},
      // Slower than the lowest step: raised to it, and flagged (2 x .012 IPR at 80 rpm).
      {step_pulley, {}, {"ream", "NI", "2"}, "76.39", "80.00", "1.92", "floor", true},
      // A router cannot turn a counterbore in iron at 458 rpm.
      {router, {}, {"talven", "FE", ".5"}, "458.365", "8000.000", "14.93", "floor", true},
      // At 10695 rpm the feed is 18.62 ipm: under the router's limit ...
      {router, {}, {"talven", "AL", ".25", "4", "CRB"}, "10695.190", "10695.190", "18.62", "",
       false},
      // ... under the knee mill's ceiling the speed is held and the feed with it ...
      {knee_mill, {}, {"talven", "AL", ".25", "4", "CRB"}, "10695.190", "4200.000", "7.31",
       "ceiling", false},
      // ... and above its feed limit the feed is held and the speed kept.
      {knee_mill, {}, {"talven", "AL", "1", "4", "CRB"}, "2673.797", "2673.797", "12.00",
       "feed_limit", false},
      // hudmel is held like the others: to the ceiling, and its feed to the limit.
      {step_pulley, {}, {"hudmel", ".5", "DIA", "4", "TEETH", "400", "SFM", ".003", "IPT"},
       "3055.768", "1500.000", "18.00", "ceiling", false},
      {knee_mill, {}, {"hudmel", ".5", "DIA", "4", "TEETH", "400", "SFM", ".003", "IPT"},
       "3055.768", "3055.768", "12.00", "feed_limit", false},
      // --max-rpm over the profile's ceiling: the step below the new one.
      {step_pulley, {"--max-rpm", "1000"}, {"ream", "AL", ".25", "CRB"}, "3666.92", "950.00",
       "2.85", "speed_step", false},
      // The operator's speed, above or below the job's, at the same feed per revolution.
      {step_pulley, {"--rpm", "580"}, {"ream", "FE", ".5", "COB"}, "458.37", "580.00", "3.48",
       "operator", false},
      {router, {"--rpm", "12000"}, {"talven", "AL", ".25", "4", "CRB"}, "10695.190",
       "12000.000", "20.89", "operator", false},
  };
  for (const Worked& worked : table) {
    std::vector<std::string> words{"--machine", "machine.json", "--format", "json"};
    words.insert(words.end(), worked.options.begin(), worked.options.end());
    words.insert(words.end(), worked.job.begin(), worked.job.end());
    std::string shown;
    for (const std::string& word : words) shown += word + " ";
    SCOPED_TRACE(shown);
    const Outcome result = run(words, worked.profile);
    const JsonValue record = record_of(result);
    EXPECT_EQ(text_of(record, "speed_asked"), worked.speed_asked);
    EXPECT_EQ(text_of(record, "speed_used"), worked.rpm);
    EXPECT_EQ(text_of(record, "rpm"), worked.rpm);
    EXPECT_EQ(text_of(record, "ipm"), worked.ipm);
    EXPECT_EQ(text_of(record, "limited_by"), worked.limited_by);
    EXPECT_EQ(warned(record, "below_machine_floor"), worked.below_floor);
    EXPECT_EQ(text_of(record, "usable"), worked.below_floor ? "false" : "true");
    EXPECT_EQ(result.status, worked.below_floor ? 1 : 0);
    // The report is the program's, with the figures in use.
    EXPECT_NE(text_of(record, "report").find(worked.rpm), std::string::npos);
    EXPECT_NE(text_of(record, "report").find(worked.ipm), std::string::npos);
  }
}

// A job whose speed is 0 (a surface speed of 0 typed) cannot be raised to a
// floor through the program's calculation: its figures stand, flagged.
TEST(CutdataMachine, ASpeedOfNothingIsFlaggedNotRaised) {
  const JsonValue record = record_of(run({"--machine", "machine.json", "--format", "json", "hudmel",
                                          ".5", "DIA", "4", "TEETH", "0", "SFM", ".002", "IPT"},
                                         router));
  EXPECT_EQ(text_of(record, "rpm"), "0.000");
  EXPECT_EQ(text_of(record, "limited_by"), "");
  EXPECT_EQ(text_of(record, "usable"), "false");
  EXPECT_TRUE(warned(record, "no_machine_speed"));
}

TEST(CutdataMachine, TextIsTheProgramsReportOfTheFiguresInUseAndOneLine) {
  const Outcome stepped = run({"--machine", "machine.json", "ream", "FE", ".5", "COB"}, step_pulley);
  EXPECT_EQ(stepped.out,
            "\r\n Assumed command is:\r\n\r\n REAM FE  .500(DIA) COB \r\n"
            " Calculation assumes   60.00SFM, and .0060IPR.\r\n\r\n"
            " rpm=  350.00   ipm=  2.10\r\n\r\n  " +
                std::string(toolkit::closing_notice_text) +
                "\r\n  Figures for Drill press: at its 350 rpm step (the job asks 458.37)\r\n");
  const Outcome floored = run({"--machine", "machine.json", "talven", "FE", ".5"}, router);
  const std::string tail =
      "  Figures for Router: NOT USABLE, at its lowest speed of 8000 rpm (the job asks 458.365)\r\n"
      "  Dust shoe down.\r\n";
  ASSERT_GE(floored.out.size(), tail.size());
  EXPECT_EQ(floored.out.substr(floored.out.size() - tail.size()), tail);
  // Nothing held: the program's report, then only the machine's notice.
  const Outcome free = run({"--machine", "machine.json", "talven", "AL", ".25", "4", "CRB"}, router);
  const Outcome program = run({"--max-rpm", "24000", "talven", "AL", ".25", "4", "CRB"});
  EXPECT_EQ(free.out, program.out + "  Dust shoe down.\r\n");
}

TEST(CutdataMachine, RefusesAProfileOrSpeedTheMachineCannotHaveWhole) {
  struct Refusal {
    const char* profile;
    std::vector<std::string> words;
    const char* message;
  };
  const Refusal refusals[] = {
      {R"({"name":"M","max_rpm":3000,"speeds":[80,220,135]})",
       {"--machine", "machine.json", "ream", ".5"},
       "cutdata: machine profile machine.json: speeds: 135 follows 220; list the speeds from "
       "slowest to fastest\n"},
      {R"({"name":"M","max_rpm":3000,"max_rmp":5})", {"--machine", "machine.json", "ream", ".5"},
       "cutdata: machine profile machine.json: max_rmp: not a field of a machine profile (they "
       "are name, max_rpm, min_rpm, speeds, max_feed_ipm, max_feed_mm_per_min, closing_notice, "
       "units)\n"},
      {nullptr, {"--machine", "missing.json", "ream", ".5"},
       "cutdata: cannot read the machine profile missing.json (--machine): cannot be opened\n"},
      {step_pulley, {"--machine", "machine.json", "--rpm", "400", "ream", ".5"},
       "cutdata: --rpm 400 rpm is not one of Drill press's speeds (80, 135, 220, 350, 580, 950, "
       "1500)\n"},
      {router, {"--machine", "machine.json", "--rpm", "6000", "ream", ".5"},
       "cutdata: --rpm 6000 rpm is below Router's lowest speed of 8000 rpm\n"},
      {router, {"--machine", "machine.json", "--rpm", "30000", "ream", ".5"},
       "cutdata: --rpm 30000 rpm is above the ceiling of 24000 rpm of Router\n"},
      {nullptr, {"--max-rpm", "3000", "--rpm", "3500", "ream", ".5"},
       "cutdata: --rpm 3500 rpm is above the ceiling of 3000 rpm\n"},
      {router, {"--machine", "machine.json", "--max-rpm", "5000", "ream", ".5"},
       "cutdata: --max-rpm 5000 is below Router's lowest speed, 8000 rpm\n"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.message);
    const Outcome result = run(refusal.words, refusal.profile);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");  // no job half run
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), refusal.message);
  }
}

TEST(CutdataMachine, TheEnvironmentNamesAProfileAndTheCommandLineWins) {
  FakeIo io;
  io.files["drill.json"] = step_pulley;
  io.files["router.json"] = router;
  io.environment_values["CUTDATA_MACHINE"] = "drill.json";
  const auto machine_of = [&io](std::vector<std::string_view> words) {
    io.out.clear();
    words.insert(words.begin(), "cutdata");
    cutdata::run_cutdata(words, io);
    return text_of(record_of(Outcome{0, io.out, io.err}), "machine");
  };
  EXPECT_EQ(machine_of({"--format", "json", "ream", ".5"}), "Drill press");
  EXPECT_EQ(machine_of({"--format", "json", "--machine", "router.json", "ream", ".5"}), "Router");
  io.environment_values["CUTDATA_MACHINE"] = "";
  io.out.clear();
  const std::vector<std::string_view> words{"cutdata", "ream", ".5"};
  EXPECT_EQ(cutdata::run_cutdata(words, io), 2);
  EXPECT_EQ(io.out, "");
  EXPECT_NE(io.err.find("(set but empty) CUTDATA_MACHINE"), std::string::npos);
}

// The step below a job's speed, on spindles of one step to as many as a
// profile holds: the highest step not above the speed (held to the
// ceiling), else the lowest, raised to and flagged.
TEST(CutdataMachine, TheStepBelowOnEveryCountOfSteps) {
  const std::vector<std::vector<std::string>> jobs = {
      {"ream", "FE", ".5", "COB"},  {"ream", "NI", "2"},  {"talven", "AL", ".25"},
      {"talven", "FE", "1"},        {"pimsot", "CU", ".75"}, {"vorax", "TI", ".5"},
      {"ream", "AL", ".125", "CRB"}, {"talven", "TI", "1.5"}};
  for (const int count : {1, 2, 3, 7, 8, 9, 2700}) {
    std::vector<int> steps;
    std::string profile = R"({"name":"Steps","max_rpm":30000,"speeds":[)";
    for (int i = 0; i < count; ++i) {
      steps.push_back(count == 1 ? 400 : 100 + i * (count > 100 ? 11 : 700));
      profile += (i > 0 ? "," : "") + std::to_string(steps.back());
    }
    profile += "]}";
    for (const std::vector<std::string>& job : jobs) {
      std::vector<std::string> words{"--machine", "machine.json", "--format", "json"};
      words.insert(words.end(), job.begin(), job.end());
      SCOPED_TRACE(std::to_string(count) + " steps, " + job[0] + " " + job[1] + " " + job[2]);
      const JsonValue record = record_of(run(words, profile.c_str()));
      const double asked = std::stod(text_of(record, "speed_asked"));
      int expected = steps.front();
      for (const int step : steps) {
        if (step <= asked) expected = step;
      }
      EXPECT_EQ(std::stod(text_of(record, "speed_used")), expected);
      EXPECT_EQ(warned(record, "below_machine_floor"), asked < steps.front());
    }
  }
}

// Half a unit of the last digit of a figure as the record writes it.
double half_unit(const std::string& digits) {
  const auto point = digits.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
  return 0.5 * std::pow(10.0, -decimals);
}

// Every golden job on three machines: the speed used is one the machine
// has, not above the job's own unless raised to the floor (and then
// flagged), and the feed is the program's feed per revolution at it, to
// the report's digits, unless held to the feed limit.
TEST(CutdataMachine, EveryGoldenJobOnThreeMachines) {
  struct Profile {
    const char* json;
    std::vector<double> speeds;  // empty for a spindle without steps
    double lowest, highest, feed_limit;
  };
  const Profile profiles[] = {
      {step_pulley, {80, 135, 220, 350, 580, 950, 1500}, 80, 1500, 0},
      {router, {}, 8000, 24000, 100},
      {knee_mill, {}, 60, 4200, 12},
  };
  int jobs = 0, floored = 0, stepped = 0, fed = 0;
  for (const testing_support::ProgramEntry& program : testing_support::programs) {
    for (const golden::GoldenCase& golden_case :
         golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + program.name + ".txt")) {
      // The program's own figures, free of any ceiling.
      std::vector<std::string> free_words{"--format", "json", "--max-rpm", "100000"};
      free_words.insert(free_words.end(), golden_case.words.begin(), golden_case.words.end());
      const JsonValue free = record_of(run(free_words));
      for (const Profile& profile : profiles) {
        std::vector<std::string> words{"--format", "json", "--machine", "machine.json"};
        words.insert(words.end(), golden_case.words.begin(), golden_case.words.end());
        SCOPED_TRACE(golden_case.where + " on " + profile.json);
        const JsonValue record = record_of(run(words, profile.json));
        const std::string used = text_of(record, "speed_used");
        if (used == "null" || text_of(record, "rpm") == "null" || text_of(record, "ipm") == "null" ||
            text_of(free, "ipm") == "null" || text_of(free, "rpm") == "null") {
          continue;  // a usage text, a zero diameter, asterisks
        }
        if (warned(record, "no_machine_speed")) {  // a surface speed of 0: nothing to hold
          EXPECT_EQ(text_of(record, "usable"), "false");
          EXPECT_LE(std::stod(used), 0.0);
          continue;
        }
        ++jobs;
        const double rpm = std::stod(used);
        const double asked = std::stod(text_of(record, "speed_asked"));
        const std::string limited = text_of(record, "limited_by");
        EXPECT_EQ(text_of(record, "rpm"), used);
        if (!profile.speeds.empty()) {
          EXPECT_NE(std::find(profile.speeds.begin(), profile.speeds.end(), rpm),
                    profile.speeds.end())
              << rpm;
        }
        EXPECT_GE(rpm, profile.lowest);
        EXPECT_LE(rpm, profile.highest);
        if (rpm > asked + half_unit(used)) {
          ++floored;
          EXPECT_EQ(limited.substr(0, 5), "floor");
          EXPECT_TRUE(warned(record, "below_machine_floor"));
          EXPECT_EQ(text_of(record, "usable"), "false");
        } else {
          EXPECT_FALSE(warned(record, "below_machine_floor"));
        }
        if (limited.rfind("speed_step", 0) == 0) ++stepped;
        const std::string ipm_text = text_of(record, "ipm");
        const double ipm = std::stod(ipm_text);
        if (limited.find("feed_limit") != std::string::npos) {
          ++fed;
          EXPECT_EQ(ipm, profile.feed_limit);
          EXPECT_GE(std::stod(text_of(record, "feed_worked_out")), profile.feed_limit);
          continue;
        }
        // The feed per revolution, the program's: to the digits of both figures.
        const double free_rpm = std::stod(text_of(free, "rpm"));
        const double free_ipm = std::stod(text_of(free, "ipm"));
        const std::string free_ipm_text = text_of(free, "ipm");
        const double tolerance = half_unit(ipm_text) / rpm + half_unit(free_ipm_text) / free_rpm +
                                 1e-6 * free_ipm / free_rpm;
        EXPECT_NEAR(ipm / rpm, free_ipm / free_rpm, tolerance);
        if (text_of(record, "chip_load_unit") == "ipr") {
          const std::string chip = text_of(record, "chip_load");
          EXPECT_NEAR(ipm / rpm, std::stod(chip), half_unit(chip) + half_unit(ipm_text) / rpm);
        }
      }
    }
  }
  // The property reached every rule.
  EXPECT_GT(jobs, 100) << jobs;
  EXPECT_GT(floored, 0);
  EXPECT_GT(stepped, 0);
  EXPECT_GT(fed, 0);
}

}  // namespace
