#pragma once

#include <cstddef>
#include <string_view>

#include "toolkit/run_result.hpp"

namespace toolkit {

// Where a run's bytes go: standard output, or in tests a stand-in that
// fails or takes a few bytes at a time.
class OutputSink {
 public:
  static constexpr long interrupted = -1;  // try again at once
  static constexpr long would_block = -2;  // full for now: wait, then try again
  static constexpr long failed = -3;       // a real error: the bytes are lost

  // Writes some of the bytes: how many, or one of the codes above.
  virtual long write_some(const char* data, std::size_t size) = 0;
  // Blocks until the sink takes bytes again; false when it never will.
  virtual bool wait_until_writable() = 0;

 protected:
  // Never deleted through this interface, so no virtual destructor: the
  // process's own sink then needs no destruction at exit.
  ~OutputSink() = default;
};

// Writes every byte to `sink`, in order, unchanged (CR LF stays CR LF), and
// gives the process exit status: `status`, or exit_status::output_failed
// when the bytes could not all be written.
int emit(std::string_view bytes, int status, OutputSink& sink);

// The process's standard output, set up once in each thread that asks for
// it: binary mode on Windows, and elsewhere SIGPIPE and SIGXFSZ blocked so
// that they come back as failed writes (EPIPE, EFBIG).
OutputSink& standard_output();

// The run's bytes to standard output, as the programs' main functions end.
// A closed pipe, a full disk or a file-size limit all give
// exit_status::output_failed instead of killing the process with a signal.
int emit(const RunResult& result);

}  // namespace toolkit
