#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/command_line.hpp"

namespace cutdata {

// Everything cutdata reads and writes besides its words, so that tests can
// stand in for the process.
class Io {
 public:
  virtual ~Io() = default;
  // The value of an environment variable, or nullptr.
  virtual const char* environment(const char* name) = 0;
  // Opens a batch file for reading, "-" being standard input; false when
  // it cannot be opened.
  virtual bool open_input(std::string_view path) = 0;
  // Some bytes of the open input into `buffer`, waiting for them if none
  // has come yet: how many, 0 at the end, -1 when reading failed.
  virtual long read_input(char* buffer, std::size_t size) = 0;
  // Whether the next read would wait (a writer that has not written the
  // next job yet), so that the records so far go out first.
  virtual bool input_would_wait() { return false; }
  // A machine profile's file: its bytes, at most one more than a profile
  // may have; nullopt, with `why`, when it cannot be read. By default
  // through open_input and read_input; the process refuses anything but a
  // regular file (read_profile_file in cutdata/profile_file.hpp).
  virtual std::optional<std::string> read_profile(std::string_view path, std::string& why);
  // Bytes for standard output, in large blocks: how many it took, all of
  // them unless the output refused the rest.
  virtual std::size_t write_output(std::string_view bytes) = 0;
  // One line for standard error, without its line end.
  virtual void write_error(std::string_view line) = 0;
};

//   cutdata [OPTIONS] PROGRAM WORD...
//   cutdata [OPTIONS] --batch FILE
// The five programs' calculations for scripts: their exact text, JSON Lines
// or CSV, a spindle ceiling chosen at run time, many jobs at once, and a
// strict reading that refuses a word the program would read otherwise.
// Gives the exit status.
int run_cutdata(const toolkit::CommandLine& command_line, Io& io);

//   PROGRAM WORD...
// One of the programs exactly as built, for a front end that stands in for
// it (cli.mjs): its bytes with the build's ceiling, nothing taken from the
// environment, and its own exit status (3 when the output refused the
// bytes) rather than cutdata's verdict.
int run_as_program(const toolkit::CommandLine& command_line, Io& io);

// The standard output, error, environment and files of the process.
Io& process_io();

}  // namespace cutdata
