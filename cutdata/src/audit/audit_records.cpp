#include "audit/audit_records.hpp"

#include <string>

#include "writing/escaping.hpp"

namespace cutdata {
namespace {

constexpr std::string_view csv_header =
    "record,line,tool,cut,job,rpm,feed,feed_unit,job_rpm,job_feed,rpm_ratio,feed_ratio,dwell,"
    "usable,findings\r\n";

std::string asked(const Cut& cut, const CutVerdict& verdict, bool metric_jobs) {
  if (cut.kind == CutKind::dwell)
    return cut.code + std::string(" P") + shown_number(cut.dwell.value_or(0.0), 4);
  std::string text = std::string("T") + std::to_string(cut.tool) + std::string(" ") + cut.code +
                     std::string(" S") + shown_number(cut.rpm, 2);
  text += std::string(" F") + shown_number(cut.feed, 4);
  text += cut.metric ? " mm" : " in";
  text += cut.per_revolution ? "/rev" : "/min";
  if (cut.per_revolution || cut.metric != metric_jobs) {
    text += std::string(" (") + shown_number(verdict.feed, metric_jobs ? 1 : 2) + " " +
            std::string(feed_unit(metric_jobs)) + ")";
  }
  if (cut.dwell) text += std::string(" P") + shown_number(*cut.dwell, 4);
  return text;
}

void append_number(RecordBuffer& out, const std::optional<double>& value, int decimals) {
  out += value ? std::string_view(shown_number(*value, decimals)) : std::string_view("null");
}

void append_text(RecordBuffer& out, const CutVerdict& verdict, bool metric_jobs) {
  const Cut& cut = *verdict.cut;
  out += "line ";
  out += std::to_string(cut.line);
  out += verdict.usable() ? " usable: " : " FLAGGED: ";
  out += asked(cut, verdict, metric_jobs);
  if (verdict.job_figures) {
    out += "; T";
    out += std::to_string(cut.tool);
    out += " is ";
    out += verdict.job->job;
    out += ": ";
    out += verdict.job->rpm_digits;
    out += " rpm, ";
    out += verdict.job->feed_digits;
    out += ' ';
    out += feed_unit(metric_jobs);
  }
  for (const Finding& finding : verdict.findings) {
    out += "; ";
    out += finding.text;
  }
  out += '\n';
}

void append_json_record(RecordBuffer& out, const CutVerdict& verdict, bool metric_jobs) {
  const Cut& cut = *verdict.cut;
  const bool figures = verdict.job_figures;
  out += "{\"record\":\"cut\",\"line\":";
  out += std::to_string(cut.line);
  out += ",\"tool\":";
  out += cut.kind == CutKind::dwell ? std::string("null") : std::to_string(cut.tool);
  out += ",\"cut\":";
  append_json_string(out, cut.code);
  out += ",\"job\":";
  if (verdict.job && verdict.job->program) {
    append_json_string(out, verdict.job->job);
  } else {
    out += "null";
  }
  out += ",\"rpm\":";
  out += shown_number(cut.rpm, 4);
  out += ",\"feed\":";
  out += shown_number(verdict.feed, 4);
  out += ",\"rpm_line\":";
  out += std::to_string(cut.rpm_line);
  out += ",\"feed_line\":";
  out += std::to_string(cut.feed_line);
  out += ",\"feed_unit\":\"";
  out += feed_unit(metric_jobs);
  out += "\",\"job_rpm\":";
  out += figures ? std::string_view(verdict.job->rpm_digits) : std::string_view("null");
  out += ",\"job_feed\":";
  out += figures ? std::string_view(verdict.job->feed_digits) : std::string_view("null");
  out += ",\"rpm_ratio\":";
  append_number(out, verdict.rpm_ratio, 4);
  out += ",\"feed_ratio\":";
  append_number(out, verdict.feed_ratio, 4);
  out += ",\"dwell\":";
  append_number(out, cut.dwell, 4);
  out += ",\"usable\":";
  out += verdict.usable() ? "true" : "false";
  out += ",\"findings\":[";
  for (std::size_t i = 0; i < verdict.findings.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"code\":\"";
    out += verdict.findings[i].code;
    out += "\",\"text\":";
    append_json_string(out, verdict.findings[i].text);
    out += '}';
  }
  out += "]}\n";
}

std::string findings_text(const CutVerdict& verdict) {
  std::string text;
  for (const Finding& finding : verdict.findings) {
    if (!text.empty()) text += "; ";
    text += finding.code;
    text += ": ";
    text += finding.text;
  }
  return text;
}

void append_csv_record(RecordBuffer& out, const CutVerdict& verdict, bool metric_jobs) {
  const Cut& cut = *verdict.cut;
  const bool figures = verdict.job_figures;
  out += "cut,";
  out += std::to_string(cut.line);
  out += ',';
  if (cut.kind != CutKind::dwell) out += std::to_string(cut.tool);
  out += ',';
  out += cut.code;
  out += ',';
  if (verdict.job && verdict.job->program) append_csv_field(out, verdict.job->job);
  out += ',';
  out += shown_number(cut.rpm, 4);
  out += ',';
  out += shown_number(verdict.feed, 4);
  out += ',';
  out += feed_unit(metric_jobs);
  out += ',';
  if (figures) out += verdict.job->rpm_digits;
  out += ',';
  if (figures) out += verdict.job->feed_digits;
  out += ',';
  if (verdict.rpm_ratio) out += shown_number(*verdict.rpm_ratio, 4);
  out += ',';
  if (verdict.feed_ratio) out += shown_number(*verdict.feed_ratio, 4);
  out += ',';
  if (cut.dwell) out += shown_number(*cut.dwell, 4);
  out += ',';
  out += verdict.usable() ? "true" : "false";
  out += ',';
  append_csv_field(out, findings_text(verdict));
  out += "\r\n";
}

}  // namespace

void append_audit_header(RecordBuffer& out, Format format) {
  if (format == Format::csv) out += csv_header;
}

void append_audit_record(RecordBuffer& out, Format format, const CutVerdict& verdict,
                         bool metric_jobs) {
  switch (format) {
    case Format::json:
      return append_json_record(out, verdict, metric_jobs);
    case Format::csv:
      return append_csv_record(out, verdict, metric_jobs);
    case Format::text:
    case Format::gcode:  // refused before an audit runs, as are the tool formats
    case Format::tbl:
    case Format::fctb:
    case Format::fusion:
      return append_text(out, verdict, metric_jobs);
  }
}

void append_audit_refusal(RecordBuffer& out, Format format, int line, std::string_view why) {
  switch (format) {
    case Format::json:
      out += "{\"record\":\"refusal\",\"line\":";
      out += std::to_string(line);
      out += ",\"usable\":false,\"findings\":[{\"code\":\"not_read\",\"text\":";
      append_json_string(out, why);
      out += "}]}\n";
      return;
    case Format::csv:
      out += "refusal,";
      out += std::to_string(line);
      out += ",,,,,,,,,,,,false,";
      append_csv_field(out, std::string("not_read: ") + std::string(why));
      out += "\r\n";
      return;
    case Format::text:
    case Format::gcode:
    case Format::tbl:
    case Format::fctb:
    case Format::fusion:
      return;  // on standard error, and in the summary
  }
}

void append_audit_summary(RecordBuffer& out, Format format, std::string_view program,
                          const AuditCounts& counts, int refused_line) {
  if (format != Format::text) return;
  out += "audit of ";
  out += program;
  out += ": ";
  out += std::to_string(counts.cuts);
  out += counts.cuts == 1 ? " cut, " : " cuts, ";
  out += std::to_string(counts.cuts - counts.flagged);
  out += " usable, ";
  out += std::to_string(counts.flagged);
  out += " flagged";
  if (refused_line > 0) {
    out += "; REFUSED at line ";
    out += std::to_string(refused_line);
    out += ", not read further";
  }
  out += '\n';
}

}  // namespace cutdata
