#include "running/grbl_settings.hpp"

#include <array>
#include <optional>
#include <string>

#include "numbers/decimal_reading.hpp"

namespace cutdata {
namespace {

// The settings a profile is made of, each with the profile field it fills.
struct GrblSetting {
  std::string_view number;   // after the $
  std::string_view field;    // of the machine profile
  std::string_view meaning;  // for a refusal
  bool needed;
};
constexpr std::array<GrblSetting, 3> profile_settings{{
    {"30", "max_rpm", "the spindle's fastest speed", true},
    {"31", "min_rpm", "the spindle's slowest speed", false},
    {"112", "max_feed_mm_per_min", "the Z axis's fastest rate, mm/min", true},
}};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

struct Given {
  std::string value;  // the shortest way, as a JSON number
  int line = 0;
};

ProfileRefusal at_line(int line, const std::string& why) {
  std::string text = "line ";
  text += std::to_string(line);
  text += ": ";
  text += why;
  return {"", text};
}

std::string quoted(std::string_view text) {
  std::string shown = "'";
  shown += text;
  shown += "'";
  return shown;
}

}  // namespace

std::variant<MachineProfile, ProfileRefusal> read_grbl_settings(std::string_view dump) {
  std::array<std::optional<Given>, profile_settings.size()> given;
  int line_number = 0;
  // A byte-order mark, as editors on Windows save a file, is no part of it.
  if (dump.starts_with("\xEF\xBB\xBF")) dump.remove_prefix(3);
  while (!dump.empty()) {
    const std::size_t end = dump.find('\n');
    const std::string_view line = trimmed(dump.substr(0, end));
    dump.remove_prefix(end == std::string_view::npos ? dump.size() : end + 1);
    ++line_number;
    // $$ ends with grbl's "ok"; a copy may keep blank lines.
    if (line.empty() || line == "ok") continue;
    const std::size_t equals = line.find('=');
    std::string_view value = equals == std::string_view::npos ? "" : line.substr(equals + 1);
    // Older firmware writes what a setting is after its value.
    const std::size_t open = value.find('(');
    const std::string_view said = open == std::string_view::npos ? "" : value.substr(open);
    if (open != std::string_view::npos) value = trimmed(value.substr(0, open));
    const std::string_view number = equals == std::string_view::npos ? "" : line.substr(1, equals - 1);
    const auto decimal = read_plain_decimal(value);
    if (line.front() != '$' || !all_digits(number) || !decimal ||
        (!said.empty() && said.back() != ')')) {
      std::string why = quoted(line);
      why += " is not a grbl setting as $$ prints it ($112=500.000)";
      return at_line(line_number, why);
    }
    for (std::size_t i = 0; i < profile_settings.size(); ++i) {
      if (profile_settings[i].number != number) continue;
      if (given[i]) {
        std::string why = "$";
        why += number;
        why += " given again (first on line ";
        why += std::to_string(given[i]->line);
        why += ")";
        return at_line(line_number, why);
      }
      given[i] = Given{decimal->shortest_text(), line_number};
    }
  }
  std::string json = "{\"name\": \"";
  json += grbl_profile_name;
  json += "\", \"units\": \"mm\"";
  for (std::size_t i = 0; i < profile_settings.size(); ++i) {
    const GrblSetting& setting = profile_settings[i];
    if (!given[i]) {
      if (!setting.needed) continue;
      std::string why = "no $";
      why += setting.number;
      why += " (";
      why += setting.meaning;
      why += "): give the whole of $$";
      return ProfileRefusal{"", why};
    }
    // grbl's $31=0: a spindle without a floor.
    if (setting.field == "min_rpm" && given[i]->value == "0") continue;
    json += ", \"";
    json += setting.field;
    json += "\": ";
    json += given[i]->value;
  }
  json += "}";
  auto profile = read_machine_profile(json);
  if (auto* refusal = std::get_if<ProfileRefusal>(&profile)) {
    // The profile's field said as the setting and its line.
    for (std::size_t i = 0; i < profile_settings.size(); ++i) {
      if (profile_settings[i].field != refusal->field || !given[i]) continue;
      std::string why = "$";
      why += profile_settings[i].number;
      why += "=";
      why += given[i]->value;
      why += ": ";
      why += refusal->why;
      return at_line(given[i]->line, why);
    }
  }
  return profile;
}

}  // namespace cutdata
