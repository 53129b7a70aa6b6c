#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Expected console output written as the user sees it: a raw string whose
// first newline (right after the opening quote) is dropped and whose line
// ends become CR LF, so the comparison checks the real line ends too.
inline std::string screen(std::string_view raw) {
  if (!raw.empty() && raw.front() == '\n') raw.remove_prefix(1);
  std::string bytes;
  for (char c : raw) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

}  // namespace testing_support
