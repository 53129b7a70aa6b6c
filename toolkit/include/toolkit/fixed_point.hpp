#pragma once

namespace toolkit {

// The widest field a line definition may use; `out` of the renderers
// below holds at least this many characters.
inline constexpr int max_field_width = 40;
// The most decimals a fixed-point field may show.
inline constexpr int max_field_decimals = 20;

// Old-style fixed-point field, written as exactly `width` characters into
// `out`: the value right-justified with exactly `decimals` digits after the
// point, no zero before the point, at most seven significant digits (later
// positions show as 0), rounded half away from zero on the exact decimal
// value of the float, and `width` asterisks when the text does not fit or
// the value is not finite. `decimals` is at most max_field_decimals.
//
//   0.5f in 6 with 3 decimals        gives "  .500"
//   -0.0004f in 6 with 3 decimals    gives "  .000"   (no sign on a zero)
//   0.9996f in 6 with 3 decimals     gives " 1.000"
//   12345.678f in 9 with 3 decimals  gives "12345.680"
//   0.3f in 5 with 0 decimals        gives "   0."
//   123.4567f in 6 with 3 decimals   gives "******"
void render_fixed(float value, int width, int decimals, char* out);

// Integer field of exactly `width` characters: the digits right-justified,
// a "-" for a negative value, asterisks when it does not fit.
//
//   4 in 2 gives " 4", 123 in 2 gives "**"
void render_integer(long value, int width, char* out);

}  // namespace toolkit
