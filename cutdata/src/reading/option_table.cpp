#include "reading/option_table.hpp"

#include <vector>

namespace cutdata {
namespace {

// Each option once, in the order of OptionId, so that an option is found by
// its name and the parser's switch sees every one.
// A choice's value as the help shows it is its words joined by '|'.
constexpr bool value_name_shows_choices(const OptionDescription& option) {
  std::string_view shown = option.value_name;
  std::string_view words = option.choices;
  while (!words.empty() && !shown.empty()) {
    const std::size_t blank = words.find(' ');
    const std::size_t bar = shown.find('|');
    if (words.substr(0, blank) != shown.substr(0, bar)) return false;
    words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
    shown = bar == std::string_view::npos ? std::string_view() : shown.substr(bar + 1);
  }
  return words.empty() && shown.empty();
}

constexpr bool each_option_once() {
  for (std::size_t i = 0; i < option_table.size(); ++i) {
    if (static_cast<std::size_t>(option_table[i].id) != i) return false;
    const OptionDescription& option = option_table[i];
    const bool takes_value = option.value != OptionValue::none;
    if (takes_value == option.value_name.empty()) return false;
    if ((option.value == OptionValue::choice) == option.choices.empty()) return false;
    if (option.value == OptionValue::choice && !value_name_shows_choices(option)) return false;
  }
  return static_cast<std::size_t>(OptionId::version) + 1 == option_table.size();
}
static_assert(each_option_once(),
              "option_table: one row per OptionId, in its order, a value named when one is "
              "taken, and a choice's words given and shown joined by '|'");

}  // namespace

const OptionDescription* find_option(std::string_view name) {
  if (name == "-h") name = "--help";
  for (const OptionDescription& option : option_table) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string choice_list(const OptionDescription& option) {
  std::vector<std::string_view> words;
  for_each_choice(option, [&](std::string_view word) { words.push_back(word); });
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

}  // namespace cutdata
