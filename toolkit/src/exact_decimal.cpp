#include "toolkit/exact_decimal.hpp"

#include <algorithm>
#include "toolkit/float_bits.hpp"
#include <cstdint>

namespace toolkit {
namespace {

// A non-negative integer wide enough for m * 5^149 (370 bits), least
// significant 32-bit limb first. Products are formed in 64 bits.
class WideInteger {
 public:
  explicit WideInteger(std::uint32_t value) : size_(value != 0 ? 1 : 0) { limbs_[0] = value; }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // Divides in place and gives the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
    return static_cast<std::uint32_t>(remainder);
  }

  bool is_zero() const { return size_ == 0; }

 private:
  std::uint32_t limbs_[13] = {};
  int size_;
};

constexpr std::uint32_t five_to_the_13th = 1220703125;  // the largest power of 5 in 32 bits
constexpr std::uint32_t nine_digits = 1000000000;

std::uint32_t power_of_five(int exponent) {
  std::uint32_t power = 1;
  while (exponent-- > 0) power *= 5;
  return power;
}

// Writes `value` in decimal without leading zeros; returns the digit count.
int write_digits(std::uint32_t value, char* out) {
  char reversed[10];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::reverse_copy(reversed, reversed + count, out);
  return count;
}

}  // namespace

ExactDecimal exact_decimal(float value) {
  ExactDecimal result{};
  const auto bits = bits_of(value);
  const int biased_exponent = static_cast<int>((bits >> 23) & 0xff);
  std::uint32_t mantissa = bits & 0x7fffff;
  int binary_exponent = -149;  // subnormals
  if (biased_exponent != 0) {
    mantissa |= 0x800000;
    binary_exponent = biased_exponent - 150;
  }
  if (mantissa == 0) return result;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++binary_exponent;
  }

  // |value| = n / 10^scale exactly: m * 2^e, or m * 5^-e / 10^-e.
  WideInteger n(mantissa);
  int scale = 0;
  if (binary_exponent >= 0) {
    for (int left = binary_exponent; left > 0; left -= 31) n.multiply(1u << std::min(left, 31));
  } else {
    scale = -binary_exponent;
    for (int left = scale; left > 0; left -= 13) {
      n.multiply(left >= 13 ? five_to_the_13th : power_of_five(left));
    }
  }

  std::uint32_t chunks[14];  // nine digits each, least significant first
  int chunk_count = 0;
  while (!n.is_zero()) chunks[chunk_count++] = n.divide(nine_digits);

  int count = write_digits(chunks[chunk_count - 1], result.digits);
  for (int i = chunk_count - 2; i >= 0; --i) {
    std::uint32_t chunk = chunks[i];
    for (int place = 8; place >= 0; --place) {
      result.digits[count + place] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
    count += 9;
  }
  result.exponent = count - scale;
  while (result.digits[count - 1] == '0') --count;
  result.count = count;
  return result;
}

}  // namespace toolkit
