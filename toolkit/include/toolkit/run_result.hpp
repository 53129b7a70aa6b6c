#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

namespace toolkit {

// What a script calling a program sees besides the report itself.
namespace exit_status {
inline constexpr int report_written = 0;
inline constexpr int report_flagged = 1;   // written after a warning the program gave
inline constexpr int no_report = 2;        // usage text or an error message only
inline constexpr int output_failed = 3;    // standard output refused the bytes
}  // namespace exit_status

// The status of a run from what it wrote: no report, a report after a
// flagged warning, or a plain report.
constexpr int report_status(bool reported, bool flagged) {
  if (!reported) return exit_status::no_report;
  return flagged ? exit_status::report_flagged : exit_status::report_written;
}

// The bytes of one run, in fixed storage: a run needs no heap, so it
// prints its report however little memory the process may have. The
// longest report of any program is about 1 KiB (the fuzz targets check
// that none comes near the capacity); bytes past it would be dropped and
// the buffer marked, never written out of bounds.
class OutputBuffer {
 public:
  static constexpr std::size_t capacity = 4096;

  OutputBuffer() = default;
  OutputBuffer(const OutputBuffer& other) { *this = other; }
  OutputBuffer& operator=(const OutputBuffer& other) {
    std::copy_n(other.chars_, other.size_, chars_);
    size_ = other.size_;
    overflowed_ = other.overflowed_;
    return *this;
  }

  void append(std::string_view text) {
    const std::size_t room = capacity - size_;
    if (text.size() > room) overflowed_ = true;
    const std::size_t count = std::min(text.size(), room);
    std::copy_n(text.data(), count, chars_ + size_);
    size_ += count;
  }
  void push_back(char c) { append(std::string_view(&c, 1)); }
  void clear() {
    size_ = 0;
    overflowed_ = false;
  }

  std::string_view view() const { return {chars_, size_}; }
  bool overflowed() const { return overflowed_; }

 private:
  // The count first: a short report touches only the start of the
  // storage, one page of stack, not also the far end of it.
  std::size_t size_ = 0;
  bool overflowed_ = false;
  char chars_[capacity];
};

struct Field;
class Value;
class Report;
namespace detail {
void write_statement(Report& report, std::span<const Field> definition,
                     std::span<const Value> values);
}  // namespace detail

// The bytes of one run as its report statements (toolkit/report_writer.hpp)
// write them, collected so that they reach standard output in one write.
// Every line ends with CR LF.
class Report {
 public:
  std::string_view bytes() const { return output_.view(); }
  const OutputBuffer& output() const { return output_; }
  void clear() { output_.clear(); }

 private:
  friend void detail::write_statement(Report&, std::span<const Field>, std::span<const Value>);
  OutputBuffer output_;
};

// The whole outcome of one run: the report for standard output and the
// status. The report is written where the result lives, so a run holds
// its bytes once.
struct RunResult {
  Report report;
  int status = exit_status::no_report;

  std::string_view bytes() const { return report.bytes(); }
};

}  // namespace toolkit
