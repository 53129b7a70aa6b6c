#include "audit/audit_run.hpp"

#include <algorithm>
#include <string>

#include "audit/audit_records.hpp"
#include "audit/cut_check.hpp"
#include "audit/gcode_reader.hpp"
#include "audit/tool_jobs.hpp"
#include "reading/batch_reader.hpp"
#include "toolkit/run_result.hpp"
#include "writing/escaping.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {
namespace {

using toolkit::exit_status::no_report;

// Output goes out in blocks of about this size.
constexpr std::size_t block_size = 1 << 16;

void tell(Io& io, const std::string& line) {
  io.write_error(shown_on_terminal(std::string("cutdata: ") + line));
}

std::string where(std::string_view path, int line) {
  std::string text(path);
  text += ": line ";
  text += std::to_string(line);
  text += ": ";
  return text;
}

// Why a line of a file cannot be read at all, or "" for a line to read.
std::string unreadable(const BatchReader::Line& line) {
  switch (line.kind) {
    case BatchReader::Kind::too_long:
      return std::string("longer than ") + std::to_string(BatchReader::longest_line) +
             " bytes: not read";
    case BatchReader::Kind::not_text:
      return "a NUL byte: not a text file";
    case BatchReader::Kind::read_failed:
      return "cannot be read further";
    case BatchReader::Kind::line:
    case BatchReader::Kind::end:
      return "";
  }
  return "";
}

int read_tools(Io& io, std::string_view path, ToolJobs& tools) {
  if (!io.open_input(path)) {
    tell(io, std::string("cannot read the tools file ") + std::string(path) + " (--tools)");
    return no_report;
  }
  BatchReader reader(io, [] {});
  for (;;) {
    const BatchReader::Line line = reader.next();
    if (line.kind == BatchReader::Kind::end) return 0;
    std::string why = unreadable(line);
    if (why.empty()) why = tools.read_line(line.text, line.number);
    if (!why.empty()) {
      tell(io, where(path, line.number) + why);
      return no_report;
    }
  }
}

}  // namespace

int run_audit(Io& io, const AuditRequest& request, const Machine& machine,
              const RunSettings& settings) {
  ToolJobs tools(machine, settings, request.strict);
  if (const int refused = read_tools(io, request.tools, tools)) return refused;
  if (!io.open_input(request.program)) {
    tell(io, std::string("cannot read ") + std::string(request.program));
    return no_report;
  }
  RecordBuffer out;
  bool output_failed = false;
  const auto flush = [&] {
    if (!out.empty() && !output_failed) output_failed = io.write_output(out.view()) < out.size();
    out.clear();
  };
  append_audit_header(out, request.format);
  BatchReader reader(io, flush);
  GcodeReader gcode;
  CutVerdict verdict;
  AuditCounts counts;
  int refused_line = 0;
  while (!output_failed) {
    const BatchReader::Line line = reader.next();
    if (line.kind == BatchReader::Kind::end) break;
    std::string why = unreadable(line);
    GcodeReader::Step step;
    if (why.empty()) {
      step = gcode.read(line.text, line.number);
      why = step.refusal;
    }
    if (!why.empty()) {
      refused_line = line.number;
      if (request.format == Format::text) tell(io, where(request.program, line.number) + why);
      append_audit_refusal(out, request.format, line.number, why);
      break;
    }
    if (step.cut) {
      check_cut(*step.cut, tools.find(step.cut->tool), machine, settings.millimetres, verdict);
      // A dwell that is right is no cut: only a wrong one is told.
      if (step.cut->kind != CutKind::dwell || !verdict.usable()) {
        ++counts.cuts;
        if (!verdict.usable()) ++counts.flagged;
        append_audit_record(out, request.format, verdict, settings.millimetres);
      }
    }
    if (step.ended) break;
    if (out.size() >= block_size) flush();
  }
  append_audit_summary(out, request.format, request.program, counts, refused_line);
  flush();
  if (output_failed) {
    tell(io, "output failed: the audit's records were not written whole");
    return toolkit::exit_status::output_failed;
  }
  if (refused_line > 0) return no_report;
  return counts.flagged > 0 ? 1 : 0;
}

}  // namespace cutdata
