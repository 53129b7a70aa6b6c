#pragma once

#include <string>
#include <string_view>

#include "toolkit/build_settings.hpp"

namespace testing_support {

// Expected console output written as the user sees it: a raw string whose
// first newline (right after the opening quote) is dropped and whose line
// ends become CR LF, so the comparison checks the real line ends too. The
// default closing notice stands for the one the build was configured with.
inline std::string screen(std::string_view raw) {
  if (!raw.empty() && raw.front() == '\n') raw.remove_prefix(1);
  std::string bytes;
  for (char c : raw) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  constexpr std::string_view default_notice = "Verify data before machining.";
  for (auto at = bytes.find(default_notice); at != std::string::npos;
       at = bytes.find(default_notice, at + default_notice.size())) {
    bytes.replace(at, default_notice.size(), toolkit::closing_notice_text);
  }
  return bytes;
}

}  // namespace testing_support
