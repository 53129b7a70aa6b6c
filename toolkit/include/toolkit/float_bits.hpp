#pragma once

#include <cstdint>
#include <cstring>

namespace toolkit {

// The IEEE bits of a float. std::bit_cast would do, but the C++ library of
// Debian's emscripten (libc++ 14) does not have it.
inline std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace toolkit
