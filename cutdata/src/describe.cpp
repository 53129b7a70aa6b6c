#include "describe.hpp"

#include <cstdio>
#include <string_view>

#include "formats.hpp"
#include "jobs.hpp"
#include "toolkit/materials.hpp"

namespace cutdata {
namespace {

using toolkit::FigureRole;
using toolkit::WordUse;

std::string_view kind_name(WordUse kind) {
  switch (kind) {
    case WordUse::number: return "number";
    case WordUse::flute_digit: return "flute_digit";
    case WordUse::work_material: return "work_material";
    case WordUse::cutter_material: return "cutter_material";
    case WordUse::reamer_tool: return "reamer_tool";
  }
  return "number";
}

std::string_view role_name(FigureRole role) {
  switch (role) {
    case FigureRole::speed: return "speed";
    case FigureRole::feed: return "feed";
    case FigureRole::result: return "result";
    case FigureRole::cutting_data: return "cutting_data";
    case FigureRole::echo: return "echo";
  }
  return "echo";
}

void append_number(std::string& out, double value) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.10g", value);
  out.append(text, static_cast<std::size_t>(length));
}

// A text, or null when it is empty.
void append_text_or_null(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
  } else {
    append_json_string(out, text);
  }
}

void append_key(std::string& out, std::string_view key) {
  append_json_string(out, key);
  out += ':';
}

void append_argument(std::string& out, const toolkit::ArgumentDescription& argument) {
  out += '{';
  append_key(out, "name");
  append_json_string(out, argument.name);
  out += ',';
  append_key(out, "kind");
  append_json_string(out, kind_name(argument.kind));
  out += ',';
  append_key(out, "label");
  append_json_string(out, argument.label);
  out += ',';
  append_key(out, "unit");
  append_text_or_null(out, argument.unit);
  out += ',';
  append_key(out, "optional");
  out += argument.optional ? "true" : "false";
  out += ',';
  append_key(out, "default");
  append_text_or_null(out, argument.default_word);
  out += ',';
  append_key(out, "range");
  if (argument.low == 0 && argument.high == 0) {
    out += "null";
  } else {
    out += '[';
    append_number(out, argument.low);
    out += ',';
    append_number(out, argument.high);
    out += ']';
  }
  out += ',';
  append_key(out, "keyword");
  append_text_or_null(out, argument.keyword);
  out += ',';
  append_key(out, "hint");
  append_text_or_null(out, argument.hint);
  out += ',';
  append_key(out, "left_out");
  append_text_or_null(out, argument.left_out);
  out += '}';
}

void append_form(std::string& out, std::string_view form) {
  out += '[';
  bool first = true;
  while (!form.empty()) {
    const std::size_t end = std::min(form.find(' '), form.size());
    if (end > 0) {
      if (!first) out += ',';
      append_json_string(out, form.substr(0, end));
      first = false;
    }
    form.remove_prefix(std::min(end + 1, form.size()));
  }
  out += ']';
}

void append_figure(std::string& out, const toolkit::FigureDescription& figure) {
  out += '{';
  append_key(out, "name");
  append_json_string(out, figure.name);
  out += ',';
  append_key(out, "label");
  append_json_string(out, figure.label);
  out += ',';
  append_key(out, "unit");
  append_text_or_null(out, figure.unit);
  out += ',';
  append_key(out, "text");
  out += figure.is_text ? "true" : "false";
  out += ',';
  append_key(out, "width");
  if (figure.is_text) {
    out += "null";
  } else {
    append_number(out, figure.layout.width);
  }
  out += ',';
  append_key(out, "decimals");
  if (figure.is_text) {
    out += "null";
  } else {
    append_number(out, figure.layout.decimals);
  }
  out += ',';
  append_key(out, "role");
  append_json_string(out, role_name(figure.role));
  out += '}';
}

void append_program(std::string& out, const ProgramDescription& program) {
  out += '{';
  append_key(out, "name");
  append_json_string(out, program.name);
  out += ',';
  append_key(out, "title");
  append_json_string(out, program.title);
  out += ',';
  append_key(out, "has_ceiling");
  out += program.has_ceiling ? "true" : "false";
  out += ',';
  append_key(out, "arguments");
  out += '[';
  for (std::size_t i = 0; i < program.arguments.size(); ++i) {
    if (i > 0) out += ',';
    append_argument(out, program.arguments[i]);
  }
  out += "],";
  append_key(out, "forms");
  out += '[';
  for (std::size_t i = 0; i < program.forms.size(); ++i) {
    if (i > 0) out += ',';
    append_form(out, program.forms[i]);
  }
  out += "],";
  append_key(out, "figures");
  out += '[';
  for (std::size_t i = 0; i < program.figures.size(); ++i) {
    if (i > 0) out += ',';
    append_figure(out, program.figures[i]);
  }
  out += "]}";
}

// A code's fields, without the closing brace (a work material adds one).
void append_code_fields(std::string& out, std::string_view upper, std::string_view lower,
                        std::string_view name) {
  out += '{';
  append_key(out, "code");
  append_json_string(out, upper);
  out += ',';
  append_key(out, "lower");
  append_json_string(out, lower);
  out += ',';
  append_key(out, "name");
  append_json_string(out, name);
}

void append_code(std::string& out, std::string_view upper, std::string_view lower,
                 std::string_view name) {
  append_code_fields(out, upper, lower, name);
  out += '}';
}

}  // namespace

std::string describe_json() {
  std::string out = "{\"programs\":[\n";
  const auto programs = registered_programs();
  for (std::size_t i = 0; i < programs.size(); ++i) {
    append_program(out, *programs[i].description);
    out += i + 1 < programs.size() ? ",\n" : "\n";
  }
  out += "],\n\"codes\":{\n";
  // Keyed by the argument kinds that take them.
  append_key(out, kind_name(WordUse::work_material));
  out += '[';
  for (std::size_t i = 0; i < toolkit::work_materials.size(); ++i) {
    const auto& code = toolkit::work_materials[i];
    if (i > 0) out += ',';
    append_code_fields(out, code.upper, code.lower, code.name);
    // What a job naming the material alone is cut with: a front end that
    // is given this cutter by name can give the material-only command line.
    out += ',';
    append_key(out, "usual_cutter");
    append_json_string(out, toolkit::code_of(code.usual_cutter).upper);
    out += '}';
  }
  out += "],\n";
  append_key(out, kind_name(WordUse::cutter_material));
  out += '[';
  for (std::size_t i = 0; i < toolkit::cutter_materials.size(); ++i) {
    const auto& code = toolkit::cutter_materials[i];
    if (i > 0) out += ',';
    append_code(out, code.upper, code.lower, code.name);
  }
  out += "],\n";
  append_key(out, kind_name(WordUse::reamer_tool));
  out += '[';
  for (std::size_t i = 0; i < toolkit::cutter_materials.size(); ++i) {
    const auto& code = toolkit::cutter_materials[i];
    if (i > 0) out += ',';
    append_code(out, code.reamer_upper, code.reamer_lower, code.name);
  }
  out += "]\n}}\n";
  return out;
}

}  // namespace cutdata
