#pragma once

#include <string>

namespace cutdata {

// printf's "%.Nf" of a double, for N from 0 to 8: rounded half to even on
// the double's exact binary value, as printf rounds. Written here because
// printf brings its whole floating-point formatting (and 128-bit soft
// float) into the page's WebAssembly. |value| must be below 10^10, as every
// length a job or option gives is.
//
//   0.19685039370078741 with 4 gives "0.1969", -0.0 with 4 gives "-0.0000",
//   0.03125 with 4 gives "0.0312", 2.5 with 0 gives "2"
std::string fixed_decimals(double value, int decimals);

}  // namespace cutdata
