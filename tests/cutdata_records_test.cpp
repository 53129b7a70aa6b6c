// cutdata's records read back by strict parsers: whatever bytes a job's
// words or an unknown program's name hold, every JSON line is one valid
// JSON object and every CSV record has the header's fields, and the
// strings give back the exact bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"
#include "record_parsers.hpp"
#include "writing/format_table.hpp"

namespace {

using record_parsers::JsonValue;
using testing_support::FakeIo;

// Names no program knows, with the bytes that break a record written raw:
// quotes, backslashes, control bytes, DEL, bytes that are not UTF-8, CSV's
// comma and quote.
const std::vector<std::string> hostile = {
    "x\"y", "a\\b", "esc\x1b[31mred", "bell\x07", "del\x7f", "\xe9t\xe9", "\xff\xfe\x80",
    "talven,FE,.5", "q\"\"q", "\"", ",", "u\\u0041", "\x01\x1f",
};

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
    EXPECT_NE(end, std::string::npos) << "the last line has no line end";
    if (end == std::string::npos) break;
    const std::string_view line(out.data() + at, end - at);
    EXPECT_TRUE(record_parsers::printable_ascii(line)) << line;
    std::string error;
    const auto value = record_parsers::parse_json(line, &error);
    EXPECT_TRUE(value) << error << ": " << line;
    if (value) {
      EXPECT_EQ(value->kind, JsonValue::Kind::object) << line;
      records.push_back(*value);
    }
    at = end + 1;
  }
  return records;
}

std::vector<std::vector<std::string>> csv_records(const std::string& out) {
  std::string error;
  const auto records = record_parsers::parse_csv(out, &error);
  EXPECT_TRUE(records) << error << ": " << out;
  if (!records) return {};
  EXPECT_FALSE(records->empty()) << "no header";
  for (const auto& record : *records) EXPECT_EQ(record.size(), records->front().size());
  return *records;
}

std::string words_of(const JsonValue& record) {
  std::string joined;
  const JsonValue* words = record.member("words");
  EXPECT_TRUE(words && words->kind == JsonValue::Kind::array);
  if (!words) return joined;
  for (const JsonValue& word : words->items) {
    if (!joined.empty()) joined += ' ';
    joined += word.text;
  }
  return joined;
}

TEST(CutdataRecords, AnUnknownProgramsNameIsEscapedInJsonAndQuotedInCsv) {
  FakeIo io;
  std::string batch;
  for (const std::string& name : hostile) batch += name + " .5\n";
  batch += "talven AL .5\n";
  io.files["jobs"] = batch;

  const Result json = run({"--format", "json", "--batch", "jobs"}, io);
  EXPECT_EQ(json.status, 2);
  const auto records = json_lines(json.out);
  ASSERT_EQ(records.size(), hostile.size() + 1);
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    ASSERT_TRUE(records[i].member("program"));
    EXPECT_EQ(records[i].member("program")->text, hostile[i]);
    EXPECT_EQ(records[i].member("status")->text, "2");
    EXPECT_EQ(words_of(records[i]), ".5");
    const JsonValue* warnings = records[i].member("warnings");
    ASSERT_TRUE(warnings && warnings->items.size() == 1u);
    EXPECT_NE(warnings->items[0].member("text")->text.find("'" + hostile[i] + "'"),
              std::string::npos);
  }
  EXPECT_EQ(records.back().member("rpm")->text, "2673.797");

  const Result csv = run({"--format", "csv", "--batch", "jobs"}, io);
  const auto rows = csv_records(csv.out);
  ASSERT_EQ(rows.size(), hostile.size() + 2);
  for (std::size_t i = 0; i < hostile.size(); ++i) {
    EXPECT_EQ(rows[i + 1][0], hostile[i]);
    EXPECT_EQ(rows[i + 1][1], ".5");
    EXPECT_EQ(rows[i + 1][2], "2") << "status";
  }
}

// On the command line a word may hold any byte but NUL; in-process even
// NUL. Every byte comes back from the words field and the report.
TEST(CutdataRecords, AnyWordComesBackExactlyFromJsonAndCsv) {
  std::vector<std::string> words = hostile;
  words.push_back(std::string("n\0ul", 4));
  words.push_back("cr\rlf\n");
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  words.push_back(every_byte);
  for (const std::string& word : words) {
    for (const char* program : {"vorax", "talven", "hudmel"}) {
      const Result json = run({"--format", "json", program, word, ".5"});
      const auto records = json_lines(json.out);
      ASSERT_EQ(records.size(), 1u) << json.out;
      EXPECT_EQ(words_of(records[0]), word + " .5");
      const Result csv = run({"--format", "csv", program, word, ".5"});
      const auto rows = csv_records(csv.out);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[1][1], word + " .5");
      // The report inside the record is the program's own bytes.
      const Result text = run({program, word, ".5"});
      EXPECT_EQ(records[0].member("report")->text, text.out);
      EXPECT_EQ(rows[1][4], text.out);
    }
  }
}

// The terminal that shows cutdata's messages sees no byte from the input
// that could act on it: ESC, BEL, CR, DEL and bytes above ASCII as \xHH.
TEST(CutdataRecords, MessagesShowControlBytesEscaped) {
  FakeIo io;
  io.files["jobs"] = "dr\x1b]0;owned\x07ill .5\n";
  const struct {
    std::vector<std::string> words;
    FakeIo io;
    const char* shown;
  } cases[] = {
      {{"dr\x1b[2Jill", ".5"}, {}, "no program named 'dr\\x1b[2Jill'"},
      {{"--format", "x\x07\x7f\xff"}, {}, "not 'x\\x07\\x7f\\xff'"},
      {{"--fr\robnicate"}, {}, "unknown option '--fr\\x0dobnicate'"},
      {{"--max-rpm", "6\x1b" "000", "talven", ".5"}, {}, "'6\\x1b000'"},
      {{"--batch", "jobs"}, io, "line 1: no program named 'dr\\x1b]0;owned\\x07ill'"},
      {{"--batch", "no\x1b\\file"}, {}, "cannot read no\\x1b\\\\file"},
      {{"--strict", "talven", "3/\x1b"}, {}, "'3/\\x1b'"},
  };
  for (const auto& c : cases) {
    const Result result = run(c.words, c.io);
    EXPECT_NE(result.err.find(c.shown), std::string::npos) << result.err;
    for (const char byte : result.err) {
      EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << result.err;
    }
  }
}

}  // namespace

namespace {

// Every format of the table writes every kind of record in its own form:
// a job, a job in mm, a refused line and a strict refusal are records of
// that format ending in its closing bytes (none goes to standard error);
// a format without records tells standard error instead.
TEST(CutdataRecords, EveryFormatWritesEveryKindOfRecordItsOwnWay) {
  const std::string batch = "talven .5\nno-such-program 1\ntalven 3/8\n";
  for (const cutdata::FormatDescription& format : cutdata::format_table) {
    const std::string name(format.name);
    // A format of tools writes each job through its own writer.
    EXPECT_EQ(format.tool_entry != nullptr, format.kind == cutdata::FormatKind::tool_table) << name;
    if (format.kind != cutdata::FormatKind::records) {
      EXPECT_EQ(format.records.record, nullptr) << name;
      FakeIo io;
      io.files["-"] = batch;
      const Result result = run({"--format", name, "--strict", "--batch", "-"}, io);
      EXPECT_NE(result.err.find("line 2: no program named"), std::string::npos) << name;
      EXPECT_NE(result.err.find("line 3: talven: "), std::string::npos) << name;
      // A library's tools stand inside its opening and closing, even when
      // no job gets one; a format of another kind has none.
      const cutdata::ToolLibraryPieces& library = format.library;
      if (format.kind == cutdata::FormatKind::tool_table) {
        EXPECT_TRUE(result.out.starts_with(library.opening)) << name;
        EXPECT_TRUE(result.out.ends_with(library.closing)) << name;
      } else {
        EXPECT_TRUE(library.opening.empty() && library.between.empty() && library.closing.empty())
            << name;
      }
      continue;
    }
    ASSERT_TRUE(format.records.header && format.records.record && format.records.metric_fields)
        << name << " lacks a piece";
    for (const char* units : {"in", "mm"}) {
      FakeIo io;
      io.files["-"] = batch;
      const Result result = run({"--format", name, "--strict", "--units", units, "--batch", "-"}, io);
      EXPECT_EQ(result.err, "") << name;
      std::size_t records = 0;
      for (std::size_t at = 0; at < result.out.size(); ++records) {
        const std::size_t end = result.out.find(format.records.closing, at);
        ASSERT_NE(end, std::string::npos) << name << ": a record without its closing";
        at = end + format.records.closing.size();
      }
      // A CSV field may hold a closing of its own (a report's CR LF), so
      // at least one a job and the header if there is one.
      EXPECT_GE(records, 3u) << name << " " << units;
      if (std::string(units) == "mm") {
        EXPECT_NE(result.out.find("metric"), std::string::npos) << name;
      }
    }
  }
}

}  // namespace
