#pragma once

// A few bytes copied (a word, a field, a key, a line end): up to `largest`
// bytes as two overlapping fixed-size copies, which the compiler makes
// moves of registers, instead of a call of memcpy; reads and writes only
// the `count` bytes. A report's pieces reach 32 bytes; a record's are
// shorter, and there the 32-byte step costs more than it saves.

#include <cstddef>
#include <cstring>

namespace toolkit {

template <std::size_t largest>
inline void copy_short(char* to, const char* from, std::size_t count) {
  static_assert(largest == 16 || largest == 32);
  if constexpr (largest == 32) {
    if (count > 16 && count <= 32) {
      std::memcpy(to, from, 16);
      std::memcpy(to + count - 16, from + count - 16, 16);
      return;
    }
  }
  if (count >= 8 && count <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4 && count < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count < 4) {
    for (std::size_t i = 0; i < count; ++i) to[i] = from[i];  // (an empty view may hold no pointer)
  } else {
    std::memcpy(to, from, count);
  }
}

}  // namespace toolkit
