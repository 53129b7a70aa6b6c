// A tool line's length and words against what LinuxCNC reads of a line
// (tests/tool_table_test.py finds that length through rs274 -t): a line
// that fits is written whole, one that would be longer loses its figures
// and keeps the job, and a job that alone does not fit, or a word the
// comment cannot carry as it is, gets no line and says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "running/jobs.hpp"
#include "writing/tool_table.hpp"

namespace {

struct Written {
  std::string line;  // without its line end
  std::string refusal;
};

// ream FE .5 COB's figures under the words given.
Written tool_line(const std::vector<std::string>& words, bool millimetres = false) {
  const cutdata::RegisteredProgram* ream = cutdata::find_program("ream");
  const std::vector<std::string_view> job{"ream", "FE", ".5", "COB"};
  cutdata::Machine machine;
  machine.ceiling = {24000.0f, "24000"};
  cutdata::JobOutcome outcome;
  cutdata::run_job(*ream, toolkit::CommandLine(job), machine, outcome,
                   cutdata::RecordScope::cutting);
  std::vector<std::string_view> typed{"ream"};
  for (const std::string& word : words) typed.push_back(word);
  cutdata::RecordBuffer out;
  const auto why = cutdata::append_tool_table_line(out, 12, outcome, typed, millimetres);
  Written written;
  written.refusal = why.value_or("");
  written.line = std::string(out.view());
  if (!written.line.empty()) {
    EXPECT_EQ(written.line.back(), '\n');
    written.line.pop_back();
  }
  return written;
}

TEST(ToolTable, ALineFitsWhatLinuxcncReadsOrLosesItsFiguresOrIsRefused) {
  const std::string start = "T12 P12 D0.500 ;ream FE .5 ";
  const std::string figures = " = 458.37 rpm 2.75 ipm";
  const std::size_t longest = cutdata::longest_tool_line;
  // A last word that brings the line to `length` with its figures, or
  // without them when `with_figures` is false.
  const auto word_for = [&](std::size_t length, bool with_figures) {
    return std::string(length - start.size() - (with_figures ? figures.size() : 0), 'C');
  };
  struct Case {
    std::string last_word;
    std::string line;  // empty: refused
  };
  const std::vector<Case> cases{
      {"COB", start + "COB" + figures},
      {word_for(longest, true), start + word_for(longest, true) + figures},
      {word_for(longest + 1, true), start + word_for(longest + 1, true)},
      {word_for(longest, false), start + word_for(longest, false)},
      {word_for(longest + 1, false), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_word.size());
    const Written written = tool_line({"FE", ".5", c.last_word});
    EXPECT_EQ(written.line, c.line);
    EXPECT_LE(written.line.size(), longest);
    if (c.line.empty()) {
      EXPECT_NE(written.refusal.find("do not fit in a tool line (LinuxCNC reads 255"),
                std::string::npos)
          << written.refusal;
    } else {
      EXPECT_EQ(written.refusal, "");
    }
  }
}

TEST(ToolTable, AWordTheCommentCannotCarryAsItIsGetsNoLine) {
  for (const std::string word : {"=", ".5 COB", "COB\nT7", "COB\r", "\x7f", "\xc3\xa9", ""}) {
    const Written written = tool_line({"FE", ".5", word});
    EXPECT_EQ(written.line, "") << word;
    EXPECT_NE(written.refusal.find("cannot go into a tool table's comment"), std::string::npos)
        << written.refusal;
  }
  // A word with ( ) ; # and the like is the job's own.
  EXPECT_EQ(tool_line({"FE", ".5(DIA);#1", "COB"}).line,
            "T12 P12 D0.500 ;ream FE .5(DIA);#1 COB = 458.37 rpm 2.75 ipm");
}

TEST(ToolTable, InMillimetresTheDiameterAndFeedAreTheRecordsInMm) {
  EXPECT_EQ(tool_line({"FE", "12.7", "COB"}, true).line,
            "T12 P12 D12.70 ;ream FE 12.7 COB = 458.37 rpm 69.9 mm/min");
}

}  // namespace
