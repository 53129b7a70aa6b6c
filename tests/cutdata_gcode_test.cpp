// cutdata --format gcode: which values its options take, that a job whose
// record is not usable gets comments only, and that nothing typed can end
// a comment early. What the blocks do on a controller is checked by
// gcode_interpreter_test.py, through LinuxCNC's own interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"

namespace {

struct Result {
  int status;
  std::string out;
  std::string err;
};

Result run(std::vector<std::string> words, testing_support::FakeIo io = {}) {
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err};
}

// The lines of a block that are not comments.
std::vector<std::string> commands(const std::string& block) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < block.size()) {
    const std::size_t end = block.find('\n', at);
    const std::string line = block.substr(at, end - at);
    if (!line.empty() && line.front() != '(') found.push_back(line);
    at = end == std::string::npos ? block.size() : end + 1;
  }
  return found;
}

TEST(GcodeOptions, TakeTheirValuesAndRefuseOthers) {
  struct Case {
    std::string option, value;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"--dialect", "linuxcnc", true}, {"--dialect", "grbl", true},
      {"--dialect", "GRBL", false},    {"--dialect", "fanuc", false},
      {"--depth", ".5", true},         {"--depth", "12", true},
      {"--depth", "12.0001", false},   {"--depth", "0", false},
      {"--depth", "-.5", false},       {"--depth", "1e1", false},
      {"--depth", ".", false},         {"--depth", ".12345", false},
      {"--depth", "0.5 ", false},      {"--retract", "0.25", true},
      {"--retract", "0", false},       {"--retract", "4.5", false},
      {"--dwell", "0", true},          {"--dwell", "60", true},
      {"--dwell", "61", false},        {"--dwell", "1.2.3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.value);
    const Result result = run({"--format", "gcode", c.option, c.value, "ream", "AL", ".5"});
    EXPECT_EQ(result.status, c.taken ? 0 : 2);
    EXPECT_EQ(result.out.empty(), !c.taken);
    if (!c.taken) {
      EXPECT_NE(result.err.find(c.option), std::string::npos) << result.err;
    }
  }
}

TEST(GcodeOptions, NeedTheGcodeFormat) {
  const Result result = run({"--format", "json", "--depth", ".5", "ream", "AL", ".5"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("--depth is for --format gcode"), std::string::npos) << result.err;
}

TEST(GcodeBlock, OnlyAUsableRecordGetsMotion) {
  struct Case {
    std::vector<std::string> job;
    bool motion;
    std::string why;  // in the comment of a job without motion
  };
  const std::vector<Case> cases = {
      {{"pimsot", "AL", ".5"}, true, ""},
      {{"talven", "XX", ".5"}, false, "the material code is not recognised"},
      {{"talven", "FE", ".5", "FL", "COB"}, false, "flutes 0 is outside 1 to 9 flutes"},
      {{"ream"}, false, "no arguments"},
      {{"--strict", "ream", "AL", "1.125"}, false, "1.12"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"--format", "gcode", "--depth", ".5"};
    words.insert(words.end(), c.job.begin(), c.job.end());
    SCOPED_TRACE(words.back());
    const Result result = run(words);
    EXPECT_EQ(!commands(result.out).empty(), c.motion) << result.out;
    if (!c.motion) {
      EXPECT_NE(result.out.find("(no motion: "), std::string::npos) << result.out;
      EXPECT_NE(result.out.find(c.why), std::string::npos) << result.out;
    }
  }
}

TEST(GcodeBlock, TypedWordsCannotEndItsCommentOrBreakItsLine) {
  // A parenthesis would end the comment and leave the rest as G-code; a
  // line feed would start a line of it.
  testing_support::FakeIo io;
  io.files["jobs"] = "talven XX .5 )M3(\nvorax 0 \x1b[2J\ndrill(M3) .5\n";
  const Result result = run({"--format", "gcode", "--batch", "jobs"}, io);
  EXPECT_EQ(commands(result.out), std::vector<std::string>{}) << result.out;
  EXPECT_NE(result.out.find("(cutdata talven XX .5 ]M3[)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("(cutdata vorax 0 ?[2J)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("(no motion: no program named 'drill[M3]' [hudmel"),
            std::string::npos)
      << result.out;
}

TEST(GcodeBlock, LengthsInTheJobsUnitsTheBlockInInches) {
  const Result metric =
      run({"--format", "gcode", "--units", "mm", "--depth", "12", "ream", "AL", "12.7"});
  EXPECT_NE(metric.out.find("G20"), std::string::npos) << metric.out;
  EXPECT_NE(metric.out.find("G98 G85 Z-0.4724 R0.1\n"), std::string::npos) << metric.out;
  EXPECT_NE(metric.out.find("depth from --depth 12 mm"), std::string::npos) << metric.out;
  const Result retract = run({"--format", "gcode", "--units", "mm", "--depth", "12", "--retract",
                              "2.5", "ream", "AL", "12.7"});
  EXPECT_NE(retract.out.find(" R0.0984\n"), std::string::npos) << retract.out;
  // 13 mm is a depth; 13 in is not.
  const Result deep = run({"--format", "gcode", "--depth", "13", "ream", "AL", ".5"});
  EXPECT_EQ(deep.status, 2);
  EXPECT_NE(deep.err.find("at most 12 in (304.8 mm), not 13 in"), std::string::npos) << deep.err;
  testing_support::FakeIo io;
  io.environment_values["CUTDATA_UNITS"] = "mm";
  const Result from_environment = run({"--format", "gcode", "--depth", "13", "ream", "AL", "12.7"}, io);
  EXPECT_NE(from_environment.out.find("Z-0.5118"), std::string::npos) << from_environment.out;
}

TEST(GcodeBlock, TheSpeedTheMachineRunsAndWhatLimitedIt) {
  testing_support::FakeIo io;
  io.files["press.json"] =
      R"({"name": "Drill press", "max_rpm": 1500, "speeds": [80, 135, 220, 350, 580, 950, 1500]})";
  const Result stepped =
      run({"--format", "gcode", "--machine", "press.json", "ream", "FE", ".5", "COB"}, io);
  EXPECT_NE(stepped.out.find("(350.00 rpm on Drill press, limited by speed_step, 2.10 ipm;"),
            std::string::npos)
      << stepped.out;
  EXPECT_NE(stepped.out.find("\nS350.00 M3\nF2.10\n"), std::string::npos) << stepped.out;
  // 64 rpm, slower than its lowest step: flagged, so no motion.
  const Result slow =
      run({"--format", "gcode", "--machine", "press.json", "hudmel", "6", "DIA", "4", "TEETH",
           "100", "SFM", ".002", "IPT"},
          io);
  EXPECT_EQ(commands(slow.out), std::vector<std::string>{}) << slow.out;
}

TEST(GcodeBlock, DepthFromTheReportOverTheOption) {
  const Result given = run({"--format", "gcode", "--depth", ".9", "pimsot", "AL", ".5"});
  EXPECT_NE(given.out.find("G98 G81 Z-0.300 R0.1\nG80\n"), std::string::npos) << given.out;
  const Result none = run({"--format", "gcode", "talven", "AL", ".5"});
  EXPECT_EQ(commands(none.out), (std::vector<std::string>{"G17 G20 G90", "S2673.797 M3", "F3.33"}));
}

}  // namespace
