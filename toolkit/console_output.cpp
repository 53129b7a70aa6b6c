#include "toolkit/console_output.hpp"

#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace toolkit {
namespace {

#ifdef _WIN32
long write_some(const char* data, std::size_t size) {
  return _write(1, data, static_cast<unsigned>(size));
}
void prepare_output() { _setmode(1, _O_BINARY); }  // no CR added before LF
#else
long write_some(const char* data, std::size_t size) { return ::write(1, data, size); }
// A closed pipe must show up as a failed write, not end the process silently.
void prepare_output() { std::signal(SIGPIPE, SIG_IGN); }
#endif

}  // namespace

int emit(const RunResult& result) {
  prepare_output();
  const char* data = result.bytes.data();
  std::size_t left = result.bytes.size();
  while (left > 0) {
    const long written = write_some(data, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return exit_status::output_failed;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return result.status;
}

}  // namespace toolkit
