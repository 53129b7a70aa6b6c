#include "numbers/decimal_reading.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "toolkit/hot_inline.hpp"

namespace cutdata {
namespace {

// A non-negative integer, least significant 32-bit limb first.
class Wide {
 public:
  void multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  void shift_left(int bits) {
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
    if (bits % 32 == 0) return;
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint32_t next = limb >> (32 - bits % 32);
      limb = (limb << (bits % 32)) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  bool zero() const { return limbs_.empty(); }
  int bits() const {
    if (limbs_.empty()) return 0;
    int top = 0;
    for (std::uint32_t limb = limbs_.back(); limb != 0; limb >>= 1) ++top;
    return static_cast<int>(limbs_.size() - 1) * 32 + top;
  }
  // *this >= other
  bool at_least(const Wide& other) const {
    if (limbs_.size() != other.limbs_.size()) return limbs_.size() > other.limbs_.size();
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] > other.limbs_[i];
    }
    return true;
  }
  // *this -= other, which is not larger.
  void subtract(const Wide& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// More significant digits than any midpoint between two doubles has
// (767): the rest only tells whether anything follows.
constexpr int kept_digits = 800;

// A number as digits: value = digits * base^exponent10 (or 2^exponent2).
struct Written {
  Wide digits;
  long exponent10 = 0;  // decimal digits
  long exponent2 = 0;   // hexadecimal digits
  long magnitude = 0;   // the written number's power of ten (or two), roughly
};

// digits * 10^exponent10 * 2^exponent2 to the nearest value of `precision`
// significant bits, the lowest bit not below 2^lowest: the result as a
// double (exact: at most 53 bits); infinity when too large.
double nearest(Written written, int precision, int lowest, int highest) {
  if (written.digits.zero()) return 0.0;
  if (written.magnitude > 5000) return std::numeric_limits<double>::infinity();
  if (written.magnitude < -5000) return 0.0;
  Wide numerator = written.digits;
  Wide denominator;
  denominator.multiply_add(1, 1);
  for (long i = 0; i < written.exponent10; ++i) numerator.multiply_add(10, 0);
  for (long i = 0; i < -written.exponent10; ++i) denominator.multiply_add(10, 0);
  long exponent2 = written.exponent2;
  // quotient = numerator / denominator * 2^-shift holds precision + 1 or +2 bits.
  long shift = numerator.bits() - denominator.bits() - (precision + 1) + exponent2;
  if (shift + 1 < lowest) shift = lowest - 1;
  const long own_shift = shift - exponent2;
  if (own_shift > 0) denominator.shift_left(static_cast<int>(own_shift));
  if (own_shift < 0) numerator.shift_left(static_cast<int>(-own_shift));
  std::uint64_t quotient = 0;
  for (int bit = precision + 2; bit >= 0; --bit) {
    Wide part = denominator;
    part.shift_left(bit);
    if (numerator.at_least(part)) {
      numerator.subtract(part);
      quotient |= std::uint64_t{1} << bit;
    }
  }
  bool sticky = !numerator.zero();
  while (quotient >= std::uint64_t{1} << (precision + 1)) {
    sticky = sticky || (quotient & 1) != 0;
    quotient >>= 1;
    ++shift;
  }
  // The lowest bit of quotient is the rounding bit.
  std::uint64_t mantissa = quotient >> 1;
  if ((quotient & 1) != 0 && (sticky || (mantissa & 1) != 0)) ++mantissa;
  if (mantissa >= std::uint64_t{1} << precision) {
    mantissa >>= 1;
    ++shift;
  }
  if (shift + 1 + precision > highest) return std::numeric_limits<double>::infinity();
  return std::ldexp(static_cast<double>(mantissa), static_cast<int>(shift + 1));
}

int digit_value(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits with at most one point from `at`; false when there is no digit.
bool read_digits(std::string_view text, std::size_t& at, bool hexadecimal, Written& written) {
  const std::uint32_t base = hexadecimal ? 16 : 10;
  bool any = false;
  bool point = false;
  bool leading = true;
  int kept = 0;
  bool dropped = false;
  for (; at < text.size(); ++at) {
    if (text[at] == '.' && !point) {
      point = true;
      continue;
    }
    const int value = digit_value(text[at], hexadecimal);
    if (value < 0) break;
    any = true;
    if (leading && value == 0) {
      if (point) --written.magnitude;
      written.exponent10 -= point && !hexadecimal ? 1 : 0;
      written.exponent2 -= point && hexadecimal ? 4 : 0;
      continue;
    }
    leading = false;
    if (!point) ++written.magnitude;
    if (kept < kept_digits) {
      written.digits.multiply_add(base, static_cast<std::uint32_t>(value));
      ++kept;
      if (point) {
        written.exponent10 -= hexadecimal ? 0 : 1;
        written.exponent2 -= hexadecimal ? 4 : 0;
      }
    } else {
      dropped = dropped || value != 0;
      if (!point) {
        written.exponent10 += hexadecimal ? 0 : 1;
        written.exponent2 += hexadecimal ? 4 : 0;
      }
    }
  }
  if (dropped) {  // something follows the kept digits: one more, below them
    written.digits.multiply_add(base, 1);
    written.exponent10 -= hexadecimal ? 0 : 1;
    written.exponent2 -= hexadecimal ? 4 : 0;
  }
  return any;
}

bool same_letters(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = text[at + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != word[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<double> read_double(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const auto signed_value = [negative](double value) { return negative ? -value : value; };
  if (same_letters(text, at, "inf")) {
    const std::size_t end = same_letters(text, at, "infinity") ? at + 8 : at + 3;
    if (end != text.size()) return std::nullopt;
    return signed_value(std::numeric_limits<double>::infinity());
  }
  if (same_letters(text, at, "nan")) {
    std::size_t end = at + 3;
    if (end < text.size() && text[end] == '(') {
      std::size_t close = end + 1;
      while (close < text.size() &&
             (digit_value(text[close], true) >= 0 || text[close] == '_' ||
              (text[close] >= 'a' && text[close] <= 'z') || (text[close] >= 'A' && text[close] <= 'Z'))) {
        ++close;
      }
      if (close < text.size() && text[close] == ')') end = close + 1;
    }
    if (end != text.size()) return std::nullopt;
    return signed_value(std::numeric_limits<double>::quiet_NaN());
  }
  const bool hexadecimal = text.size() - at > 2 && text[at] == '0' &&
                           (text[at + 1] == 'x' || text[at + 1] == 'X') &&
                           (digit_value(text[at + 2], true) >= 0 ||
                            (text[at + 2] == '.' && text.size() - at > 3 &&
                             digit_value(text[at + 3], true) >= 0));
  if (hexadecimal) at += 2;
  Written written;
  if (!read_digits(text, at, hexadecimal, written)) return std::nullopt;
  const char mark = hexadecimal ? 'p' : 'e';
  if (at < text.size() && (text[at] | 0x20) == mark) {
    std::size_t next = at + 1;
    bool below = false;
    if (next < text.size() && (text[next] == '+' || text[next] == '-')) below = text[next++] == '-';
    if (next < text.size() && text[next] >= '0' && text[next] <= '9') {
      long exponent = 0;
      for (; next < text.size() && text[next] >= '0' && text[next] <= '9'; ++next) {
        if (exponent < 100000) exponent = exponent * 10 + (text[next] - '0');
      }
      if (below) exponent = -exponent;
      if (hexadecimal) {
        written.exponent2 += exponent;
        written.magnitude += exponent * 3 / 10;
      } else {
        written.exponent10 += exponent;
        written.magnitude += exponent;
      }
      at = next;
    }
  }
  if (hexadecimal) written.magnitude = written.magnitude * 12 / 10;  // 16^n as about 10^1.2n
  if (at != text.size()) return std::nullopt;
  return signed_value(nearest(std::move(written), 53, -1074, 1024));
}

namespace {

// The common case without the wide arithmetic: at most seven significant
// digits and ten after the point (a speed, a feed, a length). Then the
// digits are a float exactly (below 2^24) and so is 10^decimals (5^10 is
// below 2^24 too), and one float division, rounded once as IEEE divides,
// is the nearest float to the quotient. nullopt for anything else.
std::optional<float> nearest_float_of_few_digits(std::string_view digits) {
  std::uint32_t value = 0;
  int significant = 0;
  int decimals = 0;
  bool after_point = false;
  std::size_t last = digits.size();
  if (digits.find('.') != std::string_view::npos) {
    while (last > 0 && digits[last - 1] == '0') --last;  // trailing zeros say nothing
  }
  for (std::size_t i = 0; i < last; ++i) {
    const char c = digits[i];
    if (c == '.') {
      if (after_point) return std::nullopt;
      after_point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    if (after_point) ++decimals;
    if (value == 0 && c == '0') continue;
    if (++significant > 7) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (decimals > 10) return std::nullopt;
  float power = 1.0f;
  for (int i = 0; i < decimals; ++i) power *= 10.0f;  // exact up to 10^10
  return static_cast<float>(value) / power;
}

// Any other digits whose whole part is below 2^24, as every speed and feed
// limit a profile holds is, however it is spelt: to the nearest float in
// fixed storage, without the wide arithmetic and its heap. The value's
// binary digits come from its first one by doubling the decimal fraction,
// the carry out of it each time the next digit. A float's last digit, and
// the one it rounds at, are at most 150 places below the point; and the
// first k decimals of a fraction give its first k binary places exactly
// (the decimals past them add less than 10^-k, and what the first k make
// times 2^k is a multiple of 5^-k, which that cannot carry past the next
// whole number), so those past the 151st only say whether anything
// follows. nullopt for a larger whole part.
std::optional<float> nearest_float_of_small_whole(std::string_view digits) {
  const std::size_t point = digits.find('.');
  const std::string_view whole_digits = digits.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  constexpr std::uint32_t whole_limit = std::uint32_t{1} << 24;
  // Anything but plain digits goes the long way, which says what it reads.
  if (fraction.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  std::uint32_t whole = 0;
  for (const char c : whole_digits) {
    if (c < '0' || c > '9') return std::nullopt;
    whole = whole * 10 + static_cast<std::uint32_t>(c - '0');
    if (whole >= whole_limit) return std::nullopt;
  }
  constexpr int lowest_place = 150;  // of the digit a float rounds at, at the least
  std::array<std::uint8_t, lowest_place + 1> decimals{};
  std::size_t count = std::min(fraction.size(), decimals.size());
  for (std::size_t i = 0; i < count; ++i) decimals[i] = static_cast<std::uint8_t>(fraction[i] - '0');
  bool sticky = fraction.find_first_not_of('0', count) != std::string_view::npos;
  while (count > 0 && decimals[count - 1] == 0) --count;
  const auto next_bit = [&decimals, &count] {
    std::uint32_t carry = 0;
    for (std::size_t i = count; i-- > 0;) {
      const std::uint32_t doubled = decimals[i] * 2u + carry;
      carry = doubled >= 10 ? 1 : 0;
      decimals[i] = static_cast<std::uint8_t>(doubled - carry * 10);
    }
    while (count > 0 && decimals[count - 1] == 0) --count;
    return carry;
  };
  // `bits`: the value's binary digits from its first one down to the place
  // it rounds at, 2^-`round_place`: the float's 24 digits (fewer below
  // 2^-126, where a float's last place is 2^-149) and one more.
  std::uint32_t bits = whole;
  int round_place = 0;
  if (whole != 0) {
    int length = 0;
    while (length < 32 && (whole >> length) != 0) ++length;
    for (; length < 25; ++length, ++round_place) bits = bits << 1 | next_bit();
  } else {
    int first_place = 0;
    while (round_place < lowest_place && (bits == 0 || round_place < first_place + 24)) {
      bits = bits << 1 | next_bit();
      ++round_place;
      if (first_place == 0 && bits != 0) first_place = round_place;
    }
  }
  sticky = sticky || count > 0;
  std::uint32_t mantissa = bits >> 1;
  if ((bits & 1) != 0 && (sticky || (mantissa & 1) != 0)) ++mantissa;  // half to even
  // Exact: at most 2^24, times a power of two a float holds.
  return std::ldexp(static_cast<float>(mantissa), 1 - round_place);
}

}  // namespace

float nearest_float(std::string_view digits) {
  if (toolkit::speed_paths) {
    if (const std::optional<float> few = nearest_float_of_few_digits(digits)) return *few;
    if (const std::optional<float> small = nearest_float_of_small_whole(digits)) return *small;
  }
  std::size_t at = 0;
  Written written;
  read_digits(digits, at, false, written);
  return static_cast<float>(nearest(std::move(written), 24, -149, 128));
}

std::optional<PlainDecimal> read_plain_decimal(std::string_view typed) {
  const std::size_t point = typed.find('.');
  std::string_view whole = typed.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : typed.substr(point + 1);
  const auto digits = [](std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(whole) || !digits(fraction) || whole.size() + fraction.size() == 0) {
    return std::nullopt;
  }
  whole = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
  fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  return PlainDecimal{whole, fraction};
}

}  // namespace cutdata
