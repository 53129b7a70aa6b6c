#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "toolkit/fixed_point.hpp"
#include "toolkit/short_copy.hpp"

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

  // A text of a size known when compiling is copied in a fixed number of
  // moves; only a text that does not fit takes the cut path.
  void append(std::string_view text) {
    if (text.size() > capacity - size_) return append_cut(text);
    copy_short<32>(chars_ + size_, text.data(), text.size());
    size_ += text.size();
  }
  void push_back(char c) { append(std::string_view(&c, 1)); }
  void clear() {
    size_ = 0;
    overflowed_ = false;
  }

  // Room for `count` bytes written in place, then kept by commit(count);
  // nullptr when fewer are left (append then cuts the bytes as it must).
  char* room(std::size_t count) { return count <= capacity - size_ ? chars_ + size_ : nullptr; }
  void commit(std::size_t count) { size_ += count; }

  std::string_view view() const { return {chars_, size_}; }
  bool overflowed() const { return overflowed_; }

 private:
  void append_cut(std::string_view text) {
    overflowed_ = true;
    const std::size_t count = capacity - size_;
    std::memcpy(chars_ + size_, text.data(), count);
    size_ = capacity;
  }

  // The count first: a short report touches only the start of the
  // storage, one page of stack, not also the far end of it.
  std::size_t size_ = 0;
  bool overflowed_ = false;
  char chars_[capacity];
};

namespace detail {
struct StatementOutput;
}  // namespace detail

// The bytes of one run as its report statements (toolkit/report_writer.hpp)
// write them, collected so that they reach standard output in one write.
// Every line ends with CR LF.
class Report {
 public:
  std::string_view bytes() const { return output_.view(); }
  const OutputBuffer& output() const { return output_; }
  void clear() {
    output_.clear();
    numbers_count_ = 0;
  }

  // The field the report shows for a number in this layout (`decimals` -1
  // for an integer field; `value` a float's bits or the integer), so that
  // a record of the run takes the report's digits instead of rendering
  // them again; empty when the report shows no such field whole.
  std::string_view shown_number(std::uint32_t value, int width, int decimals) const {
    if (width < 1 || width > max_field_width || decimals < -1 || decimals > max_field_decimals) {
      return {};
    }
    const std::uint64_t key = number_key(value, width, decimals);
    for (int i = 0; i < numbers_count_; ++i) {
      if (number_keys_[i] == key) {
        return {output_.view().data() + number_at_[i], static_cast<std::size_t>(width)};
      }
    }
    return {};
  }

 private:
  friend struct detail::StatementOutput;

  // A number's value and layout in one word, compared in one step; the
  // layout's figures are in range (the line definitions are checked).
  static constexpr std::uint64_t number_key(std::uint32_t value, int width, int decimals) {
    return value | static_cast<std::uint64_t>(width) << 32 |
           static_cast<std::uint64_t>(decimals + 1) << 40;
  }
  static constexpr int numbers_kept = 16;  // more than any report shows
  static_assert(OutputBuffer::capacity <= UINT16_MAX, "a field's place is kept in 16 bits");
  static_assert(max_field_width < 256 && max_field_decimals + 1 < 256,
                "a layout's width and decimals are kept in 8 bits each");

  OutputBuffer output_;
  // After the bytes: nearer the caller's stack, which is touched already.
  std::array<std::uint64_t, numbers_kept> number_keys_;
  std::array<std::uint16_t, numbers_kept> number_at_;  // each field's first byte in the report
  int numbers_count_ = 0;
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
