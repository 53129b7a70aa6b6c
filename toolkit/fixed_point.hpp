#pragma once

#include <string>

namespace toolkit {

// Old-style fixed-point field: the value right-justified in `width` columns
// with exactly `decimals` digits after the point, no zero before the point,
// at most seven significant digits (later positions show as 0), rounded
// half away from zero on the exact decimal value of the float, and
// `width` asterisks when the text does not fit or the value is not finite.
//
//   render_fixed(0.5f, 6, 3)       gives "  .500"
//   render_fixed(-0.0004f, 6, 3)   gives "  .000"   (no sign on a zero)
//   render_fixed(0.9996f, 6, 3)    gives " 1.000"
//   render_fixed(12345.678f, 9, 3) gives "12345.680"
//   render_fixed(0.3f, 5, 0)       gives "   0."
//   render_fixed(123.4567f, 6, 3)  gives "******"
std::string render_fixed(float value, int width, int decimals);

// Integer field: the digits right-justified in `width` columns, a "-" for a
// negative value, asterisks when it does not fit.
//
//   render_integer(4, 2)   gives " 4"
//   render_integer(123, 2) gives "**"
std::string render_integer(long value, int width);

}  // namespace toolkit
