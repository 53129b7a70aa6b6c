#include "running/strict.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "numbers/decimal_reading.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/materials.hpp"

namespace cutdata {
namespace {

using toolkit::WordUse;

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toolkit::upper_case(c);
  return out;
}

// Whether `word` ends with `label` (upper case) in any case; compared in
// place: every word of every job goes through here.
bool ends_with_label(std::string_view word, std::string_view label) {
  if (word.size() < label.size()) return false;
  const std::string_view end = word.substr(word.size() - label.size());
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (toolkit::upper_case(end[i]) != label[i]) return false;
  }
  return true;
}

// A plain decimal: digits with at most one point, at least one digit.
bool is_plain_decimal(std::string_view text) {
  bool digit = false;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// A plain decimal in thousandths, or -1 when it has a finer digit.
long thousandths_of(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : text.substr(point + 1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  if (fraction.size() > 3 || whole.size() > 9) return -1;
  long value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  for (std::size_t i = 0; i < 3; ++i) value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  return value;
}

// A plain decimal's nearest double. Not stod: digits beyond a double's
// range read as infinity or zero, where stod throws (and took cutdata down
// with them).
double read_decimal(std::string_view digits) { return read_double(digits).value_or(0.0); }

// Thousandths as the reports write numbers: no zero before the point, no
// trailing zeros ("1.12", ".375", "6000").
std::string decimal_text(long thousandths) {
  std::string whole = std::to_string(thousandths / 1000);
  std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (whole == "0" && !fraction.empty()) whole.clear();
  if (fraction.empty()) return whole;
  whole += '.';
  whole += fraction;
  return whole;
}

// How to give a decimal value in four characters: as it is when it fits,
// else rounded to the nearest value four characters hold.
std::string how_to_write(double value) {
  if (!(value < 9999.5)) return "four characters hold at most 9999";
  for (int decimals = 3; decimals >= 0; --decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long rounded = static_cast<long>(value * scale + 0.5);
    long thousandths = rounded;
    for (int i = decimals; i < 3; ++i) thousandths *= 10;
    const std::string text = decimal_text(thousandths);
    if (text.size() <= 4) {
      const bool exact = static_cast<double>(rounded) == value * scale;
      return exact ? "write " + text
                   : "four characters cannot hold it: round it, e.g. " + text;
    }
  }
  return "four characters hold at most 9999";
}

std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  text += word;
  text += '\'';
  return text;
}

// The fix for a number written with a unit or keyword stuck to it, or a
// decimal comma; empty for anything else.
std::string unit_or_comma_fix(std::string_view typed) {
  if (const std::size_t comma = typed.find(','); comma != std::string_view::npos) {
    std::string with_point(typed);
    with_point[comma] = '.';
    if (!is_plain_decimal(with_point)) return {};
    return "a decimal comma: the point is '.'; " + how_to_write(read_decimal(with_point)) +
           " (in inches)";
  }
  const std::size_t end = typed.find_first_not_of("0123456789.");
  if (end == 0 || end == std::string_view::npos) return {};
  const std::string_view number = typed.substr(0, end);
  const std::string suffix = upper_case(typed.substr(end));
  if (!is_plain_decimal(number)) return {};
  const double value = read_decimal(number);
  if (suffix == "IN" || suffix == "INCH" || suffix == "INCHES" || suffix == "\"") {
    return "the unit is always inches: " + how_to_write(value);
  }
  if (suffix == "MM") {
    // (Thousandths in a long only while they fit: far beyond what four
    // characters hold the inches are not written out.)
    const double inches = value / 25.4;
    const std::string in_inches = inches < 1e12 ? decimal_text(static_cast<long>(inches * 1000 + 0.5))
                                                : "more than 9999";
    return "the unit is inches (" + std::string(number) + " mm is " + in_inches + " in): " +
           how_to_write(inches);
  }
  if (suffix == "DIA" || suffix == "D") {
    return "a label goes in parentheses: write " + std::string(number) + " or " +
           std::string(number) + "(DIA)";
  }
  return {};
}

std::string check_number(std::string_view word) {
  // Most words of most jobs: digits and a point that fit the four
  // characters, which the program reads exactly as typed.
  if (word.size() <= 4 && is_plain_decimal(word)) return {};
  std::string_view typed = word;
  for (std::string_view label : {"(DIA)", "(ANG)", "(RAD)"}) {
    if (ends_with_label(typed, label)) typed.remove_suffix(label.size());
  }
  const toolkit::ArgumentField<4> field(word);
  const long reading = toolkit::decoded_thousandths(field);
  // Only a word that is read as something else gets a message: the text
  // is not made for the plain words of every job.
  const auto read_as = [reading] { return " would be read as " + decimal_text(reading); };
  if (!is_plain_decimal(typed)) {
    const std::size_t slash = typed.find('/');
    if (slash != std::string_view::npos && is_plain_decimal(typed.substr(0, slash)) &&
        is_plain_decimal(typed.substr(slash + 1))) {
      const double numerator = static_cast<double>(thousandths_of(typed.substr(0, slash)));
      const double denominator = static_cast<double>(thousandths_of(typed.substr(slash + 1)));
      if (denominator > 0) {
        return quoted(word) + read_as() + ": give a fraction as a decimal; " +
               how_to_write(numerator / denominator);
      }
    }
    std::string message = quoted(word) + read_as() + ": only digits and a point are read as a number";
    if (const std::string fix = unit_or_comma_fix(typed); !fix.empty()) return message + "; " + fix;
    if (const std::optional<double> value = read_double(typed); value && *value > 0 && *value < 1e4) {
      message += "; " + how_to_write(*value);
    }
    return message;
  }
  const long typed_value = thousandths_of(typed);
  if (typed_value == reading) return {};
  const double value = typed_value >= 0 ? typed_value / 1000.0 : read_decimal(typed);
  return quoted(word) + read_as() + " (only the first four characters are read); " +
         how_to_write(value);
}

std::string check_flutes(std::string_view word) {
  std::string_view typed = word;
  if (ends_with_label(typed, "FL")) typed.remove_suffix(2);
  if (typed.size() == 1 && typed[0] >= '0' && typed[0] <= '9') return {};
  const char first = word.empty() ? ' ' : word[0];
  const std::string read_as =
      first >= '0' && first <= '9' ? std::string(1, first) + " flutes" : "0 flutes";
  return quoted(word) + " would be read as " + read_as +
         " (only the first character counts); write one digit, e.g. 4FL";
}

// Up to seven bytes and how many as one number (0 for more, which no code
// has), so that a word is compared with a code in one step.
constexpr std::uint64_t packed(std::string_view text) {
  if (text.size() > 7) return 0;
  std::uint64_t value = text.size();
  for (const char c : text) value = value << 8 | static_cast<unsigned char>(c);
  return value;
}

// Whether `word` is exactly one of the codes of the list, in its upper or
// its lower case: every code word of every job is checked.
template <const auto& codes, auto upper_code, auto lower_code>
bool is_exact_code(std::string_view word) {
  static constexpr auto packed_codes = [] {
    std::array<std::uint64_t, 2 * codes.size()> all{};
    for (std::size_t i = 0; i < codes.size(); ++i) {
      all[2 * i] = packed(codes[i].*upper_code);
      all[2 * i + 1] = packed(codes[i].*lower_code);
    }
    return all;
  }();
  const std::uint64_t typed = packed(word);
  // Every code compared, none skipped: which code a job names changes from
  // line to line, and a loop that stops at it mispredicts its exit.
  bool found = false;
  for (const std::uint64_t code : packed_codes) found |= code == typed;
  return found;
}

template <class Code, std::size_t N, class Upper>
std::string valid_codes(const std::array<Code, N>& codes, Upper upper_code) {
  std::string list;
  for (const Code& code : codes) list += (list.empty() ? "" : ", ") + std::string(code.*upper_code);
  return list;
}

std::string check_work_material(std::string_view word, int field_length) {
  using toolkit::WorkMaterialCode;
  if (is_exact_code<toolkit::work_materials, &WorkMaterialCode::upper, &WorkMaterialCode::lower>(
          word)) {
    return {};
  }
  const std::string_view field = word.substr(0, static_cast<std::size_t>(field_length));
  const WorkMaterialCode* read_as = toolkit::find_work_material(field);
  std::string message = quoted(word);
  if (read_as) {
    message += " would be read as " + std::string(read_as->upper);
  } else if (is_plain_decimal(word)) {
    // The order is at fault, not the number: with more words than the
    // diameter, the first one is the material.
    return message + " is read as the material, not as the diameter: when more words follow, "
                     "the first is the material; write the material first (AL " +
           std::string(word) + " ...) or the diameter alone";
  } else {
    message += " is not a material code";
    if (field_length == 4) message += ": aluminium would be assumed";
  }
  const std::string start = upper_case(word.substr(0, 2));
  const WorkMaterialCode* meant = toolkit::find_work_material(start);
  return message + "; write " +
         (meant ? std::string(meant->upper)
                : "one of " + valid_codes(toolkit::work_materials, &WorkMaterialCode::upper));
}

std::string check_cutter(std::string_view word, bool reamer) {
  using toolkit::CutterMaterialCode;
  const auto upper_code = reamer ? &CutterMaterialCode::reamer_upper : &CutterMaterialCode::upper;
  const bool exact =
      reamer ? is_exact_code<toolkit::cutter_materials, &CutterMaterialCode::reamer_upper,
                             &CutterMaterialCode::reamer_lower>(word)
             : is_exact_code<toolkit::cutter_materials, &CutterMaterialCode::upper,
                             &CutterMaterialCode::lower>(word);
  if (exact) return {};
  const std::string typed = upper_case(word);
  // A code of the other programs: the reamer's micrograin carbide is MCB.
  const CutterMaterialCode* meant = nullptr;
  for (const CutterMaterialCode& code : toolkit::cutter_materials) {
    if (typed.substr(0, 3) == code.upper || typed.substr(0, 3) == code.reamer_upper) meant = &code;
  }
  std::string message = quoted(word) + " is not a " + (reamer ? "reamer tool" : "cutter") +
                        " code" + (reamer ? ": it would get no speed factor" : "");
  return message + "; write " +
         (meant ? std::string(meant->*upper_code)
                : "one of " + valid_codes(toolkit::cutter_materials, upper_code));
}

}  // namespace

void note_misread_words(JobOutcome& outcome, const toolkit::CommandLine& words) {
  for (const toolkit::WordReading& reading : outcome.readings) {
    if (reading.word <= 0 || reading.word >= words.argument_count()) continue;
    const std::string_view word = words.word(reading.word);
    std::string refusal = [&]() -> std::string {
      switch (reading.use) {
        case WordUse::number: return check_number(word);
        case WordUse::flute_digit: return check_flutes(word);
        case WordUse::work_material: return check_work_material(word, reading.field_length);
        case WordUse::cutter_material: return check_cutter(word, false);
        case WordUse::reamer_tool: return check_cutter(word, true);
      }
      return {};
    }();
    if (!refusal.empty()) outcome.add_composed_warning("misread_word", std::move(refusal), true);
  }
}

}  // namespace cutdata
