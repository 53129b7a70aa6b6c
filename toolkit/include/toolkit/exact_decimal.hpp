#pragma once

namespace toolkit {

// The exact decimal value of a float's magnitude, found with integer
// arithmetic only: a float is m * 2^e with m below 2^24, so its decimal
// expansion is finite and at most 112 significant digits long (the
// smallest subnormal has 105). Floating-point formatting is not used
// because its availability and exactness differ between C++ libraries.
struct ExactDecimal {
  static constexpr int max_digits = 112;

  char digits[max_digits];  // significant digits, '1' to '9' first and last
  int count;                // 0 for zero
  int exponent;             // 10^(exponent-1) <= |value| < 10^exponent; 0 for zero
};

// Every significant digit of |value|, which must be finite.
//
//   0.5f gives "5" with exponent 0, 1536.0f gives "1536" with exponent 4,
//   0.1f gives "100000001490116119384765625" with exponent 0
ExactDecimal exact_decimal(float value);

}  // namespace toolkit
