#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "cutdata/cutdata.hpp"
#include "cutdata/profile_file.hpp"
#include "toolkit/console_output.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace cutdata {
namespace {

// Standard output, counting the bytes it takes so that a batch can say
// which record was the last one written whole.
class CountingOutput final : public toolkit::OutputSink {
 public:
  long write_some(const char* data, std::size_t size) override {
    const long written = toolkit::standard_output().write_some(data, size);
    if (written > 0) taken += static_cast<std::size_t>(written);
    return written;
  }
  bool wait_until_writable() override { return toolkit::standard_output().wait_until_writable(); }
  std::size_t taken = 0;
};

// The variables cutdata reads are all named CUTDATA_...: the environment is
// looked through once for those, not once a name (as getenv would, each
// time over every variable). As getenv, the first of a name counts.
constexpr std::string_view own_prefix = "CUTDATA_";

class ProcessIo final : public Io {
 public:
  const char* environment(const char* name) override {
#ifdef _WIN32
    return std::getenv(name);
#else
    const std::string_view wanted(name);
    if (!wanted.starts_with(own_prefix) || own_count_ < 0) return std::getenv(name);
    if (!looked_through_) find_own_variables();
    for (int i = 0; i < own_count_; ++i) {
      const std::string_view entry(own_[i]);
      if (entry.size() > wanted.size() && entry.starts_with(wanted) &&
          entry[wanted.size()] == '=') {
        return own_[i] + wanted.size() + 1;
      }
    }
    return own_count_ < 0 ? std::getenv(name) : nullptr;
#endif
  }

  bool open_input(std::string_view path) override {
    if (path == "-") {
#ifdef _WIN32
      _setmode(0, _O_BINARY);
#endif
      input_ = 0;
      return true;
    }
#ifdef _WIN32
    input_ = _open(std::string(path).c_str(), _O_RDONLY | _O_BINARY);
#else
    input_ = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
#endif
    return input_ >= 0;
  }

  std::optional<std::string> read_profile(std::string_view path, std::string& why) override {
    return read_profile_file(path, why);
  }

  long read_input(char* buffer, std::size_t size) override {
    for (;;) {
#ifdef _WIN32
      const long got = _read(input_, buffer, static_cast<unsigned>(size));
#else
      const long got = ::read(input_, buffer, size);
#endif
      if (got >= 0) return got;
      if (errno == EINTR) continue;
#ifndef _WIN32
      if (errno == EAGAIN || errno == EWOULDBLOCK) {  // a non-blocking input: wait for it
        pollfd input{input_, POLLIN, 0};
        if (::poll(&input, 1, -1) >= 0 || errno == EINTR) continue;
      }
#endif
      return -1;
    }
  }

  // A file always has its next bytes; a pipe or a terminal may not yet.
  bool input_would_wait() override {
#ifdef _WIN32
    return true;  // no poll for pipes: hand over the records before every read
#else
    pollfd input{input_, POLLIN, 0};
    return ::poll(&input, 1, 0) == 0;
#endif
  }

  std::size_t write_output(std::string_view bytes) override {
    CountingOutput output;
    toolkit::emit(bytes, 0, output);
    return output.taken;
  }

  void write_error(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }

 private:
#ifndef _WIN32
  // At most a few: more than that, and getenv answers (own_count_ -1).
  void find_own_variables() {
    looked_through_ = true;
    for (char** entry = environ; *entry; ++entry) {
      // (The first letter first: most variables are passed over at it.)
      if (**entry != own_prefix[0] ||
          std::strncmp(*entry, own_prefix.data(), own_prefix.size()) != 0) {
        continue;
      }
      if (own_count_ == static_cast<int>(std::size(own_))) {
        own_count_ = -1;
        return;
      }
      own_[own_count_++] = *entry;
    }
  }

  const char* own_[8] = {};
  int own_count_ = 0;
  bool looked_through_ = false;
#endif
  int input_ = -1;
};

// Made before any code runs (no guard of a function-local static, which
// would bring in the C++ exception runtime).
constinit ProcessIo the_process_io;

}  // namespace

Io& process_io() { return the_process_io; }

}  // namespace cutdata
