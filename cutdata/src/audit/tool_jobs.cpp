#include "audit/tool_jobs.hpp"

#include "numbers/decimal_reading.hpp"
#include "reading/batch_reader.hpp"
#include "running/typed_job.hpp"

namespace cutdata {
namespace {

// A tools file of more tools than any changer holds is no tools file.
constexpr std::size_t most_tools = 1000;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A tool table's field before the comment: a letter and a number (P1, D0.5, Z-1.2).
bool table_field(std::string_view word) {
  if (word.size() < 2 ||
      std::string_view("PDXYZABCUVWIJQpdxyzabcuvwijq").find(word[0]) == std::string_view::npos) {
    return false;
  }
  return read_double(word.substr(1)).has_value();
}

std::string not_a_field(std::string_view word) {
  std::string why(1, '\'');
  why += word;
  why += "' is no tool table field (P, D, X... and a number)";
  return why;
}

// Where a tool's number would be too large to mean one.
constexpr std::size_t longest_tool_number = 6;

}  // namespace

std::string ToolJobs::read_line(std::string_view text, int line) {
  text = trimmed(text);
  if (text.empty() || text.front() == ';' || text.front() == '#') return "";
  std::vector<std::string_view> words;
  const std::size_t semicolon = text.find(';');
  split_words(text.substr(0, semicolon), words);
  const std::string_view first = words.empty() ? std::string_view() : words[0];
  if (first.size() < 2 || (first[0] != 'T' && first[0] != 't') || !all_digits(first.substr(1)) ||
      first.size() > longest_tool_number + 1) {
    return "neither a tool table line (T<n> P<p> D<d> ;PROGRAM WORDS) nor a tool's job "
           "(T<n> PROGRAM WORDS)";
  }
  auto job = std::make_unique<ToolJob>();
  for (const char digit : first.substr(1)) job->tool = job->tool * 10 + (digit - '0');
  job->line = line;
  const std::string tool_name = std::string("T") + std::to_string(job->tool);
  if (job->tool == 0) return "T0 is no tool (it is the empty spindle)";
  if (const ToolJob* given = find(job->tool)) {
    return tool_name + std::string(" is given again (first on line ") +
           std::to_string(given->line) + ")";
  }
  if (tools_.size() >= most_tools)
    return std::string("more than ") + std::to_string(most_tools) + " tools";
  std::vector<std::string_view> job_words;
  if (semicolon != std::string_view::npos) {
    for (std::size_t i = 1; i < words.size(); ++i) {
      if (!table_field(words[i])) return not_a_field(words[i]);
    }
    // The job is the comment up to " = ", where cutdata's writer puts the figures.
    std::string_view comment = text.substr(semicolon + 1);
    comment = comment.substr(0, comment.find(" = "));
    split_words(comment, job_words);
  } else if (words.size() < 2 || !table_field(words[1])) {
    job_words.assign(words.begin() + 1, words.end());
  } else {
    // A tool table's line without a comment: a tool with no job.
    for (std::size_t i = 2; i < words.size(); ++i) {
      if (!table_field(words[i])) return not_a_field(words[i]);
    }
  }
  if (!job_words.empty()) {
    job->program = find_program(job_words[0]);
    if (!job->program) {
      std::string why = tool_name + ": no program named '";
      why += job_words[0];
      why += std::string("' (") + program_names() + ")";
      return why;
    }
    job->typed.emplace_back(job->program->description->name);
    for (std::size_t i = 1; i < job_words.size(); ++i) job->typed.emplace_back(job_words[i]);
    for (const std::string& word : job->typed) {
      job->words.push_back(word);
      if (!job->job.empty()) job->job += ' ';
      job->job += word;
    }
    if (std::string why = run(*job); !why.empty())
      return tool_name + std::string("'s job ") + job->job + std::string(": ") + why;
  }
  tools_.push_back(std::move(job));
  return "";
}

std::string ToolJobs::run(ToolJob& job) {
  if (auto refusal = run_typed_job(*job.program, job.words, machine_, settings_, nullptr,
                                   job.metric, job.outcome, RecordScope::whole)) {
    return refusal->why;
  }
  const JobOutcome& outcome = job.outcome;
  if (strict_) {
    if (const Warning* refusal = outcome.strict_refusal()) {
      return std::string("refused by --strict: ") + std::string(refusal->text);
    }
  }
  if (outcome.status == toolkit::exit_status::no_report) {
    for (int i = 0; i < outcome.warning_count; ++i) {
      if (!outcome.warnings[i].text.empty()) return std::string(outcome.warnings[i].text);
    }
    return "no report: the program refuses these words";
  }
  job.usable = outcome.usable();
  for (int i = 0; i < outcome.warning_count; ++i) {
    const Warning& warning = outcome.warnings[i];
    if (!warning.flags) continue;
    if (!job.not_usable.empty()) job.not_usable += "; ";
    job.not_usable += warning.text.empty() ? warning.code : warning.text;
  }
  const ProgramDescription& program = *job.program->description;
  const std::size_t speed = meaning_figure(program, FigureMeaning::spindle_speed);
  const std::size_t feed = meaning_figure(program, FigureMeaning::table_feed);
  const bool shown = speed < program.figures.size() && feed < program.figures.size() &&
                     outcome.figures[speed].shown && outcome.figures[feed].shown;
  if (!shown) {
    if (job.usable) job.not_usable = "its report gives no speed or feed";
    job.usable = false;
    return "";
  }
  job.rpm_digits = outcome.figures[speed].view();
  job.feed_digits = outcome.figures[feed].view();
  if (settings_.millimetres) {
    job.feed_digits = metric_figure(job.feed_digits, program.figures[feed].unit).text.view();
  }
  job.rpm = read_double(job.rpm_digits).value_or(0.0);
  job.feed = read_double(job.feed_digits).value_or(0.0);
  return "";
}

const ToolJob* ToolJobs::find(int tool) const {
  for (const auto& job : tools_) {
    if (job->tool == tool) return job.get();
  }
  return nullptr;
}

}  // namespace cutdata
