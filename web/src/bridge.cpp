// The way into the calculations for the page and for cli.mjs: cutdata's
// own entry, run on words passed from JavaScript, with standard output and
// standard error kept for the caller to read.
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "cutdata/cutdata.hpp"

namespace {

class CapturedIo final : public cutdata::Io {
 public:
  const char* environment(const char*) override { return nullptr; }
  bool read_file(std::string_view, std::string&) override { return false; }
  bool write_output(std::string_view bytes) override {
    out.append(bytes);
    return true;
  }
  void write_error(std::string_view line) override {
    err.append(line);
    err += '\n';
  }
  std::string out;
  std::string err;
};

CapturedIo last_run;

}  // namespace

extern "C" {

// `words` holds the words of `cutdata WORD...` (without "cutdata"), each
// ended by a NUL byte; any other byte stands as it is. Gives the status.
EMSCRIPTEN_KEEPALIVE int cutdata_run(const char* words, int length) {
  std::vector<std::string_view> views{"cutdata"};
  const std::string_view all(words, static_cast<std::size_t>(length));
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    views.push_back(all.substr(at, end - at));
    at = end == std::string_view::npos ? all.size() : end + 1;
  }
  last_run = CapturedIo{};
  return cutdata::run_cutdata(views, last_run);
}

EMSCRIPTEN_KEEPALIVE const char* cutdata_output() { return last_run.out.data(); }
EMSCRIPTEN_KEEPALIVE int cutdata_output_length() { return static_cast<int>(last_run.out.size()); }
EMSCRIPTEN_KEEPALIVE const char* cutdata_errors() { return last_run.err.data(); }
EMSCRIPTEN_KEEPALIVE int cutdata_errors_length() { return static_cast<int>(last_run.err.size()); }

}  // extern "C"
