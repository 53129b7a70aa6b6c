#include "cutdata/cutdata.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fake_io.hpp"
#include "golden_cases.hpp"
#include "hudmel/hudmel.hpp"
#include "numbers/decimal_reading.hpp"
#include "numbers/fixed_decimals.hpp"
#include "writing/escaping.hpp"
#include "writing/formats.hpp"
#include "running/jobs.hpp"
#include "programs.hpp"
#include "running/records.hpp"
#include "toolkit/build_settings.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/fixed_point.hpp"
#include "toolkit/materials.hpp"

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

// The keys of a JSON object's own members, in order (not those of the
// objects and arrays inside it).
std::vector<std::string> top_level_keys(std::string_view json) {
  std::vector<std::string> keys;
  int depth = 0;
  bool expecting_key = false;
  for (std::size_t at = 0; at < json.size(); ++at) {
    const char c = json[at];
    if (c == '"') {
      const std::size_t start = at + 1;
      for (++at; json[at] != '"'; ++at) {
        if (json[at] == '\\') ++at;
      }
      if (depth == 1 && expecting_key) keys.emplace_back(json.substr(start, at - start));
      expecting_key = false;
    } else if (c == '{' || c == '[') {
      ++depth;
      expecting_key = depth == 1;
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 1) {
      expecting_key = true;
    }
  }
  return keys;
}

const toolkit::ProgramDescription& description_of(std::string_view name) {
  for (const auto& program : testing_support::programs) {
    if (program.name == name) return *program.description;
  }
  throw std::runtime_error("no program " + std::string(name));
}

toolkit::NumberField layout_of(std::string_view program, std::string_view figure) {
  for (const auto& described : description_of(program).figures) {
    if (described.name == figure) return described.layout;
  }
  throw std::runtime_error(std::string(program) + " describes no " + std::string(figure));
}

// The report's own figure after a label (in either case, as the programs
// differ): its digits, with a 0 before a bare point, as JSON writes them;
// "null" for asterisks.
std::string figure_after(const std::string& report, const std::string& label, int width) {
  auto at = report.find(label);
  if (at == std::string::npos) {
    std::string upper = label;
    for (char& c : upper) c = toolkit::upper_case(c);
    at = report.find(upper);
  }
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
  for (const auto& program : testing_support::programs) {
    auto file = golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + program.name + ".txt");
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
    // The exit status is the record's verdict: 0 only for usable figures,
    // never lower than the program's own status.
    std::vector<std::string> as_json = golden_case.words;
    as_json.insert(as_json.begin(), {"--format", "json"});
    const Outcome record = run(as_json);
    const bool usable = json_field(record.out, "usable") == "true";
    EXPECT_EQ(json_field(record.out, "status"), std::to_string(golden_case.status))
        << golden_case.where;
    if (golden_case.status != 0) {
      EXPECT_FALSE(usable) << golden_case.where;
    }
    EXPECT_EQ(result.status, usable ? 0 : std::max(golden_case.status, 1)) << golden_case.where;
    EXPECT_EQ(record.status, result.status) << golden_case.where;
  }
}

// Every report with a speed line: the JSON speed and feed are the report's
// own digits, in the layout the program describes, and the report inside
// the JSON is the program's.
TEST(Cutdata, JsonFiguresAreTheReportsFigures) {
  std::set<std::string> programs_checked;
  for (const auto& golden_case : all_golden_cases()) {
    if (!golden::runs_with_ceiling(golden_case, toolkit::spindle_speed_limit)) continue;
    std::vector<std::string> words{"--format", "json"};
    words.insert(words.end(), golden_case.words.begin(), golden_case.words.end());
    const Outcome result = run(words);
    ASSERT_EQ(result.out.back(), '\n');
    ASSERT_EQ(result.out.find('\n'), result.out.size() - 1) << "one line per job";
    EXPECT_EQ(json_field(result.out, "status"), std::to_string(golden_case.status));
    const std::string report = golden::expected_report(golden_case, toolkit::closing_notice_text);
    const std::string& program = golden_case.words[0];
    const toolkit::NumberField rpm = layout_of(program, "rpm");
    const toolkit::NumberField ipm = layout_of(program, "ipm");
    if (golden_case.status == 2 || figure_after(report, "rpm=", rpm.width) == "(absent)") {
      EXPECT_EQ(json_field(result.out, "rpm"), "null") << golden_case.where;
      continue;
    }
    EXPECT_EQ(json_field(result.out, "rpm"), figure_after(report, "rpm=", rpm.width))
        << golden_case.where;
    EXPECT_EQ(json_field(result.out, "ipm"), figure_after(report, "ipm=", ipm.width))
        << golden_case.where;
    programs_checked.insert(program);
  }
  for (const auto& program : testing_support::programs) {
    EXPECT_TRUE(programs_checked.count(program.name))
        << program.name << " has no golden case with a speed line";
  }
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

// A fixed warning is copied into a record unescaped only when every byte
// of it would have come out of the escaper as it is.
TEST(Cutdata, AFixedWarningIsCopiedUnescapedOnlyWhenJsonAsItStands) {
  struct Case {
    std::string_view text;
    bool plain;
  };
  const Case cases[] = {
      {"the diameter reads as 0", true}, {"", true},          {" ~", true},
      {"a \"quoted\" word", false},      {"a\\b", false},     {"tab\there", false},
      {"line\r\n", false},              {"del\x7f", false},    {"\xe9t\xe9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cutdata::plain_json_text(c.text), c.plain) << c.text;
    EXPECT_EQ(cutdata::fixed_warning("code", c.text).plain_json, c.plain) << c.text;
  }
  EXPECT_FALSE(cutdata::fixed_warning("a\"code", "plain").plain_json);
}

// A fixed warning's JSON object, made while compiling, is what a record
// writes of the same code and text piece by piece: alone, after another
// warning and before one, for the shared warnings, long and short.
TEST(Cutdata, AFixedWarningsJsonObjectIsWhatItsPiecesWrite) {
  using cutdata::Warning;
  constexpr Warning made_while_compiling[] = {
      cutdata::warnings::no_arguments,     cutdata::warnings::zero_diameter,
      cutdata::warnings::figure_not_shown, cutdata::warnings::no_machine_speed,
      cutdata::warnings::below_floor,      cutdata::fixed_warning<"c", "">(),
  };
  const auto record = [](std::initializer_list<Warning> warnings) {
    cutdata::JobOutcome outcome;
    outcome.program = &cutdata::registered_programs()[0].description[0];
    for (const Warning& warning : warnings) outcome.add_warning(warning);
    cutdata::RecordBuffer out;
    cutdata::append_json(out, outcome, {});
    return std::string(out.view());
  };
  const Warning other{"other", "another warning"};
  for (const Warning& fixed : made_while_compiling) {
    ASSERT_FALSE(fixed.json_object.empty()) << fixed.code;
    const Warning pieces{fixed.code, fixed.text};  // made at run time: escaped piece by piece
    EXPECT_EQ(record({fixed}), record({pieces})) << fixed.code;
    EXPECT_EQ(record({other, fixed, other}), record({other, pieces, other})) << fixed.code;
  }
  EXPECT_TRUE((cutdata::fixed_warning<"code", "a \"quoted\" word">().json_object.empty()));
}

// A machine's figures are rendered in the programs' layouts by a path of
// their own: the digits must be the report's field (render_fixed) without
// its blanks and with a 0 before a bare point, or none where the field
// shows asterisks, for values across every branch: zero and minus zero,
// rounding at the last decimal, the field's edge, eight digits, huge and
// tiny values, infinities and NaN, and a spread of bit patterns.
TEST(Cutdata, MachineFigureDigitsAreTheReportsField) {
  const auto expected = [](toolkit::NumberField field, float value) {
    char shown[toolkit::max_field_width];
    toolkit::render_fixed(value, field.width, field.decimals, shown);
    std::string_view text(shown, static_cast<std::size_t>(field.width));
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (text.empty() || text[0] == '*') return std::string("not shown");
    std::string digits;
    if (text[0] == '-') {
      digits = "-";
      text.remove_prefix(1);
    }
    if (text[0] == '.') digits += '0';
    digits += text;
    return digits;
  };
  std::vector<float> values = {0.0f,       -0.0f,     0.004f,    0.005f,    -0.005f,   0.0049999f,
                               0.995f,     -0.995f,   1.0f,      9.995f,    99.995f,   999.995f,
                               9999.995f,  99999.99f, 999999.9f, 1234.5f,   -1234.5f,  123456.7f,
                               -99999.99f, 12345678.f, 1e9f,     1e30f,     -1e30f,    1e-30f,
                               1e-45f,     2180.2f,   763.942f,  24000.0f,  8000.0f,   0.0005f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  std::uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    // Mostly the range figures live in (2^-10 to 2^24), now and then anything.
    const std::uint32_t pattern =
        i % 8 == 0 ? bits : (bits & 0x807fffffu) | ((117u + (bits >> 8) % 34u) << 23);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    values.push_back(value);
  }
  const auto check = [&]<toolkit::NumberField field>() {
    for (const float value : values) {
      cutdata::FigureValue digits;
      cutdata::put_report_digits<field>(digits, value);
      EXPECT_EQ(digits.shown ? std::string(digits.view()) : std::string("not shown"),
                expected(field, value))
          << field.width << "." << field.decimals << " " << value;
    }
  };
  // The programs' four layouts, and one that goes the long way.
  check.template operator()<toolkit::NumberField{6, 2}>();
  check.template operator()<toolkit::NumberField{7, 2}>();
  check.template operator()<toolkit::NumberField{8, 2}>();
  check.template operator()<toolkit::NumberField{9, 3}>();
  check.template operator()<toolkit::NumberField{10, 4}>();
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

// The writers go a block of bytes at a time: a byte to escape or a quote
// to double at every place of every length around a block's size comes
// out as the plain rule writes it, byte by byte.
TEST(Cutdata, EscapingAndQuotingHoldAtEveryPlaceOfABlock) {
  const auto json_by_rule = [](std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '"' || byte == '\\') {
        out += '\\';
        out += c;
      } else if (byte == '\r') {
        out += "\\r";
      } else if (byte == '\n') {
        out += "\\n";
      } else if (byte < 0x20 || byte >= 0x7f) {
        char escape[7];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        out += escape;
      } else {
        out += c;
      }
    }
    return out + '"';
  };
  const auto csv_by_rule = [](std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"') out += '"';
      out += c;
    }
    return out + '"';
  };
  for (const char special : {'"', '\r', '\n', '\\', ',', '\x7f', '\x01', '\xe9'}) {
    for (std::size_t length = 1; length <= 40; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'x');
        text[at] = special;
        if (at + 2 < length) text[at + 2] = special;  // two in one block
        cutdata::RecordBuffer json;
        json += "[";  // not at the start of the buffer
        cutdata::append_json_string(json, text);
        EXPECT_EQ(json.view().substr(1), json_by_rule(text)) << length << ' ' << at;
        cutdata::RecordBuffer csv;
        cutdata::append_csv_field(csv, text);
        EXPECT_EQ(csv.view(), csv_by_rule(text)) << length << ' ' << at;
      }
    }
  }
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
}

// hudmel holds no ceiling of its own: a machine's ceiling given at run time
// holds it as the others, the feed worked out at the held speed; without
// one it is exactly the program, whatever the build's ceiling.
TEST(Cutdata, HudmelIsHeldOnlyToACeilingGivenAtRunTime) {
  const std::vector<std::string> job{"hudmel", ".25", "DIA", "3", "FLUTES", "800", "SFM",
                                     ".002", "IPT"};
  const auto with = [&job](std::vector<std::string> options) {
    options.insert(options.end(), job.begin(), job.end());
    return options;
  };
  const Outcome held = run(with({"--format", "json", "--max-rpm", "6000"}));
  EXPECT_EQ(json_field(held.out, "rpm"), "6000.000");
  EXPECT_EQ(json_field(held.out, "ipm"), "36.00");  // 6000 x .002 x 3
  EXPECT_EQ(json_field(held.out, "held_to_ceiling"), "true");
  EXPECT_EQ(json_field(held.out, "max_rpm"), "6000");
  EXPECT_EQ(json_field(held.out, "usable"), "true");
  FakeIo environment;
  environment.environment_values["CUTDATA_MAX_RPM"] = "6000";
  const Outcome text = run(with({}), environment);
  const std::string expected_text =
      "\r\n Assumed command is:\r\n HUDMEL   .250(DIA)  3FL  800.00SFM, and .0020IPT.\r\n"
      "\r\n RPM= 6000.000   IPM= 36.00\r\n\r\n  " +
      std::string(toolkit::closing_notice_text) + "\r\n";
  EXPECT_EQ(text.out, expected_text);
  EXPECT_EQ(text.status, 0);
  // Below the ceiling nothing is held.
  EXPECT_EQ(json_field(run(with({"--format", "json", "--max-rpm", "20000"})).out, "rpm"),
            "12223.070");

  const Outcome free = run(with({"--format", "json"}));
  EXPECT_EQ(json_field(free.out, "rpm"), "12223.070");
  EXPECT_EQ(json_field(free.out, "ipm"), "73.34");
  EXPECT_EQ(json_field(free.out, "held_to_ceiling"), "false");
  EXPECT_EQ(json_field(free.out, "max_rpm"), "null");
  std::vector<std::string_view> words{job.begin(), job.end()};
  EXPECT_EQ(run(with({})).out, hudmel::run_hudmel(toolkit::CommandLine(words)).report.bytes());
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
      // Beyond a double's range: refused the same way, not a crash.
      {{"talven", "AL", std::string(400, '9'), "2FL", "HSS"}, "four characters hold at most 9999"},
      // The same with a decimal comma or a unit stuck to it, and a fraction
      // too small for a double: messages, not a crash.
      {{"talven", "AL", std::string(400, '9') + ",5", "2FL", "HSS"},
       "a decimal comma: the point is '.'; four characters hold at most 9999"},
      {{"talven", "AL", std::string(400, '9') + "MM", "2FL", "HSS"},
       "mm is more than 9999 in): four characters hold at most 9999"},
      {{"talven", "AL", "0," + std::string(400, '0') + "1", "2FL", "HSS"}, "a decimal comma"},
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

// The misread checks pass such a word without looking further: every
// word of one to four digits with at most one point is read as exactly
// the number typed.
TEST(Cutdata, EveryPlainDecimalOfFourCharactersIsReadAsTyped) {
  const std::string_view symbols = "0123456789.";
  int checked = 0;
  for (std::size_t length = 1; length <= 4; ++length) {
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) combinations *= symbols.size();
    for (std::size_t n = 0; n < combinations; ++n) {
      std::string word;
      for (std::size_t rest = n, i = 0; i < length; ++i, rest /= symbols.size()) {
        word += symbols[rest % symbols.size()];
      }
      const std::size_t point = word.find('.');
      if (std::count(word.begin(), word.end(), '.') > 1 || word == ".") continue;
      long typed = 0;
      for (const char c : word.substr(0, point)) typed = typed * 10 + (c - '0');
      const std::string fraction = point == std::string::npos ? "" : word.substr(point + 1);
      for (std::size_t i = 0; i < 3; ++i) typed = typed * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
      EXPECT_EQ(toolkit::decoded_thousandths(toolkit::ArgumentField<4>(word)), typed) << word;
      ++checked;
    }
  }
  EXPECT_GT(checked, 10000);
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
  EXPECT_EQ(csv.out.rfind("program,words,status,usable,report,rpm,ipm,", 0), 0u);
  EXPECT_EQ(csv.out.find("\nprogram,"), std::string::npos) << "one header row";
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
  const std::vector<std::string_view> vorax_words{"vorax", "-h"};
  const toolkit::RunResult vorax_itself = vorax::run_vorax(vorax_words);
  const Outcome through_cutdata = run({"vorax", "-h"});
  EXPECT_EQ(through_cutdata.out, vorax_itself.bytes());
  EXPECT_EQ(through_cutdata.status, vorax_itself.status);
  // Not usable: a terminal is told so beside the program's bytes.
  EXPECT_EQ(through_cutdata.err.rfind("cutdata: NOT FOR CUTTING: ", 0), 0u) << through_cutdata.err;
  EXPECT_NE(through_cutdata.out.find("Diameter must be greater than zero"), std::string::npos);
  EXPECT_EQ(run({"--", "talven", ".5"}).status, 0);
}

// A name that is not registered is refused with the registered names, never
// run as another program (as an if-chain that ends in one would).
TEST(Cutdata, AnUnknownProgramIsRefusedWithTheRegisteredNames) {
  std::string names;
  for (const auto& program : testing_support::programs) {
    names += (names.empty() ? "" : ", ") + std::string(program.name);
  }
  for (const char* name : {"drill", "reamer", "tap-drill", ""}) {
    for (const auto& program : testing_support::programs) {
      ASSERT_NE(std::string_view(program.name), name) << "a registered name";
    }
    const Outcome text = run({name, ".5", "13"});
    EXPECT_EQ(text.status, 2) << name;
    EXPECT_EQ(text.out, "") << name;
    EXPECT_NE(text.err.find("no program named '" + std::string(name) + "' (" + names + ")"),
              std::string::npos)
        << text.err;
  }
  FakeIo io;
  io.files["jobs"] = "tap-drill .5 13\n";
  const Outcome json = run({"--format", "json", "--batch", "jobs"}, io);
  EXPECT_EQ(json_field(json.out, "program"), "\"tap-drill\"");
  EXPECT_EQ(json_field(json.out, "report"), "\"\"");
  EXPECT_EQ(json_field(json.out, "status"), "2");
}

// Every registered program, through cutdata: its text is the program's own
// bytes for each of its golden cases, and its JSON has exactly the figures
// its description names, in that order.
class EveryProgram : public testing::TestWithParam<testing_support::ProgramEntry> {};

TEST_P(EveryProgram, RunsThroughCutdataWithItsOwnBytesAndDescribedFigures) {
  const testing_support::ProgramEntry& program = GetParam();
  const std::string path = std::string(GOLDEN_DIR) + "/" + program.name + ".txt";
  const auto cases = golden::read_golden_file(path);
  ASSERT_FALSE(cases.empty()) << program.name << " needs its golden cases in " << path;
  std::vector<std::string> described;
  for (const auto& figure : program.description->figures) {
    described.emplace_back(figure.name);
    if (figure.name == "chip_load") described.emplace_back("chip_load_unit");
  }
  for (const auto& golden_case : cases) {
    const std::vector<std::string_view> words(golden_case.words.begin(), golden_case.words.end());
    const toolkit::RunResult own = program.run(words);
    const Outcome text = run(golden_case.words);
    EXPECT_EQ(text.out, own.bytes()) << golden_case.where;
    // The program's status stands in the record; cutdata's follows the
    // verdict, never below the program's.
    EXPECT_GE(text.status, own.status) << golden_case.where;

    std::vector<std::string> json_words{"--format", "json"};
    json_words.insert(json_words.end(), golden_case.words.begin(), golden_case.words.end());
    const Outcome json = run(json_words);
    EXPECT_EQ(json_field(json.out, "status"), std::to_string(own.status)) << golden_case.where;
    const std::vector<std::string> keys = top_level_keys(json.out);
    const auto report = std::find(keys.begin(), keys.end(), "report");
    const auto held = std::find(keys.begin(), keys.end(), "held_to_ceiling");
    ASSERT_TRUE(report != keys.end() && held != keys.end()) << json.out;
    EXPECT_EQ(std::vector<std::string>(report + 1, held), described) << golden_case.where;
  }
}

// A G-code block is made from a record of cutting alone: on the build's
// ceiling, a ceiling given and the operator's speed, its status, verdict,
// warnings and every figure of cutting are the whole record's, and it
// has no report.
TEST_P(EveryProgram, ARecordOfCuttingIsTheWholeRecordsVerdictAndFigures) {
  const testing_support::ProgramEntry& program = GetParam();
  const cutdata::RegisteredProgram* registered = cutdata::find_program(program.name);
  ASSERT_NE(registered, nullptr);
  std::vector<cutdata::Machine> machines(3);
  machines[0].ceiling = {24000.0f, "24000"};
  machines[1].ceiling = {3000.0f, "3000"};
  machines[1].ceiling_given = true;
  machines[2].ceiling = machines[1].ceiling;
  machines[2].operator_rpm = cutdata::Ceiling{700.0f, "700"};
  const auto described = program.description->figures;
  for (const auto& golden_case :
       golden::read_golden_file(std::string(GOLDEN_DIR) + "/" + program.name + ".txt")) {
    const std::vector<std::string_view> words(golden_case.words.begin(), golden_case.words.end());
    for (const cutdata::Machine& machine : machines) {
      SCOPED_TRACE(golden_case.where + ", ceiling " + machine.ceiling.text);
      cutdata::JobOutcome whole;
      cutdata::JobOutcome cutting;
      cutdata::run_job(*registered, toolkit::CommandLine(words), machine, whole);
      cutdata::run_job(*registered, toolkit::CommandLine(words), machine, cutting,
                       cutdata::RecordScope::cutting);
      EXPECT_EQ(cutting.status, whole.status);
      EXPECT_EQ(cutting.usable(), whole.usable());
      EXPECT_EQ(cutting.held_to_ceiling, whole.held_to_ceiling);
      EXPECT_EQ(cutting.machine.speed_used, whole.machine.speed_used);
      EXPECT_EQ(cutting.machine.limit, whole.machine.limit);
      EXPECT_EQ(cutting.machine.feed_held, whole.machine.feed_held);
      ASSERT_EQ(cutting.warning_count, whole.warning_count);
      for (int i = 0; i < whole.warning_count; ++i) {
        EXPECT_EQ(cutting.warnings[i].code, whole.warnings[i].code);
        EXPECT_EQ(cutting.warnings[i].text, whole.warnings[i].text);
        EXPECT_EQ(cutting.warnings[i].flags, whole.warnings[i].flags);
      }
      EXPECT_EQ(cutting.report.bytes(), "");
      for (std::size_t i = 0; i < described.size(); ++i) {
        SCOPED_TRACE(described[i].name);
        if (!cutdata::cutting_figure(described[i])) continue;
        EXPECT_EQ(cutting.figures[i].shown, whole.figures[i].shown);
        EXPECT_EQ(cutting.figures[i].view(), whole.figures[i].view());
      }
    }
  }
}

// What the front ends build their forms from must hold together: command
// lines of described arguments only, a required argument in every one of
// them, an optional one left out of some, and a speed and a feed.
TEST_P(EveryProgram, DescriptionHoldsTogether) {
  const toolkit::ProgramDescription& description = *GetParam().description;
  EXPECT_EQ(description.name, GetParam().name);
  EXPECT_FALSE(description.title.empty());
  ASSERT_FALSE(description.forms.empty());
  std::map<std::string, int> forms_with;
  for (std::string_view form : description.forms) {
    for (const std::string& name : golden::split_command(std::string(form))) {
      const bool known = std::any_of(description.arguments.begin(), description.arguments.end(),
                                     [&](const auto& argument) { return argument.name == name; });
      EXPECT_TRUE(known) << "form '" << form << "' names no argument " << name;
      ++forms_with[name];
    }
  }
  for (const auto& argument : description.arguments) {
    const int forms = forms_with[std::string(argument.name)];
    EXPECT_GT(forms, 0) << argument.name << " is in no form";
    if (argument.optional) {
      EXPECT_LT(forms, static_cast<int>(description.forms.size())) << argument.name;
    } else {
      EXPECT_EQ(forms, static_cast<int>(description.forms.size())) << argument.name;
    }
  }
  std::set<std::string_view> names;
  for (const auto& figure : description.figures) {
    EXPECT_TRUE(names.insert(figure.name).second) << figure.name << " twice";
    if (!figure.is_text) {
      EXPECT_GT(figure.layout.width, figure.layout.decimals) << figure.name;
    }
  }
  EXPECT_TRUE(names.count("rpm") && names.count("ipm"));
}

INSTANTIATE_TEST_SUITE_P(Registered, EveryProgram, testing::ValuesIn(testing_support::programs),
                         [](const auto& info) { return std::string(info.param.name); });

// The ranges are written without printf (which the page's WebAssembly
// would carry): every description's numbers as printf's "%.10g" has them.
TEST(Cutdata, DescribeWritesEachRangeAsPrintfWould) {
  const Outcome described = run({"--describe"});
  const auto printf_text = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return std::string(text);
  };
  int ranges = 0;
  for (const auto& program : testing_support::programs) {
    for (const auto& argument : program.description->arguments) {
      if (argument.low == 0 && argument.high == 0) continue;
      const std::string range =
          "\"range\":[" + printf_text(argument.low) + "," + printf_text(argument.high) + "]";
      EXPECT_NE(described.out.find(range), std::string::npos) << program.name << ": " << range;
      ++ranges;
    }
  }
  EXPECT_GT(ranges, 0);
}

// The plausibility messages' numbers, also without printf: "%.4g" with no
// zero before the point, over every float of a sweep through the whole
// range (both signs, subnormals, ties at the fifth digit) and a few chosen.
TEST(Cutdata, MessagesShowValuesAsPrintfWould) {
  const auto printf_text = [](float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(value));
    const bool leading_zero = text[0] == '0' && text[1] == '.';
    return std::string(leading_zero ? text + 1 : text);
  };
  std::vector<float> values = {0.0f, -0.0f, .5f, -.5f, .06f, 2.0f, 9999.0f, 9999.5f, 99995.0f,
                               1.0e-4f, 9.9995e-5f, .00012345f, 1.0e20f, 1.0f / 3,
                               1.0625f, 2.5625f, 1.1875f, 0.12345f, 1.2345f, 12.345f, 123.45f, 1234.5f, 0.99995f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::max()};
  for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 40009) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
    values.push_back(-value);
  }
  for (const float value : values) {
    ASSERT_EQ(cutdata::shown_value(value), printf_text(value)) << value;
  }
}

// The millimetre lengths of a G-code block in inches, also without printf:
// "%.4f" of each length a typed millimetre figure gives, and of the ties.
TEST(Cutdata, InchesShowAsPrintfWould) {
  const auto printf_text = [](double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text);
  };
  std::vector<double> values = {0.0, -0.0, 0.03125, 0.00005, 0.00015, 2.5, 0.5, 1.5, 9.9e9, 1e-300,
                                -0.03125, 123456789.00005, 0.1, 1.0 / 3};
  for (int tenths = 0; tenths < 1000000; tenths += 7) {
    values.push_back(static_cast<double>(static_cast<float>(tenths) / 10000.0f) / 25.4);
  }
  for (const double value : values) {
    for (int decimals = 0; decimals <= 8; ++decimals) {
      ASSERT_EQ(cutdata::fixed_decimals(value, decimals), printf_text(value, decimals))
          << value << " " << decimals;
    }
  }
}

// Numbers read without the C library's reader (which the page's
// WebAssembly would carry): the same value as strtod over the whole text,
// or strtof for plain digits, and the same refusal where strtod stops
// short. Cases include the midpoints between neighbouring floats and
// doubles written out exactly, and one unit of the last digit either side.
TEST(Cutdata, NumbersReadAsStrtodReadsThem) {
  std::vector<std::string> texts = {
      "0", "5", ".5", "5.", "0.375", "1e3", "1E-3", "+7", "-7", " \t12", "1e", "1e+", "e5", ".",
      "", "0x", "0x10", "0X1.8p1", "0x.8", "0x1p-1074", "0x1p-1075", "0x1.00000000000008p0",
      "0x1.000000000000081p0", "inf", "-Infinity", "infin", "nan", "nan(12_ab)", "nan(", "1e400",
      "1e-400", "2.4703282292062327e-324", "2.4703282292062328e-324", "1.7976931348623158e308",
      "1.7976931348623159e308", "16777217", "16777219", "3.4028235e38", "3.4028236e38",
      "1.4e-45", "7.006e-46", "7e-46", "0.000000000000000000000000000000000000001", "1,5", "1 ",
      "12345678901234567890123", std::string(400, '9'), "0." + std::string(400, '0') + "1",
      "1" + std::string(900, '0') + "1e-900", "3.40282356779733661637539395458142568448e38"};
  const auto exact = [](double value) {
    char text[1100];
    std::snprintf(text, sizeof text, "%.800e", value);
    std::string digits(text);
    const std::size_t e = digits.find('e');
    std::size_t last = digits.find_last_not_of('0', e - 1);
    return digits.substr(0, last + 1) + digits.substr(e);
  };
  const auto neighbours = [&texts](std::string text) {
    texts.push_back(text);
    const std::size_t e = text.find('e');
    std::string up = text;
    up.insert(e, "1");
    texts.push_back(up);
    std::string down = text;
    std::size_t at = e - 1;
    while (down[at] == '0') down[at--] = '9';
    if (down[at] != '.') {
      --down[at];
      texts.push_back(down);
    }
  };
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 7919 * 13) {
    float low;
    std::memcpy(&low, &bits, sizeof low);
    const float high = std::nextafter(low, 1.0f / 0.0f);
    neighbours(exact((static_cast<double>(low) + static_cast<double>(high)) / 2));
    const double value = static_cast<double>(low) * 1.2345;
    neighbours(exact((value + std::nextafter(value, 1e308)) / 2));
  }
  for (const std::string& text : texts) {
    char* end = nullptr;
    const double wanted = std::strtod(text.c_str(), &end);
    const bool whole = !text.empty() && end == text.c_str() + text.size();
    const std::optional<double> read = cutdata::read_double(text);
    ASSERT_EQ(read.has_value(), whole) << text;
    if (whole && !std::isnan(wanted)) {
      ASSERT_EQ(std::memcmp(&*read, &wanted, sizeof wanted), 0) << text;
    }
    const bool plain = !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
                       text.find('.') == text.rfind('.') && text != ".";
    if (plain) {
      const float wanted_float = std::strtof(text.c_str(), nullptr);
      const float read_float = cutdata::nearest_float(text);
      ASSERT_EQ(std::memcmp(&read_float, &wanted_float, sizeof wanted_float), 0) << text;
    }
  }
  // Float midpoints in plain digits, as a ceiling or a feed is written: the
  // smallest floats (where the last place is 2^-149) among them.
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t bits = 0x10000000u; bits < 0x70000000u; bits += 7919 * 7) patterns.push_back(bits);
  for (std::uint32_t bits = 0; bits < 0x01000000u; bits += 7919 * 3) patterns.push_back(bits);
  for (const std::uint32_t bits : patterns) {
    float low;
    std::memcpy(&low, &bits, sizeof low);
    const double middle = (static_cast<double>(low) + std::nextafter(low, 1.0f / 0.0f)) / 2;
    char text[400];
    std::snprintf(text, sizeof text, "%.200f", middle);
    std::string digits(text);
    digits.erase(digits.find_last_not_of('0') + 1);
    for (int above = 0; above < 2; ++above) {  // the midpoint, then just above it
      if (above == 1) digits.push_back('1');
      const float wanted_float = std::strtof(digits.c_str(), nullptr);
      const float read_float = cutdata::nearest_float(digits);
      ASSERT_EQ(std::memcmp(&read_float, &wanted_float, sizeof wanted_float), 0) << digits;
    }
  }
  // Few digits, as a profile's speeds are written, which take the short
  // way: up to seven significant digits, up to ten decimals, with zeros
  // before and after that say nothing.
  for (std::uint32_t value = 1; value < 10'000'000; value += 997) {
    for (int decimals = 0; decimals <= 11; ++decimals) {
      std::string digits = std::to_string(value);
      if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
          digits.insert(0, static_cast<std::size_t>(decimals) - digits.size() + 1, '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
      }
      for (const std::string& spelt : {digits, "00" + digits, digits + (decimals ? "00" : ".00")}) {
        const float wanted_float = std::strtof(spelt.c_str(), nullptr);
        const float read_float = cutdata::nearest_float(spelt);
        ASSERT_EQ(std::memcmp(&read_float, &wanted_float, sizeof wanted_float), 0) << spelt;
      }
    }
  }
  // And every plain form of the mantissa digits.
  for (const std::string& text : texts) {
    const std::size_t e = text.find('e');
    if (e == std::string::npos || text[0] < '0' || text[0] > '9') continue;
    const std::string digits = text.substr(0, e);
    const float wanted_float = std::strtof(digits.c_str(), nullptr);
    const float read_float = cutdata::nearest_float(digits);
    ASSERT_EQ(std::memcmp(&read_float, &wanted_float, sizeof wanted_float), 0) << digits;
  }
}

// --describe: one line a registered program, in the build's order, then
// the codes of the materials registry.
TEST(Cutdata, DescribeGivesEveryProgramAndCode) {
  const Outcome described = run({"--describe"});
  EXPECT_EQ(described.status, 0);
  std::vector<std::string> programs;
  for (std::size_t at = 0; at < described.out.size();) {
    const std::size_t end = described.out.find('\n', at);
    const std::string line = described.out.substr(at, end - at);
    if (line.rfind("{\"name\":", 0) == 0) programs.push_back(json_field(line, "name"));
    at = end + 1;
  }
  std::vector<std::string> registered;
  for (const auto& program : testing_support::programs) {
    registered.push_back("\"" + std::string(program.name) + "\"");
  }
  EXPECT_EQ(programs, registered);
  // Each work material with the cutter a job naming it alone is cut with.
  for (const auto& material : toolkit::work_materials) {
    EXPECT_NE(described.out.find("{\"code\":\"" + std::string(material.upper) + "\""),
              std::string::npos);
    EXPECT_NE(described.out.find("\"name\":\"" + std::string(material.name) + "\",\"usual_cutter\":\"" +
                                 std::string(toolkit::code_of(material.usual_cutter).upper) + "\"}"),
              std::string::npos)
        << material.upper;
  }
  for (const auto& cutter : toolkit::cutter_materials) {
    EXPECT_NE(described.out.find("{\"code\":\"" + std::string(cutter.reamer_upper) + "\""),
              std::string::npos);
  }
  EXPECT_NE(described.out.find("\"rpm\",\"label\":\"Spindle speed\",\"unit\":\"rpm\",\"text\":false,"
                               "\"width\":" + std::to_string(layout_of("talven", "rpm").width)),
            std::string::npos);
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
