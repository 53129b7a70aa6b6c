#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cutdata {

struct JobOutcome;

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
  // A front end that makes its own objects of the records (the Python
  // module) takes each JSON record of a job in inches here, from its
  // fields (writing/record_fields.hpp), in place of its bytes: true when
  // it took it. `words` are the program's name and its words.
  virtual bool take_record(const JobOutcome&, const std::vector<std::string_view>&) {
    return false;
  }
};

}  // namespace cutdata
