#pragma once

// Stands in for the process in cutdata's tests: an environment, files,
// and what was written.

#include <map>
#include <string>
#include <string_view>

#include "cutdata/cutdata.hpp"

namespace testing_support {

class FakeIo final : public cutdata::Io {
 public:
  std::map<std::string, std::string> environment_values;
  std::map<std::string, std::string> files;
  std::string out;
  std::string err;
  int writes = 0;

  const char* environment(const char* name) override {
    const auto found = environment_values.find(name);
    return found == environment_values.end() ? nullptr : found->second.c_str();
  }
  bool read_file(std::string_view path, std::string& contents) override {
    const auto found = files.find(std::string(path));
    if (found == files.end()) return false;
    contents = found->second;
    return true;
  }
  bool write_output(std::string_view bytes) override {
    out += bytes;
    ++writes;
    return true;
  }
  void write_error(std::string_view line) override {
    err += line;
    err += '\n';
  }
};

}  // namespace testing_support
