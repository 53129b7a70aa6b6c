// A grbl controller's $$ dump as a machine profile: its spindle range from
// $30 and $31, its Z axis's rate ($112, mm/min) the feed limit a hole is
// held to, every other setting read as one and left; and each line that is
// no setting, a setting given twice or missing, or a value the profile
// refuses, refused naming its line.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "running/grbl_settings.hpp"

namespace {

// Part of a real $$ of grbl 1.1 (the Z rate lowered), and the older
// firmware's way with a description after each value.
constexpr const char* grbl_1_1 =
    "$0=10\r\n$1=25\r\n$2=0\r\n$3=0\r\n$13=0\r\n$22=1\r\n$30=10000\r\n$31=1000\r\n$32=0\r\n"
    "$100=250.000\r\n$101=250.000\r\n$102=250.000\r\n$110=5000.000\r\n$111=5000.000\r\n"
    "$112=500.000\r\n$120=10.000\r\n$130=200.000\r\nok\r\n";
constexpr const char* grbl_0_9 =
    "$0=10 (step pulse, usec)\n$30=10000. (rpm max)\n$31=0 (rpm min)\n"
    "$110=500.000 (x max rate, mm/min)\n$111=500.000 (y max rate, mm/min)\n"
    "$112=254 (z max rate, mm/min)\n\n";

TEST(GrblSettings, ADumpIsAProfileInMillimetresWithZsRateAsItsFeedLimit) {
  struct Case {
    const char* dump;
    std::string max_rpm, min_rpm;  // min_rpm empty: no floor
    std::string feed_mm_per_min, feed_ipm;
  };
  const std::vector<Case> cases{
      // 500 mm/min is 19.685 ipm: held below the machine's rate, never above.
      {grbl_1_1, "10000", "1000", "500", "19.68"},
      // $31=0 is grbl's spindle without a floor.
      {grbl_0_9, "10000", "", "254", "10"},
      {"\xEF\xBB\xBF$30=24000.5\n$112=1000\n", "24000.5", "", "1000", "39.37"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dump);
    const auto read = cutdata::read_grbl_settings(c.dump);
    ASSERT_TRUE(std::holds_alternative<cutdata::MachineProfile>(read))
        << std::get<cutdata::ProfileRefusal>(read).message();
    const auto& profile = std::get<cutdata::MachineProfile>(read);
    EXPECT_EQ(profile.name, cutdata::grbl_profile_name);
    EXPECT_TRUE(profile.millimetres);
    EXPECT_EQ(profile.max_rpm.text, c.max_rpm);
    EXPECT_EQ(profile.min_rpm ? profile.min_rpm->text : "", c.min_rpm);
    EXPECT_EQ(profile.max_feed_mm_per_min, c.feed_mm_per_min);
    ASSERT_TRUE(profile.max_feed_ipm);
    EXPECT_EQ(profile.max_feed_ipm->text, c.feed_ipm);
    EXPECT_TRUE(profile.speeds.empty());
  }
}

TEST(GrblSettings, ABadDumpIsRefusedNamingItsLine) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"$30=10000\n$31=1000\n$112=abc\n",
       "line 3: '$112=abc' is not a grbl setting as $$ prints it ($112=500.000)"},
      {"$30=10000\nGrbl 1.1h ['$' for help]\n$112=500\n",
       "line 2: 'Grbl 1.1h ['$' for help]' is not a grbl setting"},
      {"$30=10000\n$112=500 (z max rate\n", "line 2: '$112=500 (z max rate' is not"},
      {"$30=10000\n$112=-500\n", "line 2: '$112=-500' is not"},
      {"$30=10000\n$x=1\n$112=500\n", "line 2: '$x=1' is not"},
      {"$30=10000\n$112=500\n$30=5000\n", "line 3: $30 given again (first on line 1)"},
      {"$31=100\n$112=500\n", "no $30 (the spindle's fastest speed): give the whole of $$"},
      {"$30=10000\n$110=500\n", "no $112 (the Z axis's fastest rate, mm/min)"},
      {"$30=10000\n$31=20000\n$112=500\n", "line 2: $31=20000: 20000 is above max_rpm 10000"},
      {"$30=0\n$112=500\n", "line 1: $30=0: 0 is not a speed from 1 to 100000 rpm"},
      {"$30=10000\n$112=0.1\n", "line 2: $112=0.1: 0.1 is not a feed above 0.254"},
  };
  for (const auto& [dump, said] : cases) {
    const auto read = cutdata::read_grbl_settings(dump);
    ASSERT_TRUE(std::holds_alternative<cutdata::ProfileRefusal>(read)) << dump;
    const std::string message = std::get<cutdata::ProfileRefusal>(read).message();
    EXPECT_EQ(message.substr(0, said.size()), said) << dump;
  }
}

struct RunResult {
  int status;
  std::string out, err;
};

RunResult cutdata_run(std::vector<std::string> words, const char* dump) {
  testing_support::FakeIo io;
  io.files["grbl.txt"] = dump;
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err};
}

// Through the option: a feed above Z's rate is held to it, and a dump that
// is refused stops the run naming the file and the line.
TEST(GrblSettings, TheMachineOfMachineGrblHoldsAHolesFeedToZsRate) {
  const RunResult held = cutdata_run({"--machine-grbl", "grbl.txt", "--units", "in", "--format", "json",
                                "hudmel", "1", "DIA", "4", "TEETH", "300", "SFM", ".005", "IPT"},
                               grbl_1_1);
  EXPECT_EQ(held.status, 0) << held.err;
  EXPECT_NE(held.out.find("\"ipm\":19.68,"), std::string::npos) << held.out;
  EXPECT_NE(held.out.find("\"max_rpm\":10000,\"machine\":\"grbl settings\""), std::string::npos);
  EXPECT_NE(held.out.find("\"limited_by\":[\"feed_limit\"]"), std::string::npos) << held.out;
  const RunResult refused = cutdata_run({"--machine-grbl", "grbl.txt", "ream", "AL", ".5"},
                                  "$30=10000\n$112=fast\n");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "cutdata: grbl settings grbl.txt: line 2: '$112=fast' is not a grbl "
                         "setting as $$ prints it ($112=500.000)\n");
  const RunResult both = cutdata_run({"--machine", "m.json", "--machine-grbl", "grbl.txt", "ream", "AL",
                                ".5"},
                               grbl_1_1);
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("give one"), std::string::npos);
}

}  // namespace
