// One program's whole command line: 0 to 12 words of any bytes. Every run
// must end with status 0, 1 or 2, write CR LF lines only, and give the
// same bytes when run again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include PROGRAM_HEADER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const int count = provider.ConsumeIntegralInRange(0, 12);
  std::vector<std::string> words;
  bool echoes_line_ends = false;
  for (int i = 0; i < count; ++i) {
    words.push_back(provider.ConsumeRandomLengthString(size));
    echoes_line_ends |= words.back().find_first_of("\r\n") != std::string::npos;
  }
  const std::vector<std::string_view> views(words.begin(), words.end());

  const toolkit::RunResult first = PROGRAM_ENTRY(views);
  const toolkit::RunResult again = PROGRAM_ENTRY(views);
  if (first.bytes() != again.bytes() || first.status != again.status) std::abort();
  if (first.status < 0 || first.status > 2) std::abort();
  const std::string_view out = first.bytes();
  if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0) std::abort();
  if (!echoes_line_ends) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\r' && (i + 1 >= out.size() || out[i + 1] != '\n')) std::abort();
      if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) std::abort();
    }
  }
  return 0;
}
