// The way into the calculations for the page and for cli.mjs: cutdata's
// own entry, run on words passed from JavaScript. Everything else cutdata
// reads and writes goes to the host the JavaScript gave the module
// (Module.cutdataHost): the page keeps the output for its screen, cli.mjs
// hands it to the process's descriptors, its environment and its files.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cutdata/cutdata.hpp"

// Each takes bytes from the wasm memory by address and length. A lookup
// gives the length of what it found (-1: nothing), kept for host_take.
EM_JS(int, host_environment, (const char* name, int length), {
  return Module["cutdataHost"].environment(HEAPU8.slice(name, name + length));
});
EM_JS(int, host_read_file, (const char* path, int length), {
  return Module["cutdataHost"].readFile(HEAPU8.slice(path, path + length));
});
EM_JS(void, host_take, (char* into), { Module["cutdataHost"].take(HEAPU8, into); });
EM_JS(int, host_write_output, (const char* bytes, int length), {
  return Module["cutdataHost"].writeOutput(HEAPU8.slice(bytes, bytes + length)) ? 1 : 0;
});
EM_JS(void, host_write_error, (const char* bytes, int length), {
  Module["cutdataHost"].writeError(HEAPU8.slice(bytes, bytes + length));
});

namespace {

int size_of(std::string_view bytes) { return static_cast<int>(bytes.size()); }

class HostIo final : public cutdata::Io {
 public:
  const char* environment(const char* name) override {
    const int length = host_environment(name, size_of(name));
    if (length < 0) return nullptr;
    // One value at a time is asked for and used before the next.
    value_.assign(static_cast<std::size_t>(length), '\0');
    host_take(value_.data());
    return value_.c_str();
  }

  // The host hands over a batch file whole; cutdata reads it from here.
  bool open_input(std::string_view path) override {
    const int length = host_read_file(path.data(), size_of(path));
    if (length < 0) return false;
    input_.assign(static_cast<std::size_t>(length), '\0');
    host_take(input_.data());
    read_ = 0;
    return true;
  }

  long read_input(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, input_.size() - read_);
    std::copy_n(input_.data() + read_, n, buffer);
    read_ += n;
    return static_cast<long>(n);
  }

  // The host takes all of the bytes or none of them.
  std::size_t write_output(std::string_view bytes) override {
    return host_write_output(bytes.data(), size_of(bytes)) != 0 ? bytes.size() : 0;
  }

  void write_error(std::string_view line) override {
    std::string with_end(line);
    with_end += '\n';
    host_write_error(with_end.data(), size_of(with_end));
  }

 private:
  std::string value_;
  std::string input_;
  std::size_t read_ = 0;
};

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
  HostIo io;
  return cutdata::run_cutdata(views, io);
}

}  // extern "C"
