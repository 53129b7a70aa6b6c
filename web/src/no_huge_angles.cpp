// The WebAssembly's sine and tangent (the libc's, from fdlibm) reduce an
// angle beyond 2^20 * pi/2 radians (about 1.6 million) with a routine of
// its own and a 2.7 KB table of the digits of 2/pi, a tenth of the page's
// code and data. No angle here comes near it: vorax takes the included
// angle from a word read through four characters, at most 9999 degrees,
// so the half angle is at most 87.3 radians. This replaces that routine by
// a trap: if a change ever sends it a larger angle, the page fails loudly
// rather than showing a figure worked out some other way.
extern "C" int __rem_pio2_large(double*, double*, int, int, int) { __builtin_trap(); }
