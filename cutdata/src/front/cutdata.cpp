#include "cutdata/cutdata.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audit/audit_run.hpp"
#include "reading/batch_reader.hpp"
#include "cutdata/ceiling.hpp"
#include "cutdata/machine_profile.hpp"
#include "writing/describe.hpp"
#include "writing/format_table.hpp"
#include "writing/escaping.hpp"
#include "writing/formats.hpp"
#include "reading/option_table.hpp"
#include "writing/gcode.hpp"
#include "writing/tool_table.hpp"
#include "running/grbl_settings.hpp"
#include "running/hole_making.hpp"
#include "running/jobs.hpp"
#include "running/machine.hpp"
#include "writing/machine_record.hpp"
#include "running/strict.hpp"
#include "running/typed_job.hpp"
#include "toolkit/build_settings.hpp"
#include "toolkit/hot_inline.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/spindle_speed.hpp"
#include "running/units.hpp"
#include "writing/units_record.hpp"
#include "running/verdict.hpp"
#include "holes/hole_gcode.hpp"
#include "holes/hole_plan.hpp"
#include "holes/hole_writing.hpp"
#include "numbers/decimal_reading.hpp"

namespace cutdata {
namespace {

float build_ceiling_rpm();

// Whether a word names one of cutdata's long options, with or without
// "=value" ("-h" is a program's word there: talven -h reads it as 0).
bool names_an_option(std::string_view word) {
  if (!word.starts_with("--")) return false;
  return find_option(word.substr(0, word.find('='))) != nullptr;
}

// The first word after the program's name that is one of cutdata's
// options, or nullptr: no program takes one, and an option there is one
// the user meant to give.
const std::string_view* option_after_program(const std::vector<std::string_view>& words) {
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (names_an_option(words[i])) return &words[i];
  }
  return nullptr;
}

std::string options_go_first(std::string_view option) {
  std::string text(1, '\'');
  text += option;
  text += "' after the program's name: options go before PROGRAM";
  return text;
}

// What a record's flagging warnings say, one after the other.
std::string flagging_reasons(const JobOutcome& outcome) {
  std::string why;
  for (int i = 0; i < outcome.warning_count; ++i) {
    if (!outcome.warnings[i].flags) continue;
    if (!why.empty()) why += "; ";
    why += outcome.warnings[i].text.empty() ? outcome.warnings[i].code : outcome.warnings[i].text;
  }
  return why;
}

using toolkit::exit_status::no_report;
using toolkit::exit_status::output_failed;

constexpr std::string_view usage_line =
    "usage: cutdata [--format text|json|csv|gcode|tbl|fctb|fusion] [--machine FILE] [--max-rpm N] [--rpm N]\n"
    "               [--units in|mm] [--strict] PROGRAM WORD...\n"
    "       cutdata [OPTIONS] --batch FILE\n"
    "       cutdata [OPTIONS] --tools FILE audit PROGRAM.ngc\n"
    "       cutdata [OPTIONS] hole counterbore|countersink|ream|tap|spot SIZE [MATERIAL]\n"
    "       cutdata --describe";

// Output goes out in blocks of about this size, never a write per field.
constexpr std::size_t block_size = 1 << 16;

// Every line for standard error goes out here: the words in it come from
// the user and may hold control bytes.
void tell(Io& io, std::string_view line) { io.write_error(shown_on_terminal(line)); }

std::string no_such_program(std::string_view name) {
  return "no program named '" + std::string(name) + "' (" + program_names() + ")";
}

struct Options {
  Format format = Format::text;
  std::optional<std::string_view> max_rpm;
  std::optional<std::string_view> machine;
  std::optional<std::string_view> machine_grbl;
  std::optional<std::string_view> rpm;
  bool strict = false;
  Units units = Units::inches;
  std::optional<std::string_view> units_given;
  bool units_stated = false;  // by --units or CUTDATA_UNITS
  std::optional<std::string_view> batch;
  std::optional<std::string_view> tools;
  GcodeOptions gcode;
  std::string_view gcode_option;  // the first G-code option given, if any
  std::optional<std::string_view> tool;  // --first-tool as given
  int first_tool = 1;
  int first_word = 0;  // the program's name; 0 when none
  // A hole's own options (`hole KIND SIZE`), as typed.
  std::optional<Fit> fit;
  std::optional<std::string_view> thread_percent, drill_sfm, drill_ipr, tap_rpm;
  std::string_view hole_option;  // the first of them given, if any
};

// The word that starts a hole rather than a program's job.
constexpr std::string_view hole_word = "hole";

// A run of one program's step of a hole: what it writes, kept.
class CapturedIo final : public Io {
 public:
  const char* environment(const char*) override { return nullptr; }
  bool open_input(std::string_view) override { return false; }
  long read_input(char*, std::size_t) override { return -1; }
  std::size_t write_output(std::string_view bytes) override {
    output += bytes;
    return bytes.size();
  }
  void write_error(std::string_view line) override { errors.emplace_back(line); }
  std::string output;
  std::vector<std::string> errors;
};

// A tool number as --first-tool takes it: digits only, 1 to highest_tool_number.
std::optional<int> read_tool_number(std::string_view typed) {
  if (typed.empty() || typed.size() > 5) return std::nullopt;
  int number = 0;
  for (const char c : typed) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > highest_tool_number) return std::nullopt;
  return number;
}

class Session {
 public:
  Session(Io& io, const Options& options, const Machine& machine)
      : io_(io),
        options_(options),
        format_(format_description(options.format)),
        scope_(format_.kind == FormatKind::gcode ? RecordScope::cutting : RecordScope::whole),
        machine_(machine) {
    // (Its text for the run is made only for a run that writes G-code.)
    if (format_.kind == FormatKind::gcode) gcode_.emplace(options.gcode);
    if (format_.kind == FormatKind::tool_table) tool_numbers_.emplace(options.first_tool);
  }

  // One job: its words are the program's name and its arguments, exactly
  // as typed. `line` numbers a batch line, 0 for the command line.
  void run(const std::vector<std::string_view>& words, int line) {
    if (words[0] == hole_word) return hole(words, line);
    const int tool = tool_numbers_ ? tool_numbers_->take_number() : 0;
    const RegisteredProgram* program = program_named(words[0]);
    if (!program) {
      return refused_line(words, line, "unknown_program", no_such_program(words[0]));
    }
    if (const std::string_view* option = option_after_program(words)) {
      return refused_line(words, line, "option_after_program", options_go_first(*option));
    }
    program_words_.assign(words.begin(), words.end());
    program_words_[0] = program->description->name;
    const std::vector<std::string_view>& program_words = program_words_;
    const bool metric = options_.units == Units::millimetres;
    const TypedLength* depth = options_.gcode.depth ? &*options_.gcode.depth : nullptr;
    if (auto refusal = run_typed_job(*program, program_words, machine_, run_settings(), depth,
                                     metric_, outcome_, scope_)) {
      return refused_line(words, line, refusal->code, refusal->why);
    }
    outcome_.line = line;
    if (options_.strict) {
      if (const Warning* refusal = outcome_.strict_refusal()) {
        const std::string why = std::string(program->description->name) + ": " +
                                std::string(refusal->text);
        if (format_.kind != FormatKind::records) {
          error(line, why);
          if (format_.kind == FormatKind::gcode) gcode_->refusal(out_, words, refusal->text);
          status_ = std::max(status_, no_report);
          return;
        }
        return refused_by_strict(program_words, why);
      }
    }
    status_ = std::max(status_, outcome_.verdict_status());
    switch (format_.kind) {
      case FormatKind::report:
        // The report's bytes stay the program's: a terminal is told on
        // standard error that they are not to be cut from.
        if (!outcome_.usable()) error(line, "NOT FOR CUTTING: " + flagging_reasons(outcome_));
        out_ += outcome_.report.bytes();
        // What the machine made of the report's figures, then those figures in mm.
        if (machine_.changes_figures()) append_machine_lines(out_, outcome_, machine_);
        if (metric) append_metric_text(out_, outcome_, metric_);
        break;
      case FormatKind::records:
        write_record(outcome_, program_words);
        if (metric) append_metric_fields(outcome_, metric_);
        break;
      case FormatKind::gcode: gcode_->job(out_, outcome_, words); break;
      case FormatKind::tool_table:
        if (!outcome_.usable()) {
          error(line, "NOT FOR CUTTING: " + flagging_reasons(outcome_) + " (no line for T" +
                          std::to_string(tool) + ")");
        } else {
          write_tool(tool, words, line);
        }
        break;
    }
    record_ends_.push_back({out_.size(), line});
    if (out_.size() >= block_size) flush();
  }

  // A hole: KIND SIZE [MATERIAL] after the word hole. Each step that a
  // program covers is run as `cutdata PROGRAM WORDS` would run it, under
  // the same options (its own depth as --depth where its report gives
  // none), and its record goes into the hole's as it was written.
  void hole(const std::vector<std::string_view>& words, int line) {
    if (const std::string_view* option = option_after_program(words)) {
      error(line, options_go_first(*option));
      status_ = std::max(status_, no_report);
      return;
    }
    if (words.size() < 3 || words.size() > 4) {
      error(line, "hole takes KIND SIZE [MATERIAL]: KIND is " + hole_kind_names(", "));
      status_ = std::max(status_, no_report);
      return;
    }
    if (options_.batch && (options_.format == Format::csv || options_.format == Format::gcode)) {
      error(line, options_.format == Format::csv
                      ? "hole: a hole's CSV rows have their own columns: run it alone, not in a batch"
                      : "hole: a hole's G-code is a whole program: run it alone, not in a batch");
      status_ = std::max(status_, no_report);
      return;
    }
    if (format_.kind == FormatKind::tool_table) {
      // A table holds a job a tool; a hole is several tools' jobs in order.
      error(line, "hole: a tool table or library holds one job a tool, not a hole's steps: "
                  "write the steps' jobs (--format json gives them) as a batch");
      status_ = std::max(status_, no_report);
      return;
    }
    HoleRequest request;
    request.kind = words[1];
    request.size = words[2];
    if (words.size() == 4) request.material = words[3];
    request.units = options_.units;
    if (options_.fit) request.fit = *options_.fit;
    if (options_.thread_percent) request.thread_percent = *options_.thread_percent;
    if (options_.gcode.depth) request.depth = options_.gcode.depth->typed;
    request.drill_sfm = options_.drill_sfm;
    request.drill_ipr = options_.drill_ipr;
    request.tap_rpm = options_.tap_rpm;
    request.ceiling_rpm = machine_.ceiling.rpm;
    request.ceiling_text = machine_.ceiling.text;
    const HolePlan plan = plan_hole(request);
    if (!plan.refusal.empty()) {
      error(line, plan.refusal);
      status_ = std::max(status_, no_report);
      return;
    }
    if (format_.kind == FormatKind::gcode) return hole_program(request, plan);
    std::vector<StepOutcome> outcomes(plan.steps.size());
    std::string program_header;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
      const HoleStep& step = plan.steps[i];
      if (step.program.empty()) continue;
      Options step_options = options_;
      step_options.batch.reset();
      step_options.gcode.depth.reset();
      if (!step.depth.empty()) {
        const OptionDescription& depth = option_table[static_cast<std::size_t>(OptionId::depth)];
        if (auto why = set_gcode_option(step_options.gcode, depth, step.depth)) {
          error(line, "hole: step " + std::to_string(i + 1) + ": " + *why);
        } else if (auto unsettled = settle_gcode_options(step_options.gcode, options_.units)) {
          error(line, "hole: step " + std::to_string(i + 1) + ": " + *unsettled);
        }
      }
      StepOutcome& outcome = outcomes[i];
      run_step(step, step_options, outcome);
      if (options_.format == Format::csv) {
        // The header of the programs' columns, the same for every step.
        const std::size_t end = outcome.output.find("\r\n");
        if (program_header.empty()) program_header = outcome.output.substr(0, end);
        outcome.output.erase(0, end + 2);
      }
      tell_step_errors(line, i, step, outcome);
    }
    HoleRecord record{&request, &plan, &outcomes, line};
    settle_hole(record);
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
      for (const std::string& flag : plan.steps[i].flags) {
        error(line, "hole step " + std::to_string(i + 1) + ": NOT FOR CUTTING: " + flag);
      }
    }
    switch (options_.format) {
      case Format::json: append_hole_json(out_, record); break;
      case Format::csv:
        append_hole_csv_header(out_, program_header);
        append_hole_csv(out_, record, program_header);
        break;
      case Format::text:
      case Format::gcode:  // written as a program above
      case Format::tbl:    // refused above
      case Format::fctb:
      case Format::fusion: append_hole_text(out_, record); break;
    }
    status_ = std::max(status_, record.status);
    record_ends_.push_back({out_.size(), line});
    if (out_.size() >= block_size) flush();
  }

  // A program's step run alone as `cutdata PROGRAM WORDS` under `options`.
  void run_step(const HoleStep& step, const Options& options, StepOutcome& outcome) {
    CapturedIo captured;
    Session step_session(captured, options, machine_);
    const std::vector<std::string_view> step_words(step.words.begin(), step.words.end());
    step_session.begin();
    step_session.run(step_words, 0);
    outcome.status = step_session.finish();
    outcome.output = std::move(captured.output);
    outcome.errors = std::move(captured.errors);
  }

  // The options of a program's step: the run's, with the step's own depth
  // where its report gives none.
  Options step_options(const HoleStep& step, int line, std::size_t number) {
    Options options = options_;
    options.batch.reset();
    options.gcode.depth.reset();
    options.gcode.program = false;
    if (!step.depth.empty()) {
      const OptionDescription& depth = option_table[static_cast<std::size_t>(OptionId::depth)];
      if (auto why = set_gcode_option(options.gcode, depth, step.depth)) {
        error(line, "hole: step " + std::to_string(number) + ": " + *why);
      } else if (auto unsettled = settle_gcode_options(options.gcode, options_.units)) {
        error(line, "hole: step " + std::to_string(number) + ": " + *unsettled);
      }
    }
    return options;
  }

  void tell_step_errors(int line, std::size_t at, const HoleStep& step, const StepOutcome& outcome) {
    for (const std::string& said : outcome.errors) {
      const std::string_view text = std::string_view(said).starts_with("cutdata: ")
                                        ? std::string_view(said).substr(9)
                                        : std::string_view(said);
      error(line, "hole step " + std::to_string(at + 1) + " (" + std::string(step.program) +
                      "): " + std::string(text));
    }
  }

  // The hole as one whole program: its start and end as --program writes
  // them, each program's step its block as `cutdata --format gcode
  // [--depth D] PROGRAM WORDS` writes it, a drill's or tap's its own, and
  // a stop for the tool change between two steps.
  void hole_program(const HoleRequest& request, const HolePlan& plan) {
    Options program = options_;
    program.gcode.program = true;
    program.gcode.depth.reset();
    CapturedIo frame;
    Session whole(frame, program, machine_);
    whole.begin();
    whole.flush();
    out_ += frame.output;
    frame.output.clear();
    append_hole_program_title(out_, request);
    std::size_t without_motion = 0;  // the first step without, numbered from 1
    int status = 0;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
      const HoleStep& step = plan.steps[i];
      if (i > 0 && without_motion == 0) append_hole_tool_change(out_, options_.gcode, i + 1, step);
      if (without_motion != 0) {
        append_hole_step_skipped(out_, i + 1, step, without_motion);
        if (!step.program.empty()) status = std::max(status, 1);
        continue;
      }
      bool moved = false;
      if (step.program.empty()) {
        moved = append_hole_step_block(out_, options_.gcode, options_.units, i + 1, step);
        if (!step.flags.empty()) status = std::max(status, 1);
        for (const std::string& flag : step.flags) {
          error(0, "hole step " + std::to_string(i + 1) + ": NOT FOR CUTTING: " + flag);
        }
      } else {
        StepOutcome outcome;
        run_step(step, step_options(step, 0, i + 1), outcome);
        tell_step_errors(0, i, step, outcome);
        out_ += outcome.output;
        status = std::max(status, outcome.status);
        moved = outcome.status == 0 && outcome.output.find(" M3\n") != std::string::npos;
      }
      if (!moved) without_motion = i + 1;
    }
    status_ = std::max(status_, status);
    whole.finish();
    out_ += frame.output;
    hole_program_written_ = true;
  }

  // A batch line longer than the reader holds: `words` are those of its
  // start; the record names the program only if the line starts with one.
  void too_long(const std::vector<std::string_view>& words, int line) {
    if (tool_numbers_) tool_numbers_->take_number();
    const RegisteredProgram* program = words.empty() ? nullptr : find_program(words[0]);
    refused_line({program ? program->description->name : std::string_view()}, line,
                 "line_too_long",
                 "longer than " + std::to_string(BatchReader::longest_line) +
                     " bytes: not run");
  }

  void begin() {
    if (format_.kind == FormatKind::gcode) gcode_->begin(out_);
    if (format_.kind == FormatKind::tool_table) out_ += format_.library.opening;
    if (format_.kind == FormatKind::records) {
      format_.records.header(out_, machine_.changes_figures());
      if (options_.units == Units::millimetres && format_.records.metric_header) {
        insert_before_end(format_.records.closing, [this] { format_.records.metric_header(out_); });
      }
    }
  }

  // Hands over what is written so far; after a refused write, nothing more.
  void flush() {
    if (!out_.empty() && !output_failed_) {
      const std::size_t taken = io_.write_output(out_.view());
      output_failed_ = taken < out_.size();
      for (const RecordEnd& record : record_ends_) {
        if (record.end <= taken) last_whole_line_ = record.line;
      }
    }
    out_.clear();
    record_ends_.clear();
  }

  bool output_failed() const { return output_failed_; }

  // How every job of the run is run: in the jobs' units, with the build's ceiling.
  RunSettings run_settings() const {
    return {options_.units == Units::millimetres, options_.units_stated, build_ceiling_rpm()};
  }

  // A batch stopped by its input: the jobs before it stand.
  void stop(int line, const std::string& why) {
    error(line, why);
    status_ = std::max(status_, no_report);
  }

  int finish() {
    if (format_.kind == FormatKind::gcode && !output_failed_ && !hole_program_written_) {
      gcode_->end(out_);
    }
    if (format_.kind == FormatKind::tool_table && !output_failed_) {
      out_ += format_.library.closing;
    }
    flush();
    if (!output_failed_) return status_;
    if (options_.batch) {
      tell(io_, last_whole_line_ > 0
                    ? "cutdata: output failed; the last whole record written is line " +
                          std::to_string(last_whole_line_) + "'s"
                    : std::string("cutdata: output failed before the first whole record"));
    } else {
      tell(io_, "cutdata: output failed: the job's record was not written whole");
    }
    return toolkit::exit_status::output_failed;
  }

  void error(int line, const std::string& text) {
    tell(io_, "cutdata: " + (line > 0 ? "line " + std::to_string(line) + ": " : "") + text);
  }

 private:
  struct RecordEnd {
    std::size_t end;  // in out_
    int line;
  };

  // A job of its own with status 2, so that a batch goes on and its output
  // still shows the line: in text format a line on standard error.
  // (Not inlined, nor is refused_by_strict: each holds a record's outcome of
  // 6 KB, which would widen run()'s frame for every job, refused or not, and
  // push the job's calls two stack pages deeper.)
  [[gnu::noinline]] void refused_line(const std::vector<std::string_view>& words, int line, std::string_view code,
                    const std::string& why) {
    const std::string text = (line > 0 ? "line " + std::to_string(line) + ": " : "") + why;
    status_ = std::max(status_, no_report);
    if (format_.kind != FormatKind::records) {
      tell(io_, "cutdata: " + text);
      if (format_.kind == FormatKind::gcode) gcode_->refusal(out_, words, why);
      return;
    }
    // The speed and feed every program gives, neither shown.
    static constexpr std::array<toolkit::FigureDescription, 2> speed_and_feed{{
        {"rpm", "Spindle speed", "rpm", {0, 0}, false, toolkit::FigureRole::speed,
         toolkit::FigureMeaning::spindle_speed},
        {"ipm", "Feed", "ipm", {0, 0}, false, toolkit::FigureRole::feed,
         toolkit::FigureMeaning::table_feed},
    }};
    const ProgramDescription unknown{words[0], "", false, {}, {}, speed_and_feed};
    JobOutcome outcome;
    outcome.program = &unknown;
    outcome.status = no_report;
    outcome.line = line;
    outcome.warnings[0] = {code, text};
    outcome.warning_count = 1;
    outcome.machine.in_force = machine_.changes_figures();
    if (machine_.profile) outcome.machine.machine_name = machine_.profile->name;
    outcome.machine.machine_json = machine_.name_as_json;
    write_record(outcome, words);
    if (options_.units == Units::millimetres) append_metric_fields(outcome, MetricJob());
    record_ends_.push_back({out_.size(), line});
    if (out_.size() >= block_size) flush();
  }

  // The job's record without its report and figures: status 2, the
  // refusal first among the warnings, then what else was found.
  [[gnu::noinline]] void refused_by_strict(const std::vector<std::string_view>& words,
                                           const std::string& why) {
    JobOutcome refused;
    refused.program = outcome_.program;
    refused.status = no_report;
    refused.line = outcome_.line;
    refused.max_rpm_text = outcome_.max_rpm_text;
    // With a machine in force its columns and fields are in every record,
    // this one's empty: a CSV row keeps the header's columns.
    refused.machine.in_force = machine_.changes_figures();
    refused.machine.machine_name = outcome_.machine.machine_name;
    refused.machine.machine_json = machine_.name_as_json;
    refused.add_composed_warning("strict_refusal", "refused by --strict: " + why, true);
    for (int i = 0; i < outcome_.warning_count; ++i) {
      const Warning& warning = outcome_.warnings[i];
      if (warning.strict_refuses) {
        refused.add_composed_warning(warning.code, std::string(warning.text), true);
      } else {
        refused.add_warning(warning);
      }
    }
    status_ = std::max(status_, no_report);
    write_record(refused, words);
    if (options_.units == Units::millimetres) append_metric_fields(refused, metric_);
    record_ends_.push_back({out_.size(), outcome_.line});
    if (out_.size() >= block_size) flush();
  }

  // A usable job's tool, after the one before it in a library; a job the
  // format writes no tool for takes back what went before it.
  void write_tool(int tool, const std::vector<std::string_view>& words, int line) {
    const std::size_t before = out_.size();
    if (tools_written_ > 0) out_ += format_.library.between;
    if (const auto why = format_.tool_entry(out_, tool, outcome_, words,
                                            options_.units == Units::millimetres)) {
      out_.drop_last(out_.size() - before);
      error(line, std::string(outcome_.program->name) + ": " + *why);
      status_ = std::max(status_, no_report);
      return;
    }
    ++tools_written_;
  }

  // A job's record; a JSON record in inches, which gains no fields after
  // it is written, is the front end's to take instead.
  void write_record(const JobOutcome& outcome, const std::vector<std::string_view>& words) {
    if (options_.format == Format::json && options_.units != Units::millimetres &&
        io_.take_record(outcome, words)) {
      return;
    }
    format_.records.record(out_, outcome, words);
  }

  // A record just written gains its metric fields before its closing bytes.
  void append_metric_fields(const JobOutcome& outcome, const MetricJob& job) {
    insert_before_end(format_.records.closing,
                      [&] { format_.records.metric_fields(out_, outcome, job); });
  }

  // Before the record's closing bytes (a JSON record's "}\n", a CSV row's
  // CR LF), which every record of the format ends with.
  template <class Append>
  void insert_before_end(std::string_view closing, Append append_fields) {
    out_.drop_last(closing.size());
    append_fields();
    out_ += closing;
  }

  // A batch names one program line after line, as typed: the last one
  // found is looked at first.
  const RegisteredProgram* program_named(std::string_view typed) {
    if (!toolkit::speed_paths) return find_program(typed);  // the page looks every time
    if (last_program_ && typed == last_typed_) return last_program_;
    const RegisteredProgram* found = find_program(typed);
    if (found && typed.size() <= sizeof last_typed_text_) {
      typed.copy(last_typed_text_, typed.size());
      last_typed_ = {last_typed_text_, typed.size()};
      last_program_ = found;
    }
    return found;
  }

  Io& io_;
  const Options& options_;
  const FormatDescription& format_;
  const RecordScope scope_;  // a G-code block is cut from a record's few figures
  const Machine& machine_;
  JobOutcome outcome_;
  std::vector<std::string_view> program_words_;  // the job's words, the program's name first
  MetricJob metric_;
  std::optional<GcodeWriter> gcode_;  // with --format gcode
  std::optional<ToolNumbers> tool_numbers_;  // with a format of tools
  int tools_written_ = 0;
  RecordBuffer out_;
  std::vector<RecordEnd> record_ends_;  // of the records in out_
  int last_whole_line_ = 0;
  const RegisteredProgram* last_program_ = nullptr;
  char last_typed_text_[16] = {};
  std::string_view last_typed_;
  int status_ = 0;
  bool output_failed_ = false;
  bool hole_program_written_ = false;  // a hole's whole program, which ends itself
};

// The build's own ceiling, shown as it was set.
Ceiling build_ceiling() {
  return {toolkit::spindle_speed_limit, std::string(toolkit::spindle_speed_limit_shown)};
}

float build_ceiling_rpm() { return toolkit::spindle_speed_limit; }

// What --max-rpm and CUTDATA_MAX_RPM take, for their messages and the help:
// made when one needs it, not at every start.
std::string ceiling_rule() {
  std::string rule(lowest_ceiling);
  rule += " to ";
  rule += highest_ceiling;
  rule += " rpm, digits with at most one point";
  return rule;
}

// A text of the option table with the build's figures in place of their
// names: {ceiling_rule}, {build_ceiling}, {longest_line}.
std::string expanded(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    out += text.substr(0, open);
    const std::string_view name = text.substr(open + 1, close - open - 1);
    if (name == "ceiling_rule") {
      out += ceiling_rule();
    } else if (name == "build_ceiling") {
      out += build_ceiling().text;
    } else if (name == "longest_line") {
      out += std::to_string(BatchReader::longest_line);
    } else {
      out += text.substr(open, close - open + 1);
    }
    text.remove_prefix(close + 1);
  }
  out += text;
  return out;
}

// What an option's value must be: a choice's words, else the table's text.
std::string option_needs(const OptionDescription& option) {
  return option.value == OptionValue::choice ? choice_list(option) : expanded(option.needs);
}

// The options' part of the help: each option's name and value, its help
// beside them from the 27th column (below them when they are longer).
void append_options_help(std::string& out) {
  constexpr std::size_t help_column = 26;
  for (const OptionDescription& option : option_table) {
    if (option.help.empty()) continue;
    std::string left = "  ";
    if (!option.help_label.empty()) {
      left += option.help_label;
    } else {
      left += option.name;
      if (!option.value_name.empty()) {
        left += ' ';
        left += option.value_name;
      }
    }
    out += left;
    if (left.size() < help_column) {
      out.append(help_column - left.size(), ' ');
    } else {
      out += '\n';
      out.append(help_column, ' ');
    }
    const std::string help = expanded(option.help);
    for (const char c : help) {
      out += c;
      if (c == '\n') out.append(help_column, ' ');
    }
    out += '\n';
  }
}

// Whether every byte of `text` went out.
bool write_all(Io& io, std::string_view text) { return io.write_output(text) == text.size(); }

// A paragraph broken into lines of at most 75 characters, at blanks.
void append_wrapped(std::string& out, std::string_view paragraph) {
  constexpr std::size_t width = 75;
  while (paragraph.size() > width) {
    std::size_t cut = paragraph.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = paragraph.find(' ');
    if (cut == std::string_view::npos) break;
    out += paragraph.substr(0, cut);
    out += '\n';
    paragraph.remove_prefix(cut + 1);
  }
  out += paragraph;
  out += '\n';
}

bool write_help(Io& io) {
  std::string text(usage_line);
  text += "\n\n";
  append_wrapped(text, "The cutting data of the programs for scripts and CAM: PROGRAM is " +
                           program_names(" or ") +
                           " (any case), and the WORDs are exactly what that program takes, "
                           "even those that start with '-'.");
  text += R"(
Options (before PROGRAM): a value is the next word or follows '='
(--format=json), and an option given twice counts as given last:
)";
  append_options_help(text);
  text += R"(
Every record says whether its figures are to be used ("usable"): false
when any of its warnings flags them (in text format, a line "NOT FOR
CUTTING" on standard error); a batch gives one record per job, in
order, with its input "line". The exit status follows it: 0 every
record usable, 1 a report that is not usable, 2 no report or a refused job
(the highest of a batch), 2 for a usage error, 3 when output failed.

Examples, which cutdata(1) shows with their output: a machine that runs to
6000 rpm; a 12.7 mm reamer typed in mm; a drill press from the example
profiles; a word --strict refuses; a block for a metric program, reaming
a 10 mm hole 15 mm deep:
  cutdata --max-rpm 6000 talven AL .25
  cutdata --units mm ream FE 12.7 COB
  cutdata --machine drill-press.json talven AL .5
  cutdata --strict talven 3/8
  cutdata --format gcode --units mm --depth 15 ream AL 10
)";
  return write_all(io, text);
}

bool write_version(Io& io) {
  std::string text = "cutdata 1.0.0\nspindle ceiling of this build: ";
  text += build_ceiling().text;
  text += " rpm\nclosing notice of this build: ";
  text += toolkit::closing_notice_text;
  text += '\n';
  return write_all(io, text);
}

// A hole option's figure: digits with at most one point, above 0 and at
// most its highest (a percentage from 50).
bool hole_figure_in_range(OptionId id, std::string_view typed) {
  const std::optional<PlainDecimal> plain = read_plain_decimal(typed);
  if (!plain) return false;
  const double value = read_double(typed).value_or(0.0);
  switch (id) {
    case OptionId::thread_percent: return value >= 50 && value <= 100;
    case OptionId::drill_sfm: return value > 0 && value <= 2000;
    case OptionId::drill_ipr: return value > 0 && value <= 2.54;
    case OptionId::tap_rpm: return value > 0 && value <= 5000;
    default: return false;
  }
}

int usage_error(Io& io, const std::string& why) {
  tell(io, "cutdata: " + why);
  tell(io, usage_line.substr(0, usage_line.find('\n')));
  tell(io, "Try 'cutdata --help' for more.");
  return no_report;
}

// Reads and answers line by line: the records so far go out whenever the
// input would wait, so that a slow writer gets each job's record at once.
int run_batch(Io& io, Session& session, std::string_view path) {
  if (!io.open_input(path)) {
    tell(io, "cutdata: cannot read " + std::string(path));
    return no_report;
  }
  session.begin();
  BatchReader reader(io, [&session] { session.flush(); });
  std::vector<std::string_view> words;
  while (!session.output_failed()) {
    const BatchReader::Line line = reader.next();
    switch (line.kind) {
      case BatchReader::Kind::line:
        split_words(line.text, words);
        if (words.empty() || words[0].front() == '#') continue;
        session.run(words, line.number);
        break;
      case BatchReader::Kind::too_long:
        split_words(line.text, words);
        if (!words.empty() && words[0].front() == '#') continue;  // a long comment
        session.too_long(words, line.number);
        break;
      case BatchReader::Kind::not_text:
        session.stop(line.number, "a NUL byte: " + std::string(path) +
                                      " is not a text file; the batch stops here");
        return session.finish();
      case BatchReader::Kind::read_failed:
        // (A directory opens, then fails at its first read.)
        if (line.number == 1) {
          session.stop(0, "cannot read " + std::string(path));
        } else {
          session.stop(line.number, "cannot read " + std::string(path) + " further");
        }
        return session.finish();
      case BatchReader::Kind::end: return session.finish();
    }
  }
  return session.finish();
}

// The profile of --machine or CUTDATA_MACHINE, with --max-rpm over its
// ceiling (CUTDATA_MAX_RPM is the setting for runs without a profile), and
// the operator's --rpm checked against it: 0, or the exit status of a
// refusal. A profile is used whole or not at all.
int read_machine(Io& io, const Options& options, Machine& machine) {
  if (options.machine && options.machine_grbl) {
    return usage_error(io, "--machine and --machine-grbl both give the machine: give one");
  }
  std::optional<std::string_view> path = options.machine ? options.machine : options.machine_grbl;
  std::string_view from = options.machine_grbl ? "--machine-grbl" : "--machine";
  if (!path) {
    if (const char* setting = io.environment("CUTDATA_MACHINE")) {
      if (!*setting) {
        return usage_error(io, "(set but empty) CUTDATA_MACHINE must name a machine profile file");
      }
      path = setting;
      from = "CUTDATA_MACHINE";
    }
  }
  if (path) {
    std::string why;
    const bool grbl = options.machine_grbl.has_value();
    const std::string what = grbl ? "grbl settings " : "machine profile ";
    const auto text = io.read_profile(*path, why);
    if (!text) {
      tell(io, "cutdata: cannot read the " + what + std::string(*path) + " (" +
                   std::string(from) + "): " + why);
      return no_report;
    }
    auto read = grbl ? read_grbl_settings(*text) : read_machine_profile(*text);
    if (const auto* refusal = std::get_if<ProfileRefusal>(&read)) {
      tell(io, "cutdata: " + what + std::string(*path) + ": " + refusal->message());
      return no_report;
    }
    machine.profile = std::move(std::get<MachineProfile>(read));
    const MachineProfile& profile = *machine.profile;
    RecordBuffer name;
    append_json_string(name, profile.name);
    machine.name_as_json = name.view();
    if (!options.max_rpm) {
      machine.ceiling = profile.max_rpm;
    } else if (machine.ceiling.rpm > profile.max_rpm.rpm) {
      return usage_error(io, "--max-rpm " + machine.ceiling.text + " is above " + profile.name +
                                 "'s own ceiling, " + profile.max_rpm.text +
                                 " rpm (max_rpm): a profile's ceiling is the machine's");
    }
    machine.ceiling_given = true;
    const Ceiling* lowest = profile.speeds.empty() ? (profile.min_rpm ? &*profile.min_rpm : nullptr)
                                                   : &profile.speeds.front();
    if (lowest && lowest->rpm > machine.ceiling.rpm) {
      return usage_error(io, "--max-rpm " + machine.ceiling.text + " is below " + profile.name +
                                 "'s lowest speed, " + lowest->text + " rpm");
    }
  }
  if (options.rpm) {
    const auto rpm = read_ceiling(*options.rpm);
    if (!rpm) {
      return usage_error(io, "--rpm takes a speed of " + ceiling_rule() + ", not '" +
                                 std::string(*options.rpm) + "'");
    }
    const std::string refusal = operator_speed_refusal(machine, *rpm);
    if (!refusal.empty()) return usage_error(io, "--rpm " + refusal);
    machine.operator_rpm = *rpm;
  }
  return 0;
}

}  // namespace

std::optional<std::string> Io::read_profile(std::string_view path, std::string& why) {
  if (!open_input(path)) {
    why = "cannot be opened";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  while (text.size() <= longest_profile) {
    const long got = read_input(buffer, sizeof buffer);
    if (got < 0) {
      why = "cannot be read";
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

int run_cutdata(const toolkit::CommandLine& command_line, Io& io) {
  Options options;
  int at = 1;
  const int count = command_line.argument_count();
  for (; at < count; ++at) {
    std::string_view word = command_line.word(at);
    if (word == "--") {
      ++at;
      break;
    }
    if (word.size() < 2 || word[0] != '-') break;  // the program's name
    std::optional<std::string_view> value;
    if (const auto equals = word.find('='); equals != std::string_view::npos) {
      value = word.substr(equals + 1);
      word = word.substr(0, equals);
    }
    auto take_value = [&]() -> std::optional<std::string_view> {
      if (value) return value;
      if (at + 1 < count) return command_line.word(++at);
      return std::nullopt;
    };
    const OptionDescription* option = find_option(word);
    if (!option) {
      return usage_error(io, "unknown option '" + std::string(command_line.word(at)) + "'");
    }
    if (option->value == OptionValue::none && value) {
      return usage_error(io, std::string(word) + " takes no value");
    }
    // (Made only for the message: every run parses its options.)
    const auto needs = [option] {
      return std::string(option->name) + " needs " + expanded(option_needs(*option));
    };
    switch (option->id) {
      case OptionId::help: return write_help(io) ? 0 : output_failed;
      case OptionId::version: return write_version(io) ? 0 : output_failed;
      case OptionId::describe: return write_all(io, describe_json()) ? 0 : output_failed;
      case OptionId::strict: options.strict = true; break;
      case OptionId::format: {
        const auto format = take_value();
        if (!format) return usage_error(io, needs());
        const FormatDescription* found = find_format(*format);
        if (!found) {
          return usage_error(io, "--format takes " + option_needs(*option) + ", not '" +
                                     std::string(*format) + "'");
        }
        options.format = found->format;
        break;
      }
      case OptionId::max_rpm:
        options.max_rpm = take_value();
        if (!options.max_rpm) return usage_error(io, needs());
        break;
      case OptionId::units:
        options.units_given = take_value();
        if (!options.units_given) return usage_error(io, needs());
        break;
      case OptionId::machine:
        options.machine = take_value();
        if (!options.machine) return usage_error(io, needs());
        break;
      case OptionId::machine_grbl:
        options.machine_grbl = take_value();
        if (!options.machine_grbl) return usage_error(io, needs());
        break;
      case OptionId::rpm:
        options.rpm = take_value();
        if (!options.rpm) return usage_error(io, needs());
        break;
      case OptionId::batch:
        options.batch = take_value();
        if (!options.batch) return usage_error(io, needs());
        break;
      case OptionId::tools:
        options.tools = take_value();
        if (!options.tools) return usage_error(io, needs());
        break;
      case OptionId::first_tool:
        options.tool = take_value();
        if (!options.tool) return usage_error(io, needs());
        break;
      case OptionId::fit: {
        const auto fit = take_value();
        if (!fit) return usage_error(io, needs());
        options.fit = read_fit(*fit);
        if (!options.fit) {
          return usage_error(io, "--fit takes " + option_needs(*option) + ", not '" +
                                     std::string(*fit) + "'");
        }
        if (options.hole_option.empty()) options.hole_option = option->name;
        break;
      }
      case OptionId::thread_percent:
      case OptionId::drill_sfm:
      case OptionId::drill_ipr:
      case OptionId::tap_rpm: {
        const auto given = take_value();
        if (!given) return usage_error(io, needs());
        if (!hole_figure_in_range(option->id, *given)) {
          return usage_error(io, std::string(option->name) + " takes " + option_needs(*option) +
                                     ", not '" + std::string(*given) + "'");
        }
        auto& slot = option->id == OptionId::thread_percent ? options.thread_percent
                     : option->id == OptionId::drill_sfm    ? options.drill_sfm
                     : option->id == OptionId::drill_ipr    ? options.drill_ipr
                                                            : options.tap_rpm;
        slot = given;
        if (options.hole_option.empty()) options.hole_option = option->name;
        break;
      }
      case OptionId::dialect:
      case OptionId::depth:
      case OptionId::retract:
      case OptionId::clearance:
      case OptionId::retract_to:
      case OptionId::dwell:
      case OptionId::spin_up:
      case OptionId::program_units:
      case OptionId::host_modes:
      case OptionId::program: {
        const auto given = option->value == OptionValue::none ? std::nullopt : take_value();
        if (const auto why = set_gcode_option(options.gcode, *option, given)) {
          return usage_error(io, *why);
        }
        if (options.gcode_option.empty() && option->scope == OptionScope::gcode) {
          options.gcode_option = option->name;
        }
        break;
      }
    }
  }

  if (!options.gcode_option.empty() && options.format != Format::gcode) {
    return usage_error(io, std::string(options.gcode_option) + " is for --format gcode");
  }
  if (options.tool) {
    if (options.format != Format::tbl) return usage_error(io, "--first-tool is for --format tbl");
    const auto first_tool = read_tool_number(*options.tool);
    if (!first_tool) {
      return usage_error(io, "--first-tool takes a tool number from 1 to " +
                                 std::to_string(highest_tool_number) + ", not '" +
                                 std::string(*options.tool) + "'");
    }
    options.first_tool = *first_tool;
  }
  const bool hole_run = at < count && command_line.word(at) == hole_word;
  if (!options.hole_option.empty() && !hole_run && !options.batch) {
    return usage_error(io, std::string(options.hole_option) + " is for hole KIND SIZE");
  }

  Machine machine;
  machine.ceiling = build_ceiling();
  if (options.max_rpm) {
    const auto given = read_ceiling(*options.max_rpm);
    if (!given) {
      return usage_error(io, "--max-rpm takes a ceiling of " + ceiling_rule() + ", not '" +
                                 std::string(*options.max_rpm) + "'");
    }
    machine.ceiling = *given;
    machine.ceiling_given = true;
  } else if (const char* setting = io.environment("CUTDATA_MAX_RPM")) {
    const auto given = read_ceiling(setting);
    if (!given) {
      return usage_error(io, std::string(*setting ? "" : "(set but empty) ") +
                                 "CUTDATA_MAX_RPM must be a ceiling of " + ceiling_rule() +
                                 ", not '" + setting + "'");
    }
    machine.ceiling = *given;
    machine.ceiling_given = true;
  }
  if (const int refused = read_machine(io, options, machine)) return refused;

  if (options.units_given) {
    const auto units = read_units(*options.units_given);
    if (!units) {
      return usage_error(io, "--units takes in or mm, not '" + std::string(*options.units_given) + "'");
    }
    options.units = *units;
    options.units_stated = true;
  } else if (const char* setting = io.environment("CUTDATA_UNITS")) {
    const auto units = read_units(setting);
    if (!units) {
      return usage_error(io, std::string(*setting ? "" : "(set but empty) ") +
                                 "CUTDATA_UNITS must be in or mm, not '" + setting + "'");
    }
    options.units = *units;
    options.units_stated = true;
  }
  // A drill's feed per revolution in inches is at most 0.1 (2.54 mm).
  if (options.drill_ipr && options.units == Units::inches &&
      read_double(*options.drill_ipr).value_or(0.0) > 0.1) {
    const OptionDescription& ipr = option_table[static_cast<std::size_t>(OptionId::drill_ipr)];
    return usage_error(io, "--drill-ipr takes " + option_needs(ipr) + ", not '" +
                               std::string(*options.drill_ipr) + "'");
  }
  // The G-code options against the units: what G-code is written with, and
  // a --depth, which every format checks the job against (the others are
  // refused above without --format gcode); a job without either needs none.
  if (options.format == Format::gcode || options.gcode.depth) {
    if (const auto why = settle_gcode_options(options.gcode, options.units)) {
      return usage_error(io, *why);
    }
  }

  // The verb over a program's cuts: no program is named audit.
  const bool audit = at < count && command_line.word(at) == "audit";
  if (options.tools && !audit) return usage_error(io, "--tools is for audit");
  if (audit) {
#ifdef __EMSCRIPTEN__
    // The page reads no program file: its WebAssembly is kept without the audit.
    return usage_error(io, "audit is for the command line: the page reads no G-code file");
#else
    if (options.batch) return usage_error(io, "audit takes no --batch: it reads PROGRAM.ngc");
    const FormatKind written = format_description(options.format).kind;
    if (written == FormatKind::gcode || written == FormatKind::tool_table ||
        options.gcode.depth) {
      return usage_error(io, "audit writes text, json or csv, and takes no G-code options");
    }
    if (at + 2 != count) return usage_error(io, "audit takes one PROGRAM.ngc");
    if (!options.tools) return usage_error(io, "audit needs --tools FILE: the job of each tool");
    const AuditRequest request{command_line.word(at + 1), *options.tools, options.format,
                               options.strict};
    return run_audit(io, request, machine,
                     {options.units == Units::millimetres, options.units_stated,
                      build_ceiling_rpm()});
#endif
  }

  Session session(io, options, machine);
  if (options.batch) {
    if (at < count) return usage_error(io, "--batch takes no PROGRAM words");
    return run_batch(io, session, *options.batch);
  }
  if (at >= count) return usage_error(io, "no PROGRAM given");
  if (hole_run) {
    std::vector<std::string_view> words;
    for (int i = at; i < count; ++i) words.push_back(command_line.word(i));
    if (const std::string_view* option = option_after_program(words)) {
      return usage_error(io, options_go_first(*option));
    }
    if (words.size() < 3 || words.size() > 4) {
      return usage_error(io, "hole takes KIND SIZE [MATERIAL]: KIND is " + hole_kind_names(", "));
    }
    if (format_description(options.format).kind == FormatKind::tool_table) {
      return usage_error(io, "hole writes text, json, csv or gcode: a tool table or library "
                             "holds one job a tool, not a hole's steps");
    }
    session.hole(words, 0);
    return session.finish();
  }
  const std::string_view name = command_line.word(at);
  if (!find_program(name)) return usage_error(io, no_such_program(name));
  std::vector<std::string_view> words;
  words.reserve(static_cast<std::size_t>(count - at));  // one allocation, not one a doubling
  for (int i = at; i < count; ++i) words.push_back(command_line.word(i));
  if (const std::string_view* option = option_after_program(words)) {
    return usage_error(io, options_go_first(*option));
  }
  session.begin();
  session.run(words, 0);
  return session.finish();
}

int run_as_program(const toolkit::CommandLine& command_line, Io& io) {
  const RegisteredProgram* program =
      command_line.argument_count() > 0 ? find_program(command_line.word(0)) : nullptr;
  if (!program) {
    tell(io, "cutdata: " +
                 no_such_program(command_line.argument_count() > 0 ? command_line.word(0) : ""));
    return no_report;
  }
  std::vector<std::string_view> words;
  words.push_back(program->description->name);
  for (int i = 1; i < command_line.argument_count(); ++i) words.push_back(command_line.word(i));
  JobOutcome outcome;
  Machine build_machine;  // the build's ceiling, held by the programs that hold one
  build_machine.ceiling = build_ceiling();
  run_job(*program, toolkit::CommandLine(words), build_machine, outcome);
  return write_all(io, outcome.report.bytes()) ? outcome.status : output_failed;
}

}  // namespace cutdata
