#include "toolkit/command_line.hpp"

#include "toolkit/single_precision.hpp"

namespace toolkit {

int compare_text(std::string_view a, std::string_view b) {
  const std::size_t length = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < length; ++i) {
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

namespace {

// Position weights as the single-precision values they are stored as; the
// fractional ones are not the exact decimals, which shows in a few inputs.
constexpr double tenth = 0.1f;
constexpr double hundredth = 0.01f;
constexpr double thousandth = 0.001f;

int digit_value(char c) {
  const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c)) - '0';
  return digit <= 9 ? static_cast<int>(digit) : 0;
}

}  // namespace

namespace {

// The digits of a field and the position of its (real or implied) point,
// 1 to 5: the one reading both the number and its exact decimal use.
struct FieldDigits {
  int d1, d2, d3, d4;
  int point;
};

FieldDigits digits_of(const ArgumentField<4>& field) {
  // The last point, else just after the last non-blank character.
  int point = field[3] == '.'   ? 4
              : field[2] == '.' ? 3
              : field[1] == '.' ? 2
              : field[0] == '.' ? 1
              : field[3] != ' ' ? 5
              : field[2] != ' ' ? 4
              : field[1] != ' ' ? 3
              : field[0] != ' ' ? 2
                                : 1;
  return {digit_value(field[0]), digit_value(field[1]), digit_value(field[2]),
          digit_value(field[3]), point};
}

}  // namespace

float decode_numeric_argument(const ArgumentField<4>& field) {
  const auto [d1, d2, d3, d4, point] = digits_of(field);
  // Each product and the sum are exact in double; rounding to float once.
  double value = 0.0;
  switch (point) {
    case 1: value = tenth * d2 + hundredth * d3 + thousandth * d4; break;
    case 2: value = d1 + tenth * d3 + hundredth * d4; break;
    case 3: value = 10.0 * d1 + d2 + tenth * d4; break;
    case 4: value = 100.0 * d1 + 10.0 * d2 + d3; break;
    default: value = 1000.0 * d1 + 100.0 * d2 + 10.0 * d3 + d4; break;
  }
  return stored(value);
}

long decoded_thousandths(const ArgumentField<4>& field) {
  const auto [d1, d2, d3, d4, point] = digits_of(field);
  switch (point) {
    case 1: return 100L * d2 + 10L * d3 + d4;
    case 2: return 1000L * d1 + 100L * d3 + 10L * d4;
    case 3: return 10000L * d1 + 1000L * d2 + 100L * d4;
    case 4: return 100000L * d1 + 10000L * d2 + 1000L * d3;
    default: return 1000000L * d1 + 100000L * d2 + 10000L * d3 + 1000L * d4;
  }
}

float decode_numeric_word(const CommandLine& command_line, int index) {
  ArgumentField<4> field;
  command_line.fetch_argument(index, field);
  return decode_numeric_argument(field);
}

}  // namespace toolkit
