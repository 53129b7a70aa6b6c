#pragma once

#include <optional>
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

}  // namespace cutdata
