// cutdata's option and batch parsing: any words and any batch file. Every
// run must end with a status of 0, 1 or 2, give the same output again, and
// in JSON write one object per line.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"

namespace {

class CapturedIo final : public cutdata::Io {
 public:
  explicit CapturedIo(std::string batch) : batch_(std::move(batch)) {}
  const char* environment(const char*) override { return nullptr; }
  bool read_file(std::string_view path, std::string& contents) override {
    if (path != "-" && path != "jobs") return false;
    contents = batch_;
    return true;
  }
  bool write_output(std::string_view bytes) override {
    out += bytes;
    return true;
  }
  void write_error(std::string_view line) override { err.append(line).append("\n"); }
  std::string out;
  std::string err;

 private:
  std::string batch_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<std::string> words{"cutdata"};
  // Options a script would give, then any words.
  const char* options[] = {"--format", "json", "csv", "text", "--strict", "--max-rpm",
                           "--batch", "jobs", "-", "--", "talven", "vorax", "6000"};
  const int count = provider.ConsumeIntegralInRange(0, 10);
  for (int i = 0; i < count; ++i) {
    if (provider.ConsumeBool()) {
      words.emplace_back(options[provider.ConsumeIntegralInRange<std::size_t>(0, 12)]);
    } else {
      words.push_back(provider.ConsumeRandomLengthString(16));
    }
  }
  const std::string batch = provider.ConsumeRemainingBytesAsString();
  const std::vector<std::string_view> views(words.begin(), words.end());

  CapturedIo first(batch);
  const int status = cutdata::run_cutdata(views, first);
  CapturedIo again(batch);
  if (cutdata::run_cutdata(views, again) != status || again.out != first.out) std::abort();
  if (status < 0 || status > 2) std::abort();
  bool json = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "--") break;
    if (words[i] == "--format" && i + 1 < words.size()) json = words[i + 1] == "json";
  }
  if (json && status != 2) {
    for (std::size_t at = 0; at < first.out.size();) {
      const std::size_t end = first.out.find('\n', at);
      if (end == std::string::npos || first.out[at] != '{' || first.out[end - 1] != '}') {
        std::abort();
      }
      at = end + 1;
    }
  }
  return 0;
}
