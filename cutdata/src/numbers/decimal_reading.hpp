#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cutdata {

// Numbers read as strtod and strtof read them in the C locale, rounded half
// to even on the exact value written, but without the C library's reader:
// in the page's WebAssembly it brings 128-bit soft float along.

// `text` read whole as strtod reads it: blanks first, a sign, decimal or
// 0x-hexadecimal digits with a point and an exponent, inf, infinity, nan;
// nullopt where strtod would stop before the end (or read nothing).
//
//   "1e3" gives 1000, " +0x1.8p1" gives 3, "-inf" gives -infinity,
//   "1e" and "0x" give nullopt
std::optional<double> read_double(std::string_view text);

// The nearest float to digits with at most one point ("12", "1.5", ".5",
// "5."), as strtof gives it.
float nearest_float(std::string_view digits);

// Digits with at most one point (06000, 4500.50, .5), as a ceiling or a
// feed limit is typed, with the zeros that say nothing taken off: a range
// is checked on these digits exactly, never on a rounded number.
struct PlainDecimal {
  std::string_view whole;     // without leading zeros: empty below 1
  std::string_view fraction;  // without trailing zeros

  // At most `highest`, a whole number written without leading zeros.
  bool at_most(std::string_view highest) const {
    return whole.size() < highest.size() ||
           (whole.size() == highest.size() && whole <= highest && fraction.empty());
  }
  // The value written the shortest way ("0.5", "4500.5").
  std::string shortest_text() const {
    std::string text = whole.empty() ? "0" : std::string(whole);
    if (!fraction.empty()) {
      text += '.';
      text += fraction;
    }
    return text;
  }
};

// nullopt for anything but digits with at most one point: a sign, an
// exponent, blanks, a unit, nothing.
std::optional<PlainDecimal> read_plain_decimal(std::string_view typed);

}  // namespace cutdata
