// cutdata --format gcode: which values its options take, that a job whose
// record is not usable gets comments only, and that nothing typed can end
// a comment early. What the blocks do on a controller is checked by
// gcode_interpreter_test.py, through LinuxCNC's own interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "running/hole_making.hpp"
#include "running/jobs.hpp"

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
      {"--clearance", "2", true},      {"--clearance", "0", false},
      {"--spin-up", "2", true},        {"--spin-up", "61", false},
      {"--program-units", "mm", true}, {"--program-units", "cm", false},
      {"--retract-to", "r", true},     {"--retract-to", "start", true},
      {"--retract-to", "top", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.value);
    const Result result = run({"--format", "gcode", c.option, c.value, "ream", "AL", "2"});
    EXPECT_EQ(result.status, c.taken ? 0 : 2);
    EXPECT_EQ(result.out.empty(), !c.taken);
    if (!c.taken) {
      EXPECT_NE(result.err.find(c.option), std::string::npos) << result.err;
    }
  }
}

TEST(GcodeOptions, NeedTheGcodeFormatButTheDepth) {
  const Result retract = run({"--format", "json", "--retract", ".2", "ream", "AL", ".5"});
  EXPECT_EQ(retract.status, 2);
  EXPECT_EQ(retract.out, "");
  EXPECT_NE(retract.err.find("--retract is for --format gcode"), std::string::npos) << retract.err;
  // The depth is the hole's, held to the tool in every format.
  EXPECT_EQ(run({"--format", "json", "--depth", ".5", "ream", "AL", ".5"}).status, 0);
}

TEST(GcodeOptions, ThatDoNotGoTogetherAreRefused) {
  const std::vector<std::vector<std::string>> refused = {
      {"--host-modes", "G91 G95"},                        // LinuxCNC restores the host's own
      {"--dialect", "grbl", "--program", "--host-modes", "G91"},  // a program sets its own
      {"--dialect", "grbl", "--host-modes", "G91 G90"},   // two of one group
      {"--dialect", "grbl", "--host-modes", "G21"},       // the units are --program-units
      {"--dialect", "grbl", "--host-modes", "G2"},
      {"--dialect", "grbl", "--clearance", ".05"},        // below the R plane
      {"--program=yes"},
  };
  for (std::vector<std::string> words : refused) {
    SCOPED_TRACE(words.back());
    words.insert(words.begin(), {"--format", "gcode"});
    words.insert(words.end(), {"ream", "AL", ".5"});
    const Result result = run(words);
    EXPECT_EQ(result.status, 2) << result.out;
    EXPECT_EQ(result.out, "");
  }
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

TEST(GcodeBlock, InTheProgramsUnitsFromTheRecordsOwnFigures) {
  // The jobs' units by default: a metric job gets a G21 block, its feed
  // the record's metric digits, its lengths as typed.
  const Result metric =
      run({"--format", "gcode", "--units", "mm", "--depth", "12", "ream", "AL", "12.7"});
  EXPECT_NE(metric.out.find("G17 G21 G90 G94\nF186.2\nG98 G85 Z-12.0 R2.54\n"),
            std::string::npos)
      << metric.out;
  for (const std::string& line : commands(metric.out)) EXPECT_EQ(line.find("G20"), std::string::npos);
  EXPECT_NE(metric.out.find("depth from --depth 12 mm"), std::string::npos) << metric.out;
  // Typed in mm for an inch program, and the other way.
  const Result inch = run({"--format", "gcode", "--units", "mm", "--program-units", "in",
                           "--depth", "12", "--retract", "2.5", "ream", "AL", "12.7"});
  EXPECT_NE(inch.out.find("F7.33\nG98 G85 Z-0.4724 R0.0984\n"), std::string::npos) << inch.out;
  const Result typed_inches = run({"--format", "gcode", "--program-units", "mm", "--depth", ".75",
                                   "vorax", ".5"});
  EXPECT_NE(typed_inches.out.find("G98 G82 Z-11.00 R2.54 P0.5\n"), std::string::npos)
      << typed_inches.out;
  // 13 mm is a depth; 13 in is not.
  const Result deep = run({"--format", "gcode", "--depth", "13", "ream", "AL", ".5"});
  EXPECT_EQ(deep.status, 2);
  EXPECT_NE(deep.err.find("at most 12 in (304.8 mm), not 13 in"), std::string::npos) << deep.err;
  testing_support::FakeIo io;
  io.environment_values["CUTDATA_UNITS"] = "mm";
  const Result from_environment = run({"--format", "gcode", "--depth", "13", "ream", "AL", "12.7"}, io);
  EXPECT_NE(from_environment.out.find("Z-13.0 R2.54"), std::string::npos) << from_environment.out;
}

TEST(GcodeBlock, EveryLengthAndFeedWithAPointAndADigitBeforeIt) {
  const Result grbl = run({"--format", "gcode", "--dialect", "grbl", "--depth", "1", "--retract",
                           ".25", "--clearance", "2", "--dwell", "1", "talven", "AL", ".5"});
  for (const std::string& line : commands(grbl.out)) {
    SCOPED_TRACE(line);
    std::size_t at = 0;
    while ((at = line.find_first_of("XYZRFP", at)) != std::string::npos) {
      const std::size_t end = line.find(' ', at);
      const std::string number = line.substr(at + 1, end - at - 1);
      EXPECT_NE(number.find('.'), std::string::npos);
      EXPECT_NE(number.find_first_of("0123456789"), number.find('.'));  // a digit before it
      at = end;
    }
  }
  EXPECT_NE(grbl.out.find("G0 Z2.0\nG0 Z0.25\nG1 Z-1.0\nG4 P1.0\nG0 Z0.25\nG0 Z2.0\n"),
            std::string::npos)
      << grbl.out;
}

TEST(GcodeBlock, GrblEndsInTheHostsModesWhereItStarted) {
  const Result back = run({"--format", "gcode", "--dialect", "grbl", "--program-units", "mm",
                           "--host-modes", "g91 G95 G1", "--spin-up", "2", "--depth", ".6", "ream",
                           "AL", ".5"});
  EXPECT_NE(back.out.find("G17 G21 G90 G94\nS1222.31 M3\nG4 P2.0\nF186.2\nG0 Z12.7\nG0 Z2.54\n"
                          "G1 Z-15.24\nG1 Z2.54\nG0 Z12.7\nG17 G21 G91 G1\nG95\n"),
            std::string::npos)
      << back.out;
  const Result at_r = run({"--format", "gcode", "--dialect", "grbl", "--retract-to", "r",
                           "--depth", ".5", "ream", "AL", ".5"});
  EXPECT_NE(at_r.out.find("G1 Z0.1\nG17 G20 G90\n"), std::string::npos) << at_r.out;
}

TEST(GcodeBlock, DepthsTheToolCannotReachAreFlaggedInEveryFormat) {
  struct Case {
    std::vector<std::string> job;  // options, then the program's words
    bool usable;
  };
  const std::vector<Case> cases = {
      {{"--depth", ".75", "ream", "AL", ".5"}, true},
      {{"--depth", "4", "ream", "AL", ".5"}, true},    // 8 diameters: a reamer's reach
      {{"--depth", "12", "ream", "AL", ".5"}, false},  // 12 mm typed on an inch job
      {{"--depth", "10", "talven", "AL", ".25"}, false},
      {{"--depth", "6", "talven", "AL", ".25"}, false},
      {{"--depth", ".75", "talven", "AL", ".25"}, true},
      {{"--units", "mm", "--depth", "19", "ream", "AL", "12.7"}, true},
      {{"--units", "mm", "--depth", "300", "ream", "AL", "12.7"}, false},
      {{"--depth", "12", "pimsot", "AL", ".5"}, true},  // its depth is the report's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job[1] + " " + c.job[2]);
    for (const std::string format : {"json", "text", "gcode"}) {
      std::vector<std::string> words{"--format", format};
      words.insert(words.end(), c.job.begin(), c.job.end());
      const Result result = run(words);
      EXPECT_EQ(result.status, c.usable ? 0 : 1) << format << "\n" << result.out;
      if (format == "json") {
        EXPECT_EQ(result.out.find("\"depth_beyond_reach\"") == std::string::npos, c.usable);
      }
      if (format == "gcode") {
        EXPECT_EQ(!commands(result.out).empty(), c.usable) << result.out;
      }
    }
    std::vector<std::string> strict{"--strict", "--format", "json"};
    strict.insert(strict.end(), c.job.begin(), c.job.end());
    EXPECT_EQ(run(strict).status, c.usable ? 0 : 2);
  }
  const Result mixed = run({"--format", "json", "--depth", "12", "ream", "AL", ".5"});
  EXPECT_NE(mixed.out.find("12 mm meant? That is 0.4724 in"), std::string::npos) << mixed.out;
}

TEST(GcodeProgram, StartsSafeStopsForEachToolAndEnds) {
  testing_support::FakeIo io;
  io.files["jobs"] = "pimsot AL .5\ntalven XX .5\nream AL .5\n";
  const Result result =
      run({"--format", "gcode", "--program", "--depth", ".5", "--batch", "jobs"}, io);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out.rfind("G17 G20 G40 G80 G90 G94\nG0 Z0.5\n", 200) != std::string::npos,
            true)
      << result.out;
  // One stop, before the reamer: the unknown material's job has no motion.
  EXPECT_EQ(result.out.find("M0\n"), result.out.rfind("M0\n"));
  EXPECT_NE(result.out.find("M5\nG0 Z0.5\n(tool change: next ream AL .5)\nM0\n(cutdata ream"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(result.out.substr(result.out.size() - 16), "\n\nM5\nG0 Z0.5\nM2\n");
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
  EXPECT_NE(stepped.out.find("\nS350.00 M3\n"), std::string::npos) << stepped.out;
  EXPECT_NE(stepped.out.find("\nF2.10\n"), std::string::npos) << stepped.out;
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
  // Speed and feed only, the feed left set in the host's units.
  const Result none = run({"--format", "gcode", "talven", "AL", ".5"});
  const std::vector<std::string> lines = commands(none.out);
  ASSERT_FALSE(lines.empty()) << none.out;
  EXPECT_EQ(lines.front(), "S2673.797 M3");
  EXPECT_EQ(lines.back(),
            "F[#<_units_per_minute> * [[1 - #<_metric>] * 3.33 + #<_metric> * 84.6] + [1 - "
            "#<_units_per_minute>] * #<_cutdata_feed>]");
  EXPECT_EQ(none.out.find("G8"), std::string::npos) << none.out;
}

}  // namespace

namespace {

// Each program of the build says what its tool does in a hole: a program
// left out of the table would get speed and feed only, silently.
TEST(CutdataGcode, EveryProgramHasItsHoleMaking) {
  for (const cutdata::RegisteredProgram& program : cutdata::registered_programs()) {
    EXPECT_TRUE(cutdata::hole_making(*program.description))
        << program.description->name << " has no row in cutdata/src/running/hole_making.cpp";
  }
}

}  // namespace
