// cutdata --batch as a stream: each line read and answered in turn, the
// records handed over whenever the input would wait, any line end, lines
// too long or not text named, and a refused write ending the batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading/batch_reader.hpp"
#include "cutdata/cutdata.hpp"
#include "fake_io.hpp"

namespace {

using testing_support::FakeIo;

struct Result {
  int status;
  std::string out;
  std::string err;
  int writes;
};

Result run(std::vector<std::string> words, FakeIo& io) {
  words.insert(words.begin(), "cutdata");
  const std::vector<std::string_view> views(words.begin(), words.end());
  const int status = cutdata::run_cutdata(views, io);
  return {status, io.out, io.err, io.writes};
}

Result run(std::vector<std::string> words) {
  FakeIo io;
  return run(std::move(words), io);
}

// The record of `job` run alone, as a batch gives it from `line`.
std::string json_of(std::vector<std::string> job, int line) {
  job.insert(job.begin(), {"--format", "json"});
  std::string record = run(job).out;
  const std::string alone = "\"line\":null}\n";
  EXPECT_TRUE(record.ends_with(alone)) << record;
  record.replace(record.size() - alone.size(), alone.size(),
                 "\"line\":" + std::to_string(line) + "}\n");
  return record;
}

std::string csv_row_of(std::vector<std::string> job, int line) {
  job.insert(job.begin(), {"--format", "csv"});
  std::string rows = run(job).out;
  EXPECT_TRUE(rows.ends_with(",\r\n")) << rows;
  rows.insert(rows.size() - 2, std::to_string(line));
  return rows;
}

// A writer that pauses after each line gets that line's record before it
// writes the next one.
TEST(CutdataBatch, EachRecordGoesOutBeforeTheNextLineIsWaitedFor) {
  FakeIo io;
  const std::string first = "talven AL .5\n";
  const std::string second = "ream FE .5\n";
  io.files["-"] = first + second + "pimsot .01\n";
  io.pauses = {first.size(), first.size() + second.size()};
  const Result result = run({"--format", "json", "--batch", "-"}, io);
  EXPECT_EQ(result.status, 1);
  ASSERT_EQ(io.output_at_pause.size(), 2u);
  EXPECT_EQ(io.output_at_pause[0], json_of({"talven", "AL", ".5"}, 1));
  EXPECT_EQ(io.output_at_pause[1],
            json_of({"talven", "AL", ".5"}, 1) + json_of({"ream", "FE", ".5"}, 2));
  EXPECT_EQ(result.out, io.output_at_pause[1] + json_of({"pimsot", ".01"}, 3));
}

// LF, CR LF and a lone CR (an old Mac editor) all end a line, a UTF-8
// byte-order mark before the first line is dropped, and every line counts,
// however the input falls into reads.
TEST(CutdataBatch, AnyLineEndAByteOrderMarkAndAnyReadSize) {
  const std::vector<std::string> lines = {"talven AL .5", "# a comment", "", "drill .5",
                                          "ream FE .5 COB", "pimsot .01"};
  const auto joined = [&](std::string_view start, std::string_view end, bool last_end) {
    std::string text(start);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      text += lines[i];
      if (i + 1 < lines.size() || last_end) text += end;
    }
    return text;
  };
  FakeIo plain;
  plain.files["jobs"] = joined("", "\n", true);
  const Result expected = run({"--format", "json", "--batch", "jobs"}, plain);
  ASSERT_NE(expected.out.find("\"text\":\"line 4: no program named 'drill'"), std::string::npos)
      << expected.out;
  ASSERT_EQ(std::count(expected.out.begin(), expected.out.end(), '\n'), 4);
  const std::string variants[] = {
      joined("", "\r\n", true), joined("", "\r", true), joined("", "\r", false),
      joined("\xef\xbb\xbf", "\n", true), joined("\xef\xbb\xbf", "\r", false),
      joined("", "\n", false),
  };
  for (const std::string& input : variants) {
    for (const std::size_t read_size : {1, 2, 3, 5, 64, 65536}) {
      FakeIo io;
      io.files["jobs"] = input;
      io.read_size = read_size;
      const Result result = run({"--format", "json", "--batch", "jobs"}, io);
      EXPECT_EQ(result.out, expected.out) << testing::PrintToString(input) << " by " << read_size;
      EXPECT_EQ(result.status, expected.status);
    }
  }
  // A mark anywhere else is part of its line.
  FakeIo later;
  later.files["jobs"] = "talven .5\n\xef\xbb\xbftalven .5\n";
  EXPECT_NE(run({"--batch", "jobs"}, later).err.find("line 2: no program named '\\xef\\xbb\\xbftalven'"),
            std::string::npos);
}

// Lines and words are found a block of bytes at a time: a line end or a
// blank at every place of every length around a block's size gives the
// lines and words the plain rule gives, byte by byte.
TEST(CutdataBatch, LinesAndWordsAtEveryPlaceOfABlock) {
  const auto words_by_rule = [](std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
      if (line[at] == ' ' || line[at] == '\t') {
        ++at;
        continue;
      }
      const std::size_t start = at;
      while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
      words.push_back(line.substr(start, at - start));
    }
    return words;
  };
  // Every line of up to 70 bytes from a few patterns of words and blanks.
  std::vector<std::string> lines;
  unsigned seed = 1;
  for (std::size_t length = 0; length <= 70; ++length) {
    for (int variant = 0; variant < 24; ++variant) {
      std::string line;
      for (std::size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 16) % (variant % 3 == 0 ? 8 : 3);
        line += pick == 0 ? ' ' : pick == 1 ? '\t' : static_cast<char>('a' + pick);
      }
      lines.push_back(line);
    }
  }
  std::vector<std::string_view> words;
  for (const std::string& line : lines) {
    cutdata::split_words(line, words);
    EXPECT_EQ(words, words_by_rule(line)) << testing::PrintToString(line);
  }
  // The same lines read as a batch, with every kind of line end (each
  // length its own, so that no CR of an empty line meets the LF after it).
  std::string input;
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (std::size_t i = 0; i < lines.size(); ++i) input += lines[i] + ends[lines[i].size() % 3];
  for (const std::size_t read_size : {13, 65536}) {
    FakeIo io;
    io.files["jobs"] = input;
    io.read_size = read_size;
    ASSERT_TRUE(io.open_input("jobs"));
    cutdata::BatchReader reader(io, [] {});
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const cutdata::BatchReader::Line line = reader.next();
      ASSERT_EQ(line.kind, cutdata::BatchReader::Kind::line) << i;
      EXPECT_EQ(line.text, lines[i]) << i;
      EXPECT_EQ(line.number, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(reader.next().kind, cutdata::BatchReader::Kind::end);
  }
}

TEST(CutdataBatch, ALineTooLongIsOneRefusedJobAndTheBatchGoesOn) {
  const std::string longest = "talven .5" + std::string(4096 - 9, ' ');
  const std::string too_long = "talven .5" + std::string(4096 - 9, ' ') + "x";
  const std::string comment = "# " + std::string(100000, 'c');
  FakeIo io;
  io.files["jobs"] = longest + "\n" + too_long + "\n" + comment + "\nream .5\n" +
                     std::string(1 << 20, 'y') + "\r\n" + "pimsot .5";
  for (const std::size_t read_size : {7, 65536}) {
    io.read_size = read_size;
    io.out.clear();
    io.err.clear();
    const Result json = run({"--format", "json", "--batch", "jobs"}, io);
    EXPECT_EQ(json.status, 2);
    std::vector<std::string> records;
    for (std::size_t at = 0; at < json.out.size(); at = json.out.find('\n', at) + 1) {
      records.push_back(json.out.substr(at, json.out.find('\n', at) - at));
    }
    ASSERT_EQ(records.size(), 5u) << json.out.substr(0, 2000);
    EXPECT_EQ(records[0] + '\n', json_of({"talven", ".5"}, 1));
    EXPECT_NE(records[1].find("\"program\":\"talven\",\"words\":[],\"status\":2,\"usable\":false,"),
              std::string::npos) << records[1];
    EXPECT_NE(records[1].find("{\"code\":\"line_too_long\",\"text\":\"line 2: longer than 4096 "
                              "bytes: not run\",\"flags\":true}"),
              std::string::npos) << records[1];
    EXPECT_EQ(records[2] + '\n', json_of({"ream", ".5"}, 4));
    EXPECT_NE(records[3].find("\"program\":\"\",\"words\":[],"), std::string::npos);
    EXPECT_NE(records[3].find("\"text\":\"line 5: longer than 4096"), std::string::npos);
    EXPECT_EQ(records[4] + '\n', json_of({"pimsot", ".5"}, 6));
  }
  io.out.clear();
  io.err.clear();
  const Result text = run({"--batch", "jobs"}, io);
  EXPECT_EQ(text.err,
            "cutdata: line 2: longer than 4096 bytes: not run\n"
            "cutdata: line 5: longer than 4096 bytes: not run\n");
}

// /dev/zero, /dev/urandom, a binary file: no text, so no jobs to guess at.
TEST(CutdataBatch, ANulByteEndsTheBatchWithAMessage) {
  FakeIo io;
  io.files["jobs"] = "talven .5\r\nab" + std::string(1, '\0') + "cd\ntalven .5\n";
  const Result result = run({"--format", "csv", "--batch", "jobs"}, io);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, csv_row_of({"talven", ".5"}, 1));
  EXPECT_EQ(result.err, "cutdata: line 2: a NUL byte: jobs is not a text file; the batch stops here\n");
  FakeIo zeros;
  zeros.files["jobs"] = std::string(100000, '\0');
  EXPECT_EQ(run({"--batch", "jobs"}, zeros).err,
            "cutdata: line 1: a NUL byte: jobs is not a text file; the batch stops here\n");
}

// The first refused write ends the batch: no later job is run, and
// standard error says up to which line the records arrived whole.
TEST(CutdataBatch, ARefusedWriteStopsTheBatchAndNamesTheLastWholeRecord) {
  std::string jobs = "# jobs\n";
  for (int i = 0; i < 3000; ++i) jobs += "talven AL .5\n\n";
  jobs += "drill .5\n";  // would say so on standard error if it were reached
  const std::string record = run({"talven", "AL", ".5"}).out;
  const struct {
    std::size_t room;
    const char* said;
  } cases[] = {
      {3 * record.size() + 10, "cutdata: output failed; the last whole record written is line 6's\n"},
      {3 * record.size(), "cutdata: output failed; the last whole record written is line 6's\n"},
      {10, "cutdata: output failed before the first whole record\n"},
      {0, "cutdata: output failed before the first whole record\n"},
  };
  for (const auto& c : cases) {
    FakeIo io;
    io.files["jobs"] = jobs;
    io.output_room = c.room;
    const Result result = run({"--batch", "jobs"}, io);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, c.said);
    EXPECT_EQ(result.writes, 1);
    EXPECT_EQ(result.out.size(), c.room);
  }
  // A single job's refused output says so too, with status 3.
  FakeIo io;
  io.output_room = 5;
  const Result single = run({"talven", ".5"}, io);
  EXPECT_EQ(single.status, 3);
  EXPECT_EQ(single.err, "cutdata: output failed: the job's record was not written whole\n");
}

TEST(CutdataBatch, HelpAndVersionFailWhenTheirOutputIsRefused) {
  for (const char* option : {"--help", "-h", "--version"}) {
    for (const std::size_t room : {0, 20}) {
      FakeIo io;
      io.output_room = room;
      const Result result = run({option}, io);
      EXPECT_EQ(result.status, 3) << option;
      EXPECT_EQ(result.err, "") << option;
    }
    EXPECT_EQ(run({option}).status, 0);
  }
}

}  // namespace
