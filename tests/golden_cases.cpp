/*
 * Reads recorded program runs from text into cases, fits a case's report to a build's closing
 * notice, and turns fresh output back into lines that can replace the recorded ones. The cases
 * carry the line numbers at which they were read, and rerecorded uses those as positions, so it
 * must be given the same text the cases came from. recorded_lines undoes what expected_report does
 * and calls it to check its own result. Nothing is kept between calls.
 */
#include "golden_cases.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace golden {
namespace {

// Golden files hold this text whatever the build's own notice is. If it changes, notices already
// recorded are no longer found and swapped.
constexpr std::string_view default_notice = "Verify data before machining.";

// substr stops at the end of the text, so a text shorter than the prefix compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

[[noreturn]] void malformed(const std::string& where, const std::string& why) {
  throw std::runtime_error(where + ": " + why);
}

}  // namespace

std::vector<std::string> split_command(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  // Tells an empty word from no word: '' sets it and yields "", while a run of blanks yields
  // nothing.
  bool in_word = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else if (c == '\'') {
      const std::size_t end = command.find('\'', i + 1);
      if (end == std::string_view::npos) throw std::runtime_error("unclosed quote");
      // Appends to the word already begun, so a'b c'd is the one word "ab cd".
      word.append(command.substr(i + 1, end - i - 1));
      // Lands on the closing quote, and the loop's own step then passes it.
      i = end;
      in_word = true;
    } else if (c == '\\' && i + 1 < command.size()) {
      // A backslash that is the last byte has nothing to take, so the branch below keeps it as it
      // stands.
      word += command[++i];
      in_word = true;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

std::vector<GoldenCase> read_golden_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(path + ": cannot be read");
  std::vector<GoldenCase> cases;
  // This and held_to wait for the next "$" line and are cleared after its case, so they apply to
  // one case only. A second "# " line replaces the first.
  std::string comment;
  std::optional<float> held_to;
  int number = 0;
  for (std::string line; std::getline(file, line);) {
    ++number;
    const std::string where = path + ":" + std::to_string(number);
    if (line.empty()) continue;
    if (starts_with(line, "# ")) {
      comment = line.substr(2);
    } else if (starts_with(line, "% held to ")) {
      // stof stops at the first byte that is not part of the number, so "3000 rpm" gives 3000.
      held_to = std::stof(line.substr(10));
    } else if (starts_with(line, "$ ")) {
      GoldenCase golden_case;
      golden_case.where = where;
      golden_case.behaviour = comment;
      golden_case.held_to = held_to;
      golden_case.command_line = number;
      try {
        golden_case.words = split_command(std::string_view(line).substr(2));
      } catch (const std::runtime_error& error) {
        malformed(where, error.what());
      }
      if (golden_case.words.empty()) malformed(where, "no program named");
      bool closed = false;
      // Reads on from the same stream, so blank lines and lines starting with "#", "%" or "$" are
      // report text here. number must advance here too, or later cases would get wrong positions.
      for (std::string shown; std::getline(file, shown);) {
        ++number;
        if (starts_with(shown, "exit ")) {
          golden_case.status = std::stoi(shown.substr(5));
          golden_case.exit_line = number;
          closed = true;
          break;
        }
        // getline has dropped the LF; the report gets CR LF back on each line.
        golden_case.report += shown;
        golden_case.report += "\r\n";
      }
      if (!closed) malformed(where, "no \"exit N\" line ends the report");
      cases.push_back(std::move(golden_case));
      comment.clear();
      held_to.reset();
    } else if (line[0] != '#') {
      // A bare "#" or "#note" does not come here: it is passed over and leaves the waiting comment
      // as it was.
      malformed(where, "expected a comment, \"% held to N rpm\" or \"$ command\"");
    }
  }
  return cases;
}

bool runs_with_ceiling(const GoldenCase& golden_case, float ceiling) {
  // The match is exact: a case held to 3000 is left out for a ceiling of 2999 as well as for one
  // of 4000.
  return !golden_case.held_to || *golden_case.held_to == ceiling;
}

std::string expected_report(const GoldenCase& golden_case, std::string_view closing_notice) {
  std::string report = golden_case.report;
  // The search resumes after the inserted notice, so a closing notice that itself contains the
  // default one is not expanded again and the loop ends.
  for (auto at = report.find(default_notice); at != std::string::npos;
       at = report.find(default_notice, at + closing_notice.size())) {
    report.replace(at, default_notice.size(), closing_notice);
  }
  return report;
}

std::optional<std::string> recorded_lines(std::string_view report, int status,
                                          std::string_view closing_notice) {
  std::string text(report);
  if (closing_notice != default_notice) {
    for (auto at = text.find(closing_notice); at != std::string::npos;
         at = text.find(closing_notice, at + default_notice.size())) {
      text.replace(at, closing_notice.size(), default_notice);
    }
  }
  std::string lines;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) return std::nullopt;  // a last line without CR LF
    const std::string_view line = rest.substr(0, end);
    // An LF inside the line would make two lines of it when the file is read.
    if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    // read_golden_file would take this line as the end of the case and lose the rest of the
    // report.
    if (starts_with(line, "exit ")) return std::nullopt;
    lines.append(line);
    lines += '\n';
    rest.remove_prefix(end + 2);
  }
  lines += "exit " + std::to_string(status) + "\n";

  // What is read back must be the report itself, notice and all.
  GoldenCase read_back;
  // Stops at the exit line added above; no report line can stop it sooner, since those starting
  // with "exit " were refused.
  for (std::string_view rest_lines(lines); !starts_with(rest_lines, "exit ");) {
    const std::size_t end = rest_lines.find('\n');
    read_back.report.append(rest_lines.substr(0, end));
    read_back.report += "\r\n";
    rest_lines.remove_prefix(end + 1);
  }
  // Fails, for one, when a build with another notice prints the default text itself: reading back
  // would turn that into the build's notice.
  if (expected_report(read_back, closing_notice) != report) return std::nullopt;
  return lines;
}

std::string rerecorded(std::string_view file_text, std::vector<Rerecording> changes) {
  std::vector<std::string> lines;  // each with its LF, if it has one
  for (std::string_view rest = file_text; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::size_t length = end == std::string_view::npos ? rest.size() : end + 1;
    lines.emplace_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  // From the last case up, so that the earlier line numbers still hold.
  std::sort(changes.begin(), changes.end(), [](const Rerecording& a, const Rerecording& b) {
    return a.golden_case->command_line > b.golden_case->command_line;
  });
  for (const Rerecording& change : changes) {
    const GoldenCase& golden_case = *change.golden_case;
    // Line numbers count from 1, so an exit line that is the last line equals lines.size().
    if (golden_case.exit_line > lines.size() || golden_case.exit_line <= golden_case.command_line) {
      throw std::runtime_error(golden_case.where + ": not a case of this file");
    }
    std::vector<std::string> replacement;
    for (std::string_view rest(change.lines); !rest.empty();) {
      const std::size_t end = rest.find('\n');
      // Needs an LF at the end of change.lines, as recorded_lines writes it.
      replacement.emplace_back(rest.substr(0, end + 1));
      rest.remove_prefix(end + 1);
    }
    // A file whose last line is the exit line without an LF keeps it so.
    if (golden_case.exit_line == lines.size() && lines.back().back() != '\n' &&
        !replacement.empty()) {
      replacement.back().pop_back();
    }
    const auto first = lines.begin() + static_cast<std::ptrdiff_t>(golden_case.command_line);
    const auto last = lines.begin() + static_cast<std::ptrdiff_t>(golden_case.exit_line);
    lines.erase(first, last);
    // The position is worked out afresh because erase made the earlier iterators invalid.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(golden_case.command_line),
                 replacement.begin(), replacement.end());
  }
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

}  // namespace golden
