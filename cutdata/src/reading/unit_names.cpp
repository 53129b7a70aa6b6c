#include "reading/unit_names.hpp"

#include <algorithm>

namespace cutdata {

std::optional<Units> read_units(std::string_view typed) {
  const auto same = [typed](std::string_view name) {
    return typed.size() == name.size() &&
           std::equal(typed.begin(), typed.end(), name.begin(), [](char a, char b) {
             return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
  };
  if (same("in")) return Units::inches;
  if (same("mm")) return Units::millimetres;
  return std::nullopt;
}

}  // namespace cutdata
