#include "toolkit/console_output.hpp"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace toolkit {
namespace {

// Constant-initialised and trivially destroyed: nothing runs for it before
// main or after, and no guard (with the C++ exception runtime behind it)
// protects its first use.
class StandardOutput final : public OutputSink {
 public:
  long write_some(const char* data, std::size_t size) override {
#ifdef _WIN32
    const long written = _write(1, data, static_cast<unsigned>(size));
#else
    const long written = ::write(1, data, size);
#endif
    if (written >= 0) return written;
    if (errno == EINTR) return interrupted;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return would_block;
    return failed;
  }

  // A non-blocking descriptor that is full for a moment (a pipe whose
  // reader is slow) takes the rest once the reader has caught up.
  bool wait_until_writable() override {
#ifdef _WIN32
    return false;
#else
    pollfd output{1, POLLOUT, 0};
    for (;;) {
      const int ready = ::poll(&output, 1, -1);
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
#endif
  }
};

constinit StandardOutput standard_output_sink;

#ifndef _WIN32
// A closed pipe and a file-size limit must show up as failed writes (EPIPE,
// EFBIG), not end the process silently. Blocked, the signal the kernel
// raises with the error stays pending and unseen until the process ends;
// one call blocks both, where ignoring them takes one call each. The mask
// belongs to the thread, so each thread that writes blocks them once.
thread_local constinit bool output_signals_blocked = false;

void block_output_signals() {
  if (output_signals_blocked) return;
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  output_signals_blocked = true;
}
#endif

}  // namespace

int emit(std::string_view bytes, int status, OutputSink& sink) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const long written = sink.write_some(data, left);
    if (written > 0) {
      data += written;
      left -= static_cast<std::size_t>(written);
    } else if (written == OutputSink::interrupted) {
      continue;
    } else if (written == OutputSink::would_block) {
      if (!sink.wait_until_writable()) return exit_status::output_failed;
    } else {
      return exit_status::output_failed;
    }
  }
  return status;
}

OutputSink& standard_output() {
#ifdef _WIN32
  _setmode(1, _O_BINARY);  // no CR added before LF
#else
  block_output_signals();
#endif
  return standard_output_sink;
}

int emit(const RunResult& result) {
  const int status = emit(result.bytes(), result.status, standard_output());
  // A report cut short by its storage must not pass for a whole one.
  return result.report.output().overflowed() ? exit_status::output_failed : status;
}

}  // namespace toolkit
