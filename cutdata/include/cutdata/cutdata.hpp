#pragma once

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
  // The whole of a file, "-" being standard input; false when unreadable.
  virtual bool read_file(std::string_view path, std::string& contents) = 0;
  // Bytes for standard output, in large blocks; false when refused.
  virtual bool write_output(std::string_view bytes) = 0;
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

// The standard output, error, environment and files of the process.
Io& process_io();

}  // namespace cutdata
