// Four-character numeric decoding and the report's number fields, for
// every width and decimal count the programs print with.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toolkit/command_line.hpp"
#include "toolkit/fixed_point.hpp"

namespace {

struct Layout {
  int width;
  int decimals;
};

constexpr Layout layouts[] = {{4, 3}, {5, 1}, {5, 3}, {6, 2}, {6, 3}, {6, 4},
                              {7, 2}, {8, 2}, {9, 3}};

[[noreturn]] void fail(const char* what, const std::string& shown) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, shown.c_str());
  std::abort();
}

// Blanks, an optional sign, digits, a point and exactly `decimals` digits;
// or asterisks only. The value read back lies within the last place's half
// unit, allowing for the seven significant digits a float shows.
void check_fixed(float value, Layout layout) {
  char field[toolkit::max_field_width];
  toolkit::render_fixed(value, layout.width, layout.decimals, field);
  const std::string shown(field, layout.width);
  if (static_cast<int>(shown.size()) != layout.width) fail("wrong width", shown);
  if (shown.find_first_not_of('*') == std::string::npos) return;
  if (!std::isfinite(value)) fail("non-finite value shown as a number", shown);
  const std::size_t start = shown.find_first_not_of(' ');
  const std::size_t point = shown.find('.');
  if (point == std::string::npos || shown.size() - point - 1 != std::size_t(layout.decimals)) {
    fail("decimals", shown);
  }
  for (std::size_t i = start; i < shown.size(); ++i) {
    const char c = shown[i];
    const bool allowed = std::isdigit(static_cast<unsigned char>(c)) || i == point ||
                         (c == '-' && i == start);
    if (!allowed) fail("unexpected character", shown);
  }
  const double read_back = std::strtod(shown.c_str() + start, nullptr);
  const double slack = 0.5 * std::pow(10.0, -layout.decimals) + 5e-7 * std::fabs(value);
  if (std::fabs(read_back - value) > slack * (1 + 1e-9)) fail("value off", shown);
}

void check_integer(long value, int width) {
  char field[toolkit::max_field_width];
  toolkit::render_integer(value, width, field);
  const std::string shown(field, width);
  if (static_cast<int>(shown.size()) != width) fail("wrong integer width", shown);
  if (shown.find_first_not_of('*') == std::string::npos) return;
  if (std::strtol(shown.c_str(), nullptr, 10) != value) fail("integer off", shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 4) {
    const toolkit::ArgumentField<4> field(
        std::string_view(reinterpret_cast<const char*>(data), 4));
    const float decoded = toolkit::decode_numeric_argument(field);
    if (!(decoded >= 0.0f && decoded <= 9999.0f)) std::abort();
    for (const Layout layout : layouts) check_fixed(decoded, layout);
  }
  if (size >= sizeof(float)) {
    float value;
    std::memcpy(&value, data, sizeof value);
    for (const Layout layout : layouts) check_fixed(value, layout);
    check_fixed(value, {12, 0});
  }
  if (size >= sizeof(std::int32_t)) {
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);
    check_integer(value, 2);
    check_integer(value, 12);
  }
  return 0;
}
