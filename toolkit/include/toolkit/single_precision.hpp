#pragma once

#include <cfloat>

// Every figure of a report is a single-precision value, rounded where it is
// stored, and computed in double between those points. The same bytes on
// every machine need each expression evaluated in its own type: x87
// arithmetic (32-bit x86 without SSE2) keeps 80-bit intermediates and
// rounds differently. A fused multiply-add rounds once where these rules
// round twice; the build turns contraction off (-ffp-contract=off).
static_assert(FLT_EVAL_METHOD == 0,
              "floating-point expressions must be evaluated in their own type: on "
              "32-bit x86 build with -msse2 -mfpmath=sse (the project's CMake does)");

namespace toolkit {

// The value of one step, held in single precision as the record holds it.
constexpr float stored(double value) { return static_cast<float>(value); }

}  // namespace toolkit
