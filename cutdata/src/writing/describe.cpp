#include "writing/describe.hpp"

#include <string_view>

#include "writing/escaping.hpp"
#include "running/jobs.hpp"
#include "running/machine.hpp"
#include "reading/hole_description.hpp"
#include "reading/option_table.hpp"
#include "toolkit/materials.hpp"
#include "running/units.hpp"

namespace cutdata {
namespace {

using toolkit::FigureMeaning;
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

std::string_view meaning_name(FigureMeaning meaning) {
  switch (meaning) {
    case FigureMeaning::spindle_speed: return "spindle_speed";
    case FigureMeaning::table_feed: return "table_feed";
    case FigureMeaning::surface_speed: return "surface_speed";
    case FigureMeaning::chip_load: return "chip_load";
    case FigureMeaning::tool_diameter: return "tool_diameter";
    case FigureMeaning::depth_to_cut: return "depth_to_cut";
    case FigureMeaning::length: return "length";
    case FigureMeaning::angle: return "angle";
    case FigureMeaning::count: return "count";
    case FigureMeaning::tool_name: return "tool_name";
  }
  return "length";
}

void append_number(std::string& out, double value) { out += number_text(value); }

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
  out += ',';
  append_key(out, "meaning");
  append_json_string(out, meaning_name(figure.meaning));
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
                        std::string_view name, int number) {
  out += '{';
  append_key(out, "code");
  append_json_string(out, upper);
  out += ',';
  append_key(out, "number");
  out += std::to_string(number);
  out += ',';
  append_key(out, "lower");
  append_json_string(out, lower);
  out += ',';
  append_key(out, "name");
  append_json_string(out, name);
}

void append_code(std::string& out, std::string_view upper, std::string_view lower,
                 std::string_view name, int number) {
  append_code_fields(out, upper, lower, name, number);
  out += '}';
}

std::string_view option_value_name(OptionValue value) {
  switch (value) {
    case OptionValue::none: return "none";
    case OptionValue::choice: return "choice";
    case OptionValue::length: return "length";
    case OptionValue::seconds: return "seconds";
    case OptionValue::file: return "file";
    case OptionValue::text: return "text";
  }
  return "text";
}

std::string_view scope_name(OptionScope scope) {
  switch (scope) {
    case OptionScope::every_format: return "every_format";
    case OptionScope::gcode: return "gcode";
    case OptionScope::action: return "action";
    case OptionScope::audit: return "audit";
    case OptionScope::tool_table: return "tbl";
  }
  return "every_format";
}

// One option of the table, as the completions and the libraries' tests
// read it: its name, its value's kind and shown name, a choice's words,
// where it counts, the variable it defaults from and the libraries' keyword.
void append_option(std::string& out, const OptionDescription& option) {
  out += '{';
  append_key(out, "option");
  append_json_string(out, option.name);
  out += ',';
  append_key(out, "value");
  append_json_string(out, option_value_name(option.value));
  out += ',';
  append_key(out, "value_name");
  append_text_or_null(out, option.value_name);
  out += ',';
  append_key(out, "choices");
  out += '[';
  bool first = true;
  for_each_choice(option, [&](std::string_view word) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, word);
  });
  out += "],";
  append_key(out, "scope");
  append_json_string(out, scope_name(option.scope));
  out += ',';
  append_key(out, "environment");
  append_text_or_null(out, option.environment);
  out += ',';
  // run()'s keyword: hole()'s own are under "holes".
  append_key(out, "library_name");
  append_text_or_null(out, option.library_call == LibraryCall::run_and_hole ? option.library_name
                                                                           : std::string_view());
  out += '}';
}

// The hole's kinds and the fields of the options hole() takes beyond
// run()'s (their values and choices are the option's, under "options").
// No line starts as a program's ({"name":) or an option's ({"option":),
// which the completions read a line at a time.
void append_holes(std::string& out) {
  out += "{\"kinds\":[\n";
  for (std::size_t i = 0; i < hole_kinds.size(); ++i) {
    const HoleKindDescription& kind = hole_kinds[i];
    out += '{';
    append_key(out, "kind");
    append_json_string(out, kind.name);
    out += ',';
    append_key(out, "title");
    append_json_string(out, kind.title);
    out += ',';
    append_key(out, "size");
    append_json_string(out, kind.size);
    out += i + 1 < hole_kinds.size() ? "},\n" : "}\n";
  }
  out += "],\n\"options\":[\n";
  for (std::size_t i = 0; i < hole_option_fields.size(); ++i) {
    const HoleOptionField& field = hole_option_fields[i];
    const OptionDescription& option = option_table[static_cast<std::size_t>(field.option)];
    out += '{';
    append_key(out, "library_name");
    append_json_string(out, option.library_name);
    out += ',';
    append_key(out, "option");
    append_json_string(out, option.name);
    out += ',';
    append_key(out, "label");
    append_json_string(out, field.label);
    out += ',';
    append_key(out, "unit");
    append_text_or_null(out, field.unit);
    out += ',';
    append_key(out, "metric_unit");
    append_text_or_null(out, field.metric_unit);
    out += ',';
    append_key(out, "hint");
    append_json_string(out, field.hint);
    out += ',';
    append_key(out, "left_out");
    append_text_or_null(out, field.left_out);
    out += i + 1 < hole_option_fields.size() ? "},\n" : "}\n";
  }
  out += "]}";
}

}  // namespace

// As printf's "%.10g" writes a description's numbers (ranges, widths),
// without printf, which would bring its floating-point formatting and
// long-double arithmetic into the page's WebAssembly. Ten significant
// digits from the value scaled by exact powers of ten; a scaled value
// that lies on a rounding boundary to within a double's precision could
// round otherwise than printf, which no description has (a test holds
// every description's numbers to printf's).
std::string number_text(double value) {
  if (value != value) return "nan";
  std::string text;
  if (value < 0 || (value == 0 && 1 / value < 0)) {
    text += '-';
    value = -value;
  }
  if (value == 0) return text + "0";
  if (value > 1e300) return text + "inf";
  constexpr int digits = 10;
  // 10^n exactly, for 0 <= n <= 22; beyond, as near as doubles go.
  const auto power_of_ten = [](int n) {
    double power = 1;
    for (; n > 22; n -= 22) power *= 1e22;
    for (; n > 0; --n) power *= 10;
    return power;
  };
  // value times 10^shift, with one rounding for |shift| <= 22.
  const auto scaled = [&](int shift) {
    return shift >= 0 ? value * power_of_ten(shift) : value / power_of_ten(-shift);
  };
  int exponent = 0;  // of the leading digit
  while (value >= power_of_ten(exponent + 1) && exponent < 308) ++exponent;
  while (exponent > -320 && scaled(-exponent) < 1) --exponent;
  auto kept = static_cast<unsigned long long>(scaled(digits - 1 - exponent) + 0.5);
  if (kept >= 10'000'000'000ull) {  // rounded up to one more digit
    ++exponent;
    kept = static_cast<unsigned long long>(scaled(digits - 1 - exponent) + 0.5);
  }
  char shown[digits];
  for (int i = digits - 1; i >= 0; --i, kept /= 10) shown[i] = static_cast<char>('0' + kept % 10);
  int length = digits;
  while (length > 1 && shown[length - 1] == '0') --length;  // trailing zeros go
  if (exponent >= -4 && exponent < digits) {
    if (exponent < 0) {
      text += "0.";
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text.append(shown, static_cast<std::size_t>(length));
    } else {
      const int whole = exponent + 1;
      for (int i = 0; i < whole; ++i) text += i < length ? shown[i] : '0';
      if (length > whole) {
        text += '.';
        text.append(shown + whole, static_cast<std::size_t>(length - whole));
      }
    }
    return text;
  }
  text += shown[0];
  if (length > 1) {
    text += '.';
    text.append(shown + 1, static_cast<std::size_t>(length - 1));
  }
  text += exponent < 0 ? "e-" : "e+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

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
    append_code_fields(out, code.upper, code.lower, code.name, code.number);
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
    append_code(out, code.upper, code.lower, code.name, code.number);
  }
  out += "],\n";
  append_key(out, kind_name(WordUse::reamer_tool));
  out += '[';
  for (std::size_t i = 0; i < toolkit::cutter_materials.size(); ++i) {
    const auto& code = toolkit::cutter_materials[i];
    if (i > 0) out += ',';
    append_code(out, code.reamer_upper, code.reamer_lower, code.name, code.number);
  }
  out += "]\n},\n";
  std::vector<const ProgramDescription*> descriptions;
  for (const RegisteredProgram& program : programs) descriptions.push_back(program.description);
  out += describe_units_json(descriptions);
  out += ",\n";
  out += describe_machine_json();
  out += ",\n\"holes\":";
  append_holes(out);
  out += ",\n\"options\":[\n";
  for (std::size_t i = 0; i < option_table.size(); ++i) {
    append_option(out, option_table[i]);
    out += i + 1 < option_table.size() ? ",\n" : "\n";
  }
  out += "]\n}\n";
  return out;
}

}  // namespace cutdata
