#include "golden_cases.hpp"

#include <fstream>
#include <stdexcept>

namespace golden {
namespace {

constexpr std::string_view default_notice = "Verify data before machining.";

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
      word.append(command.substr(i + 1, end - i - 1));
      i = end;
      in_word = true;
    } else if (c == '\\' && i + 1 < command.size()) {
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
      held_to = std::stof(line.substr(10));
    } else if (starts_with(line, "$ ")) {
      GoldenCase golden_case;
      golden_case.where = where;
      golden_case.behaviour = comment;
      golden_case.held_to = held_to;
      try {
        golden_case.words = split_command(std::string_view(line).substr(2));
      } catch (const std::runtime_error& error) {
        malformed(where, error.what());
      }
      if (golden_case.words.empty()) malformed(where, "no program named");
      bool closed = false;
      for (std::string shown; std::getline(file, shown);) {
        ++number;
        if (starts_with(shown, "exit ")) {
          golden_case.status = std::stoi(shown.substr(5));
          closed = true;
          break;
        }
        golden_case.report += shown;
        golden_case.report += "\r\n";
      }
      if (!closed) malformed(where, "no \"exit N\" line ends the report");
      cases.push_back(std::move(golden_case));
      comment.clear();
      held_to.reset();
    } else if (line[0] != '#') {
      malformed(where, "expected a comment, \"% held to N rpm\" or \"$ command\"");
    }
  }
  return cases;
}

bool runs_with_ceiling(const GoldenCase& golden_case, float ceiling) {
  return !golden_case.held_to || *golden_case.held_to == ceiling;
}

std::string expected_report(const GoldenCase& golden_case, std::string_view closing_notice) {
  std::string report = golden_case.report;
  for (auto at = report.find(default_notice); at != std::string::npos;
       at = report.find(default_notice, at + closing_notice.size())) {
    report.replace(at, default_notice.size(), closing_notice);
  }
  return report;
}

}  // namespace golden
