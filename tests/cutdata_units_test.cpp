// Millimetres around programs that read inches: each metric value becomes
// the program's own four-character word, the job runs on it exactly as the
// program would, and the record says what was read and what every figure
// is in millimetres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "golden_cases.hpp"
#include "programs.hpp"
#include "record_parsers.hpp"
#include "toolkit/build_settings.hpp"
#include "toolkit/command_line.hpp"
#include "running/units.hpp"

namespace {

using record_parsers::JsonValue;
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

JsonValue record_of(std::vector<std::string> words) {
  words.insert(words.begin(), {"--format", "json"});
  const Outcome outcome = run(words);
  std::string error;
  const auto record = record_parsers::parse_json(outcome.out, &error);
  if (!record) ADD_FAILURE() << error << ": " << outcome.out;
  return record.value_or(JsonValue{});
}

std::string text_of(const JsonValue& record, std::string_view path_first,
                    std::string_view path_second = {}) {
  const JsonValue* value = record.member(path_first);
  if (value && !path_second.empty()) value = value->member(path_second);
  return value ? value->text : "(absent)";
}

const JsonValue& first_typed(const JsonValue& record) {
  static const JsonValue none;
  const JsonValue* typed = record.member("metric")->member("typed");
  return typed && !typed->items.empty() ? typed->items[0] : none;
}

// The checks of the rule, one job each: the speed is the program's on the
// word, the feed is the report's feed times 25.4 to the stated digits, the
// word read is given and a word that is the value exactly gives no warning.
TEST(CutdataUnits, AMetricJobRunsOnTheProgramsOwnWord) {
  const JsonValue metric = record_of({"--units", "mm", "ream", "FE", "12.7", "COB"});
  const JsonValue inches = record_of({"ream", "FE", ".5", "COB"});
  EXPECT_EQ(text_of(metric, "report"), text_of(inches, "report"));
  EXPECT_EQ(text_of(metric, "rpm"), text_of(inches, "rpm"));
  EXPECT_EQ(text_of(metric, "ipm"), "2.75");
  // 2.75 x 25.4 = 69.85: a figure in hundredths of an inch per minute is
  // given in tenths of a millimetre, the half rounded up.
  EXPECT_EQ(text_of(*metric.member("metric"), "figures", "ipm"), "69.9");
  EXPECT_EQ(text_of(*metric.member("metric"), "figure_units", "ipm"), "mm/min");
  EXPECT_EQ(text_of(*metric.member("metric"), "figures", "rpm"), text_of(inches, "rpm"));
  EXPECT_EQ(text_of(*metric.member("metric"), "inch_units", "ipm"), "ipm");

  const JsonValue six = record_of({"--units", "mm", "talven", "AL", "6"});
  EXPECT_EQ(text_of(first_typed(six), "word"), ".236");
  EXPECT_EQ(text_of(first_typed(six), "word_means"), "5.994");
  EXPECT_EQ(text_of(first_typed(six), "typed"), "6");
  EXPECT_TRUE(six.member("warnings")->items.empty());
  EXPECT_EQ(text_of(six, "report"), text_of(record_of({"talven", "AL", ".236"}), "report"));
  const Outcome text = run({"--units", "mm", "talven", "AL", "6"});
  EXPECT_NE(text.out.find("diameter 6 mm read as .236 (5.994 mm)\r\n"), std::string::npos)
      << text.out;

  for (const char* program : {"talven", "pimsot", "vorax", "ream"}) {
    const JsonValue exact = record_of({"--units", "mm", program, "6.35"});
    EXPECT_EQ(text_of(first_typed(exact), "word"), ".25") << program;
    EXPECT_EQ(text_of(first_typed(exact), "word_means"), "6.35") << program;
    EXPECT_TRUE(exact.member("warnings")->items.empty()) << program;
  }
}

// A countersink's diameter is cut to: the word must give it within 0.01
// mm. --strict refuses the job with a value that fits, and that value is
// then taken.
TEST(CutdataUnits, StrictRefusesAWordOutsideItsToleranceWithOneThatFits) {
  const Outcome refused = run({"--strict", "--units", "mm", "vorax", "AL", "12.332"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  const std::string fits = " fits";
  const auto end = refused.err.find(fits);
  ASSERT_NE(end, std::string::npos) << refused.err;
  const auto start = refused.err.rfind(' ', end - 1) + 1;
  const std::string fitting = refused.err.substr(start, end - start);
  EXPECT_EQ(fitting, "12.329");  // .485 for .486: a word of its own
  const Outcome taken = run({"--strict", "--units", "mm", "vorax", "AL", fitting});
  EXPECT_EQ(taken.status, 0) << taken.err;

  const JsonValue flagged = record_of({"--units", "mm", "vorax", "AL", "12.332"});
  ASSERT_EQ(flagged.member("warnings")->items.size(), 1u);
  EXPECT_EQ(text_of(flagged.member("warnings")->items[0], "code"), "metric_rounding");
  EXPECT_EQ(text_of(first_typed(flagged), "fits"), "");
  EXPECT_FALSE(first_typed(flagged).member("fits")->boolean);
  EXPECT_EQ(text_of(first_typed(flagged), "tolerance"), "cut_to");
  EXPECT_EQ(text_of(first_typed(flagged), "fitting"), "12.329");
}

// A chip load is proportional: 2% of what was typed. .03 mm has no word
// near it (.001 in is 0.0254 mm), a diameter of 12 mm has (.472, 0.07% off).
TEST(CutdataUnits, EachKindOfValueHasItsTolerance) {
  const JsonValue chip = record_of(
      {"--units", "mm", "hudmel", "12", "DIA", "4", "TEETH", "100", "MMIN", ".03", "IPT"});
  const JsonValue* typed = chip.member("metric")->member("typed");
  ASSERT_NE(typed, nullptr);
  ASSERT_EQ(typed->items.size(), 3u);
  EXPECT_TRUE(typed->items[0].member("fits")->boolean);   // the diameter
  EXPECT_TRUE(typed->items[1].member("fits")->boolean);   // 100 m/min: 328 SFM
  EXPECT_FALSE(typed->items[2].member("fits")->boolean);  // the chip load
  EXPECT_EQ(text_of(typed->items[2], "word"), ".001");
  EXPECT_EQ(text_of(typed->items[2], "tolerance"), "proportional");
  const Outcome refused = run({"--strict", "--units", "mm", "hudmel", "12", "DIA", "4", "TEETH",
                               "100", "MMIN", ".03", "IPT"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("more than 2% off"), std::string::npos) << refused.err;
}

// Which words are lengths and speeds comes from the program's description
// and the way the job was read: couplets in any order, a countersink with
// and without its material, the flutes and angles left as they are.
TEST(CutdataUnits, OnlyLengthsAndSurfaceSpeedsAreConverted) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> program_words;
  };
  const std::vector<Case> cases{
      {{"hudmel", "4", "TEETH", "100", "SFM", "12.7", "DIA", ".0508", "IPT"},
       {"4", "TEETH", "328", "SFM", ".5", "DIA", ".002", "IPT"}},
      {{"hudmel", "12.7", "4", "TEETH", "30.48", "SFM", ".0508", "IPT"},
       {".5", "4", "TEETH", "100", "SFM", ".002", "IPT"}},
      {{"vorax", "12.7", "90", ".508"}, {".5", "90", ".02"}},
      {{"vorax", "FE", "25.4", "82"}, {"FE", "1", "82"}},
      {{"talven", "AL", "12.7", "4", "CRB"}, {"AL", ".5", "4", "CRB"}},
      {{"pimsot", "CU", "3.175"}, {"CU", ".125"}},
      {{"ream", "50.8"}, {"2"}},
      // The most decimals four characters hold, down to a whole number.
      {{"ream", "0.0254"}, {".001"}},
      {{"ream", "2539.9"}, {"100"}},
      {{"ream", "25400"}, {"1000"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"--units", "mm"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const JsonValue record = record_of(words);
    const JsonValue* program_words = record.member("metric")->member("program_words");
    ASSERT_NE(program_words, nullptr) << c.words[0];
    std::vector<std::string> got;
    for (const JsonValue& word : program_words->items) got.push_back(word.text);
    EXPECT_EQ(got, c.program_words) << c.words[0] << " " << c.words[1];
  }
}

// A word that is no metric value is not guessed at: the job is not run.
TEST(CutdataUnits, AWordThatIsNoMetricValueIsNotRun) {
  for (const char* word : {"3/8", "12,7", "12.7mm", "1.23456", "100000"}) {
    const Outcome text = run({"--units", "mm", "talven", "AL", word});
    EXPECT_EQ(text.status, 2) << word;
    EXPECT_EQ(text.out, "") << word;
    EXPECT_NE(text.err.find(word), std::string::npos) << text.err;
    const JsonValue record = record_of({"--units", "mm", "talven", "AL", word});
    EXPECT_EQ(text_of(record, "status"), "2") << word;
    EXPECT_EQ(text_of(record.member("warnings")->items[0], "code"), "not_a_metric_value");
  }
}

// --units and CUTDATA_UNITS: in or mm in any case, the option over the
// environment; anything else is a usage error. Inches change nothing.
TEST(CutdataUnits, TheUnitsAreChosenByOneRule) {
  const Outcome plain = run({"--format", "json", "vorax", "AL", ".5"});
  EXPECT_EQ(run({"--units", "in", "--format", "json", "vorax", "AL", ".5"}).out, plain.out);
  EXPECT_EQ(run({"--units=IN", "--format", "json", "vorax", "AL", ".5"}).out, plain.out);
  EXPECT_EQ(run({"vorax", "AL", ".5"}).out, run({"--units", "in", "vorax", "AL", ".5"}).out);
  const Outcome mm = run({"--units=MM", "vorax", "AL", "12.7"});
  EXPECT_EQ(mm.status, 0);
  FakeIo from_environment;
  from_environment.environment_values["CUTDATA_UNITS"] = "mm";
  EXPECT_EQ(run({"vorax", "AL", "12.7"}, from_environment).out, mm.out);
  EXPECT_EQ(run({"--units", "in", "vorax", "AL", ".5"}, from_environment).out,
            run({"vorax", "AL", ".5"}).out);
  for (const char* bad : {"cm", "", "inch", "mm "}) {
    const Outcome refused = run({"--units", bad, "vorax", "AL", ".5"});
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_NE(refused.err.find("--units takes in or mm"), std::string::npos) << refused.err;
    FakeIo io;
    io.environment_values["CUTDATA_UNITS"] = bad;
    EXPECT_EQ(run({"vorax", "AL", ".5"}, io).status, 2) << bad;
  }
  EXPECT_EQ(run({"--units"}).status, 2);
}

// A CSV of millimetre jobs has the metric columns on every row, refused
// ones too.
TEST(CutdataUnits, CsvRowsCarryTheMetricColumns) {
  FakeIo io;
  io.files["jobs"] = "ream FE 12.7 COB\ntalven AL 3/8\nvorax 6.35 82\n";
  const Outcome outcome = run({"--units", "mm", "--format", "csv", "--batch", "jobs"}, io);
  const auto rows = record_parsers::parse_csv(outcome.out);
  ASSERT_TRUE(rows) << outcome.out;
  ASSERT_EQ(rows->size(), 4u);
  const auto& header = (*rows)[0];
  for (const auto& row : *rows) EXPECT_EQ(row.size(), header.size());
  const auto column = [&](std::string_view name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  ASSERT_LT(column("metric_ipm"), header.size());
  EXPECT_EQ((*rows)[1][column("metric_ipm")], "69.9");
  EXPECT_EQ((*rows)[1][column("program_words")], "FE .5 COB");
  EXPECT_EQ((*rows)[2][column("metric_ipm")], "");
  EXPECT_EQ((*rows)[3][column("typed_metric")], "diameter=6.35 mm>.25");
}

// Each figure converted from the report's digits: one decimal fewer for a
// length (25.4 lies between 10 and 100), one more for a surface speed, the
// half rounded away from zero; speeds, angles and counts as they are.
TEST(CutdataUnits, FiguresAreConvertedFromTheReportsDigits) {
  struct Case {
    const char* digits;
    const char* unit;
    const char* metric;
    const char* metric_unit;
  };
  const Case cases[] = {
      {"2.75", "ipm", "69.9", "mm/min"},     {"0.500", "in", "12.70", "mm"},
      {"-0.144", "in", "-3.66", "mm"},      {"0.0060", "IPR", "0.152", "mm/rev"},
      {"0.0020", "IPT", "0.051", "mm/tooth"}, {"60.00", "SFM", "18.288", "m/min"},
      {"350", "SFM", "106.7", "m/min"},     {"458.37", "rpm", "458.37", "rpm"},
      {"82.0", "degrees", "82.0", "degrees"}, {"0.000", "in", "0.00", "mm"},
      {"-0.001", "in", "-0.03", "mm"},      {"1234.56", "ipm", "31357.8", "mm/min"},
      // The most digits a figure may have, a point first or last, no sign
      // for a zero; anything else is no plain value and given as it is.
      {"99999.99", "ipm", "2539999.7", "mm/min"}, {"9999.9999", "SFM", "3047.99997", "m/min"},
      {"12.3456", "ipm", "313.578", "mm/min"}, {"0.0001", "in", "0.003", "mm"},
      {"5.", "ipm", "130", "mm/min"},          {".5", "in", "13", "mm"},
      {"-0.000", "in", "0.00", "mm"},          {"100000", "in", "100000", "mm"},
      {"0.00001", "in", "0.00001", "mm"},      {"1..5", "in", "1..5", "mm"},
      {"-", "in", "-", "mm"},                  {"", "in", "", "mm"},
      {"000000000000000000001.5", "in", "38", "mm"},
      {"123456789012345678901", "in", "123456789012345678901", "mm"},
  };
  for (const Case& c : cases) {
    const cutdata::MetricFigure figure = cutdata::metric_figure(c.digits, c.unit);
    EXPECT_EQ(figure.text.view(), c.metric) << c.digits << " " << c.unit;
    EXPECT_EQ(figure.unit, c.metric_unit) << c.digits << " " << c.unit;
  }
}

// A profile in mm states its feed limit in mm/min: held in ipm rounded
// down, so the feed never passes it; a field of the other units is refused.
TEST(CutdataUnits, AMachineInMillimetresHasItsLimitConvertedDown) {
  FakeIo io;
  io.files["metric.json"] =
      R"({"name": "Metric mill", "units": "mm", "max_rpm": 6000, "max_feed_mm_per_min": 1000})";
  const std::vector<std::string> job{"hudmel", "12.7", "DIA", "4", "TEETH", "100", "SFM", ".254", "IPT"};
  std::vector<std::string> words{"--machine", "metric.json", "--units", "mm", "--format", "json"};
  words.insert(words.end(), job.begin(), job.end());
  const Outcome outcome = run(words, io);
  const auto record = record_parsers::parse_json(outcome.out);
  ASSERT_TRUE(record) << outcome.out << outcome.err;
  EXPECT_EQ(record->member("ipm")->text, "39.37");  // 1000 / 25.4 = 39.370...
  EXPECT_EQ(text_of(*record->member("metric"), "figures", "ipm"), "1000.0");
  words.erase(words.begin() + 4, words.begin() + 6);
  EXPECT_NE(run(words, io).out.find("held to its 1000 mm/min = 39.37 ipm limit"), std::string::npos);

  const std::pair<const char*, const char*> refused[] = {
      {R"({"name": "M", "units": "mm", "max_rpm": 6000, "max_feed_ipm": 40})", "max_feed_ipm: "},
      {R"({"name": "M", "max_rpm": 6000, "max_feed_mm_per_min": 1000})", "max_feed_mm_per_min: "},
      {R"({"name": "M", "units": "cm", "max_rpm": 6000})", "units: "},
      {R"({"name": "M", "units": "mm", "max_rpm": 6000, "max_feed_mm_per_min": 0.2})",
       "max_feed_mm_per_min: "},
  };
  for (const auto& [profile, field] : refused) {
    FakeIo bad;
    bad.files["bad.json"] = profile;
    const Outcome outcome = run({"--machine", "bad.json", "ream", ".5"}, bad);
    EXPECT_EQ(outcome.status, 2) << profile;
    EXPECT_NE(outcome.err.find(field), std::string::npos) << outcome.err;
  }
}

// Every golden job with its lengths and speeds given in millimetres and
// metres per minute (the value of the word the program reads, converted)
// gives the program's report byte for byte.
TEST(CutdataUnits, EveryGoldenJobInMillimetresGivesTheSameReport) {
  int converted_jobs = 0;
  for (const auto& program : testing_support::programs) {
    const auto cases =
        golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + program.name + ".txt");
    for (const auto& golden_case : cases) {
      if (!golden::runs_with_ceiling(golden_case, toolkit::spindle_speed_limit)) continue;
      std::vector<std::string> words{"--units", "mm"};
      words.insert(words.end(), golden_case.words.begin(), golden_case.words.end());
      // Which words the job reads as lengths and speeds.
      const JsonValue first = record_of(words);
      const JsonValue* typed = first.member("metric")->member("typed");
      if (!typed || typed->items.empty()) continue;  // not run, or no length in it
      std::vector<int> done;  // a word may be read twice (hudmel's NONE)
      for (const JsonValue& value : typed->items) {
        const int at = std::stoi(value.member("at")->text);
        if (std::find(done.begin(), done.end(), at) != done.end()) continue;
        done.push_back(at);
        std::string& word = words[static_cast<std::size_t>(at) + 2];
        const long thousandths =
            toolkit::decoded_thousandths(toolkit::ArgumentField<4>(word));
        // Lengths: 0.0254 mm a thousandth; speeds: 0.0003048 m/min, to 4 decimals.
        const bool speed = value.member("unit")->text == "m/min";
        const long long ten_thousandths =
            speed ? (thousandths * 3048LL + 500) / 1000 : thousandths * 254LL;
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%04lld", ten_thousandths / 10000,
                      ten_thousandths % 10000);
        word = text;
      }
      const JsonValue record = record_of(words);
      EXPECT_EQ(text_of(record, "report"),
                golden::expected_report(golden_case, toolkit::closing_notice_text))
          << golden_case.where;
      EXPECT_EQ(text_of(record, "status"), std::to_string(golden_case.status))
          << golden_case.where;
      ++converted_jobs;
    }
  }
  EXPECT_GT(converted_jobs, 100);
}

}  // namespace
