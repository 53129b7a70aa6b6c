#include "formats.hpp"

#include "toolkit/fixed_point.hpp"

namespace cutdata {
namespace {

constexpr char hex_digits[] = "0123456789abcdef";

void append_words(std::string& out, const std::vector<std::string_view>& words) {
  out += '[';
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) out += ',';
    append_json_string(out, words[i]);
  }
  out += ']';
}

void append_figure(std::string& out, const FigureValue& figure) {
  if (!figure.shown) {
    out += "null";
  } else if (figure.is_text) {
    append_json_string(out, figure.view());
  } else {
    out += figure.view();
  }
}

void append_csv_field(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string joined_words(const std::vector<std::string_view>& words) {
  std::string text;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) text += ' ';
    text += words[i];
  }
  return text;
}

}  // namespace

void append_json_string(std::string& out, std::string_view bytes) {
  out += '"';
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\u00";
      out += hex_digits[byte >> 4];
      out += hex_digits[byte & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string ceiling_text(float ceiling) {
  char field[toolkit::max_field_width];
  toolkit::render_fixed(ceiling, 14, 3, field);
  std::string_view shown(field, 14);
  shown.remove_prefix(shown.find_first_not_of(' '));
  while (shown.back() == '0') shown.remove_suffix(1);
  if (shown.back() == '.') shown.remove_suffix(1);
  std::string text;
  if (shown.front() == '.') text += '0';
  text += shown;
  return text;
}

void append_json(std::string& out, const JobOutcome& outcome,
                 const std::vector<std::string_view>& words) {
  out += "{\"program\":\"";
  out += outcome.program->name;
  out += "\",\"words\":";
  append_words(out, words);
  out += ",\"status\":";
  out += static_cast<char>('0' + outcome.result.status);
  out += ",\"report\":";
  append_json_string(out, outcome.result.bytes());
  for (int i = 0; i < figure_count; ++i) {
    const FigureValue& figure = outcome.figures[i];
    if (!figure.applies) continue;
    out += ",\"";
    out += figure_names[i];
    out += "\":";
    append_figure(out, figure);
    if (static_cast<FigureKey>(i) == FigureKey::chip_load) {
      out += ",\"chip_load_unit\":\"";
      out += outcome.chip_load_unit;
      out += '"';
    }
  }
  out += ",\"held_to_ceiling\":";
  out += outcome.held_to_ceiling ? "true" : "false";
  out += ",\"max_rpm\":";
  out += outcome.program->has_ceiling ? ceiling_text(outcome.max_rpm) : "null";
  out += ",\"assumed\":{";
  for (int i = 0; i < outcome.assumed_count; ++i) {
    const Assumption& assumption = outcome.assumed[i];
    if (i > 0) out += ',';
    append_json_string(out, assumption.what);
    out += ':';
    if (assumption.is_number) {
      out += assumption.value;
    } else {
      append_json_string(out, assumption.value);
    }
  }
  out += "},\"warnings\":[";
  for (int i = 0; i < outcome.warning_count; ++i) {
    if (i > 0) out += ',';
    out += "{\"code\":";
    append_json_string(out, outcome.warnings[i].code);
    out += ",\"text\":";
    append_json_string(out, outcome.warnings[i].text);
    out += '}';
  }
  out += "]}\n";
}

void append_csv_header(std::string& out) {
  out += "program,words,status,report";
  for (int i = 0; i < figure_count; ++i) {
    out += ',';
    out += figure_names[i];
    if (static_cast<FigureKey>(i) == FigureKey::chip_load) out += ",chip_load_unit";
  }
  out += ",held_to_ceiling,max_rpm,assumed,warnings\r\n";
}

// Figures that do not apply, or that the report shows as asterisks, are
// empty; the assumptions and warnings are "key=value" and codes joined by ';'.
void append_csv(std::string& out, const JobOutcome& outcome,
                const std::vector<std::string_view>& words) {
  out += outcome.program->name;
  out += ',';
  append_csv_field(out, joined_words(words));
  out += ',';
  out += static_cast<char>('0' + outcome.result.status);
  out += ',';
  append_csv_field(out, outcome.result.bytes());
  for (int i = 0; i < figure_count; ++i) {
    const FigureValue& figure = outcome.figures[i];
    out += ',';
    if (figure.shown) append_csv_field(out, figure.view());
    if (static_cast<FigureKey>(i) == FigureKey::chip_load) {
      out += ',';
      out += outcome.chip_load_unit;
    }
  }
  out += ',';
  out += outcome.held_to_ceiling ? "true" : "false";
  out += ',';
  if (outcome.program->has_ceiling) out += ceiling_text(outcome.max_rpm);
  out += ',';
  std::string assumed;
  for (int i = 0; i < outcome.assumed_count; ++i) {
    if (i > 0) assumed += ';';
    assumed += outcome.assumed[i].what;
    assumed += '=';
    assumed += outcome.assumed[i].value;
  }
  append_csv_field(out, assumed);
  out += ',';
  std::string warnings;
  for (int i = 0; i < outcome.warning_count; ++i) {
    if (i > 0) warnings += ';';
    warnings += outcome.warnings[i].code;
  }
  append_csv_field(out, warnings);
  out += "\r\n";
}

}  // namespace cutdata
