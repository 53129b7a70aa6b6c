#include "holes/hole_writing.hpp"

#include <algorithm>

#include "toolkit/run_result.hpp"
#include "writing/escaping.hpp"

namespace cutdata {
namespace {

// Decimal text as a JSON number: ".500" is 0.500.
void append_json_number(RecordBuffer& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
    return;
  }
  if (text.front() == '.') out += "0";
  out += text;
  if (text.back() == '.') out += "0";
}

void append_string(RecordBuffer& out, std::string_view text) { append_json_string(out, text); }

void append_strings(RecordBuffer& out, const std::vector<std::string>& texts) {
  out += "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ",";
    append_string(out, texts[i]);
  }
  out += "]";
}

std::string_view units_name(Units units) { return units == Units::millimetres ? "mm" : "in"; }
std::string_view feed_unit(Units units) { return units == Units::millimetres ? "mm/min" : "ipm"; }

// The program's words after its name, blank-separated.
std::string words_after_name(const HoleStep& step) {
  std::string text;
  for (std::size_t i = 1; i < step.words.size(); ++i) {
    if (i > 1) text += ' ';
    text += step.words[i];
  }
  return text;
}

std::string command_of(const HoleStep& step) {
  std::string text(step.program);
  text += ' ';
  text += words_after_name(step);
  return text;
}

// (The recipe's lines end in CR LF, as the programs' reports in it do.)
// What the hole is, in a line: "counterbore for a 1/4 socket head cap screw, normal fit".
std::string hole_title(const HoleRecord& record) {
  const HolePlan& plan = *record.plan;
  std::string text(hole_kind_name(plan.kind));
  switch (plan.kind) {
    case HoleKind::counterbore:
      text += " for a " + plan.size + " socket head cap screw, " +
              std::string(fit_name(record.request->fit)) + " fit";
      break;
    case HoleKind::countersink:
      text += " for a " + plan.size + " flat head screw, " +
              std::string(fit_name(record.request->fit)) + " fit";
      break;
    case HoleKind::ream: text = "reamed hole " + plan.size; break;
    case HoleKind::tap:
      text = "tapped hole " + plan.size + ", " + plan.real_percent + " % thread (" +
             plan.thread_percent + " % asked)";
      break;
    case HoleKind::spot: text = "spot for a " + plan.size + " drill"; break;
  }
  return text;
}

}  // namespace

void settle_hole(HoleRecord& record) {
  record.status = 0;
  for (std::size_t i = 0; i < record.plan->steps.size(); ++i) {
    const HoleStep& step = record.plan->steps[i];
    if (!step.program.empty()) {
      record.status = std::max(record.status, (*record.outcomes)[i].status);
    } else if (!step.flags.empty()) {
      record.status = std::max(record.status, toolkit::exit_status::report_flagged);
    }
  }
  record.usable = record.status == 0;
}

void append_hole_json(RecordBuffer& out, const HoleRecord& record) {
  const HolePlan& plan = *record.plan;
  const Units units = record.request->units;
  out += "{\"schema_version\":1,\"hole\":";
  append_string(out, hole_kind_name(plan.kind));
  out += ",\"size\":";
  append_string(out, plan.size);
  out += ",\"units\":";
  append_string(out, units_name(units));
  if (plan.kind == HoleKind::counterbore || plan.kind == HoleKind::countersink) {
    out += ",\"fit\":";
    append_string(out, fit_name(record.request->fit));
  }
  if (plan.kind == HoleKind::tap) {
    out += ",\"thread_percent\":";
    append_json_number(out, plan.thread_percent);
    out += ",\"real_thread_percent\":";
    append_json_number(out, plan.real_percent);
  }
  out += ",\"depth\":";
  append_json_number(out, plan.hole_depth);
  out += ",\"depth_given\":";
  out += plan.depth_given ? "true" : "false";
  out += ",\"status\":";
  out += std::to_string(record.status);
  out += ",\"usable\":";
  out += record.usable ? "true" : "false";
  out += ",\"sizes\":[";
  for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
    const ChosenSize& size = plan.sizes[i];
    if (i > 0) out += ",";
    out += "{\"size\":";
    append_string(out, size.what);
    out += ",\"tool\":";
    if (size.name.empty()) {
      out += "null";
    } else {
      append_string(out, size.name);
    }
    out += ",\"value\":";
    append_string(out, size.value);
    out += ",\"source\":";
    append_string(out, size.source);
    out += "}";
  }
  out += "],\"steps\":[";
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const HoleStep& step = plan.steps[i];
    if (i > 0) out += ",";
    out += "{\"step\":";
    out += std::to_string(i + 1);
    out += ",\"operation\":";
    append_string(out, operation_name(step.operation));
    out += ",\"tool\":";
    append_string(out, step.tool);
    out += ",\"diameter\":";
    append_json_number(out, step.diameter);
    out += ",\"depth\":";
    append_json_number(out, step.depth);
    if (!step.program.empty()) {
      out += ",\"program\":";
      append_string(out, step.program);
      // The program's record as `cutdata --format json PROGRAM WORDS` writes it.
      std::string_view record_bytes = (*record.outcomes)[i].output;
      if (record_bytes.ends_with('\n')) record_bytes.remove_suffix(1);
      out += ",\"record\":";
      out += record_bytes;
    } else {
      out += ",\"program\":null";
      if (step.operation == Operation::drill) {
        out += ",\"peck\":";
        out += step.peck ? "true" : "false";
      }
      if (step.operation == Operation::tap) {
        out += ",\"pitch\":";
        append_json_number(out, step.pitch);
      }
      out += ",\"rpm\":";
      append_json_number(out, step.rpm);
      out += ",\"feed\":";
      append_json_number(out, step.feed);
      out += ",\"feed_unit\":";
      append_string(out, feed_unit(units));
      out += ",\"usable\":";
      out += step.flags.empty() ? "true" : "false";
      out += ",\"warnings\":";
      append_strings(out, step.flags);
      out += ",\"notes\":";
      append_strings(out, step.notes);
    }
    out += "}";
  }
  out += "],\"line\":";
  out += record.line > 0 ? std::to_string(record.line) : std::string("null");
  out += "}\n";
}

void append_hole_text(RecordBuffer& out, const HoleRecord& record) {
  const HolePlan& plan = *record.plan;
  const std::string units(units_name(record.request->units));
  out += "Hole: " + hole_title(record) + " (" + units + ")\r\n";
  for (const ChosenSize& size : plan.sizes) {
    std::string line = "  " + std::string(size.what) + ": ";
    std::replace(line.begin(), line.end(), '_', ' ');  // "clearance drill"
    if (!size.name.empty()) line += size.name + ", ";
    line += size.value + " " + units + "\r\n";
    out += line;
  }
  if (!plan.hole_depth.empty()) {
    out += "  depth: " + plan.hole_depth + " " + units +
           (plan.depth_given ? " (--depth)\r\n" : " (the default)\r\n");
  }
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const HoleStep& step = plan.steps[i];
    std::string line = "\r\nStep " + std::to_string(i + 1) + ": " +
                       std::string(operation_name(step.operation)) + ", " + step.tool + ", " +
                       step.diameter + " " + units;
    if (!step.depth.empty()) line += ", " + step.depth + " " + units + " deep";
    if (step.peck) line += ", pecked";
    if (!step.program.empty()) {
      out += line + ": cutdata " + command_of(step) + "\r\n";
      out += (*record.outcomes)[i].output;
      continue;
    }
    out += line + "\r\n";
    if (step.operation == Operation::tap) out += "  pitch " + step.pitch + " " + units + "\r\n";
    if (!step.rpm.empty()) {
      std::string figures = "  rpm= " + step.rpm;
      if (!step.feed.empty()) figures += "   feed= " + step.feed + " " + std::string(feed_unit(record.request->units));
      out += figures + "\r\n";
    }
    for (const std::string& note : step.notes) out += "  " + note + "\r\n";
    for (const std::string& flag : step.flags) out += "  NOT FOR CUTTING: " + flag + "\r\n";
  }
  out += "\r\n";  // a blank line after the recipe, as between two in a batch
}

void append_hole_csv_header(RecordBuffer& out, std::string_view program_header) {
  out += "hole,size,hole_units,step,operation,tool,tool_diameter,step_depth,peck,step_rpm,"
         "step_feed,step_pitch,step_usable,step_notes,";
  out += program_header;
  out += "\r\n";
}

void append_hole_csv(RecordBuffer& out, const HoleRecord& record,
                     std::string_view program_header) {
  const HolePlan& plan = *record.plan;
  const std::size_t program_columns =
      static_cast<std::size_t>(std::count(program_header.begin(), program_header.end(), ',')) + 1;
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const HoleStep& step = plan.steps[i];
    append_csv_field(out, hole_kind_name(plan.kind));
    out += ",";
    append_csv_field(out, plan.size);
    out += ",";
    out += units_name(record.request->units);
    out += ",";
    out += std::to_string(i + 1);
    out += ",";
    out += operation_name(step.operation);
    out += ",";
    append_csv_field(out, step.tool);
    out += ",";
    append_csv_field(out, step.diameter);
    out += ",";
    append_csv_field(out, step.depth);
    out += ",";
    if (!step.program.empty()) {
      // The program's own columns carry its figures and verdict.
      out += ",,,,,,";
      std::string_view row = (*record.outcomes)[i].output;
      if (row.ends_with("\r\n")) row.remove_suffix(2);
      out += row;
    } else {
      if (step.operation == Operation::drill) out += step.peck ? "true" : "false";
      out += ",";
      out += step.rpm;
      out += ",";
      out += step.feed;
      out += ",";
      out += step.pitch;
      out += ",";
      out += step.flags.empty() ? "true" : "false";
      out += ",";
      std::string notes;
      for (const std::string& flag : step.flags) notes += (notes.empty() ? "" : "; ") + flag;
      for (const std::string& note : step.notes) notes += (notes.empty() ? "" : "; ") + note;
      append_csv_field(out, notes);
      out += std::string(program_columns, ',');
    }
    out += "\r\n";
  }
}

}  // namespace cutdata
