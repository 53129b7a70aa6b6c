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

// The host's functions, which the loader (calculations.in.js) hands the
// module: each takes bytes of the memory by address and length. The
// environment's lookup gives the length of what it found (-1: nothing),
// kept for take; a read puts its bytes straight into the buffer.
#define HOST_FUNCTION(name) extern "C" __attribute__((import_module("host"), import_name(#name)))
HOST_FUNCTION(environment) int host_environment(const char* name, int length);
HOST_FUNCTION(take) void host_take(char* into);
HOST_FUNCTION(openInput) int host_open_input(const char* path, int length);
// What a machine profile's path names: -1 no regular file (a directory, a
// device, a pipe: never waited on), else 1.
HOST_FUNCTION(profileKind) int host_profile_kind(const char* path, int length);
HOST_FUNCTION(readInput) int host_read_input(char* buffer, int size);
HOST_FUNCTION(inputWouldWait) int host_input_would_wait();
HOST_FUNCTION(writeOutput) int host_write_output(const char* bytes, int length);
HOST_FUNCTION(writeError) void host_write_error(const char* bytes, int length);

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

  bool open_input(std::string_view path) override {
    return host_open_input(path.data(), size_of(path)) != 0;
  }

  long read_input(char* buffer, std::size_t size) override {
    return host_read_input(buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
  }

  bool input_would_wait() override { return host_input_would_wait() != 0; }

  // Only a regular file: a pipe would be waited on. Then read as any file.
  std::optional<std::string> read_profile(std::string_view path, std::string& why) override {
    if (host_profile_kind(path.data(), size_of(path)) < 0) {
      why = "not a regular file (a directory, a device or a pipe)";
      return std::nullopt;
    }
    return Io::read_profile(path, why);
  }

  // How many of the bytes the host took: all of them unless refused.
  std::size_t write_output(std::string_view bytes) override {
    return static_cast<std::size_t>(host_write_output(bytes.data(), size_of(bytes)));
  }

  void write_error(std::string_view line) override {
    std::string with_end(line);
    with_end += '\n';
    host_write_error(with_end.data(), size_of(with_end));
  }

 private:
  std::string value_;
};

// NUL-ended words from the wasm memory, after `first`.
std::vector<std::string_view> words_of(const char* words, int length,
                                       std::vector<std::string_view> first) {
  const std::string_view all(words, static_cast<std::size_t>(length));
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\0', at);
    first.push_back(all.substr(at, end - at));
    at = end == std::string_view::npos ? all.size() : end + 1;
  }
  return first;
}

}  // namespace

extern "C" {

// `words` holds the words of `cutdata WORD...` (without "cutdata"), each
// ended by a NUL byte; any other byte stands as it is. Gives the status.
EMSCRIPTEN_KEEPALIVE int cutdata_run(const char* words, int length) {
  HostIo io;
  return cutdata::run_cutdata(words_of(words, length, {"cutdata"}), io);
}

// `words` as for cutdata_run, the program's name first: the program as
// built, with its own bytes and status (cli.mjs PROGRAM WORD...).
EMSCRIPTEN_KEEPALIVE int cutdata_run_program(const char* words, int length) {
  HostIo io;
  return cutdata::run_as_program(words_of(words, length, {}), io);
}

}  // extern "C"
