#include "text_diff.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace text_diff {
namespace {

// Lines with their line ends, so that a CR or a missing LF is part of the line.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

enum class Kind { same, removed, added };

struct Step {
  Kind kind;
  std::size_t line;  // index into the expected lines (same, removed) or the actual ones (added)
};

// The shortest edit by longest common subsequence: reports are tens of
// lines, so the quadratic table is small.
std::vector<Step> edit_script(const std::vector<std::string_view>& a,
                              const std::vector<std::string_view>& b) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  std::vector<std::size_t> common((n + 1) * (m + 1), 0);
  auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return common[i * (m + 1) + j]; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  std::vector<Step> steps;
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      steps.push_back({Kind::same, i});
      ++i;
      ++j;
    } else if (j < m && (i == n || at(i, j + 1) > at(i + 1, j))) {
      steps.push_back({Kind::added, j++});
    } else {
      steps.push_back({Kind::removed, i++});
    }
  }
  return steps;
}

std::string range(std::size_t first, std::size_t count) {
  // A hunk with no lines on one side names the line before it.
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

}  // namespace

std::string visible(std::string_view line) {
  std::string shown;
  for (const unsigned char c : line) {
    if (c == '\n') {
      shown += '$';
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (c < 0x20 || c > 0x7e) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      shown += escape;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

std::string unified_diff(std::string_view expected, std::string_view actual,
                         std::string_view expected_label, std::string_view actual_label) {
  if (expected == actual) return {};
  const auto a = lines_of(expected);
  const auto b = lines_of(actual);
  const std::vector<Step> steps = edit_script(a, b);
  constexpr std::size_t context = 3;

  std::string diff = "--- " + std::string(expected_label) + "\n+++ " +
                     std::string(actual_label) + "\n";
  // Where each step stands in both texts, to number the hunks.
  std::vector<std::size_t> a_before(steps.size() + 1, 0);
  std::vector<std::size_t> b_before(steps.size() + 1, 0);
  for (std::size_t s = 0; s < steps.size(); ++s) {
    a_before[s + 1] = a_before[s] + (steps[s].kind != Kind::added);
    b_before[s + 1] = b_before[s] + (steps[s].kind != Kind::removed);
  }
  std::size_t s = 0;
  while (s < steps.size()) {
    if (steps[s].kind == Kind::same) {
      ++s;
      continue;
    }
    // A hunk: `context` lines before the first change, and after the last
    // change that follows the one before within 2 * context lines.
    const std::size_t begin = s >= context ? s - context : 0;
    std::size_t last_change = s;
    for (std::size_t k = s; k < steps.size() && k - last_change <= 2 * context; ++k) {
      if (steps[k].kind != Kind::same) last_change = k;
    }
    const std::size_t end = std::min(steps.size(), last_change + context + 1);
    diff += "@@ -" + range(a_before[begin], a_before[end] - a_before[begin]) + " +" +
            range(b_before[begin], b_before[end] - b_before[begin]) + " @@\n";
    for (std::size_t k = begin; k < end; ++k) {
      const Step& step = steps[k];
      const char mark = step.kind == Kind::same ? ' ' : step.kind == Kind::removed ? '-' : '+';
      const std::string_view line = step.kind == Kind::added ? b[step.line] : a[step.line];
      diff += mark;
      diff += visible(line);
      diff += '\n';
    }
    s = end;
  }
  return diff;
}

}  // namespace text_diff
