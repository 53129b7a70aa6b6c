#pragma once

// Stands in for the process in cutdata's tests: an environment, files read
// as a pipe would give them, and what was written.

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cutdata/cutdata.hpp"

namespace testing_support {

class FakeIo final : public cutdata::Io {
 public:
  static constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

  std::map<std::string, std::string> environment_values;
  std::map<std::string, std::string> files;
  std::size_t read_size = 1 << 16;  // the most one read gives
  // Offsets of the input at which its writer pauses: a read there would
  // wait. What was written by then is kept in output_at_pause.
  std::set<std::size_t> pauses;
  std::vector<std::string> output_at_pause;
  std::size_t output_room = unlimited;  // bytes the output takes before it refuses
  std::string out;
  std::string err;
  int writes = 0;

  const char* environment(const char* name) override {
    const auto found = environment_values.find(name);
    return found == environment_values.end() ? nullptr : found->second.c_str();
  }
  bool open_input(std::string_view path) override {
    const auto found = files.find(std::string(path));
    if (found == files.end()) return false;
    input_ = found->second;
    at_ = 0;
    return true;
  }
  long read_input(char* buffer, std::size_t size) override {
    if (pauses.count(at_)) output_at_pause.push_back(out);
    std::size_t n = std::min({size, read_size, input_.size() - at_});
    const auto pause = pauses.upper_bound(at_);
    if (pause != pauses.end()) n = std::min(n, *pause - at_);
    std::memcpy(buffer, input_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
  }
  bool input_would_wait() override { return pauses.count(at_) > 0; }
  std::size_t write_output(std::string_view bytes) override {
    ++writes;
    const std::size_t taken = std::min(bytes.size(), output_room);
    out.append(bytes.substr(0, taken));
    if (output_room != unlimited) output_room -= taken;
    return taken;
  }
  void write_error(std::string_view line) override {
    err += line;
    err += '\n';
  }

 private:
  std::string input_;
  std::size_t at_ = 0;
};

}  // namespace testing_support
