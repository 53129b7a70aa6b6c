#pragma once

// A batch's lines one at a time, as they arrive, in memory of a fixed
// size whatever the input: a line longer than `longest_line` is reported
// as such and skipped, not held.

#include <functional>
#include <string_view>
#include <vector>

#include "cutdata/io.hpp"

namespace cutdata {

class BatchReader {
 public:
  // The longest line a batch may hold, not counting its line end: far
  // more than any job's words, little enough to hold at once.
  static constexpr std::size_t longest_line = 4096;

  enum class Kind {
    line,         // `text` is the line, without its line end
    too_long,     // `text` is the line's first longest_line bytes
    not_text,     // a NUL byte: the input is no text file; the batch stops
    read_failed,  // the input could not be read on; the batch stops
    end,
  };
  struct Line {
    Kind kind = Kind::end;
    std::string_view text;  // valid until the next call
    int number = 0;         // counted from 1, every line end counting
  };

  // `before_waiting` is called before a read that would wait for input.
  BatchReader(Io& io, std::function<void()> before_waiting);

  // The next line. LF, CR LF and a lone CR each end a line; a UTF-8
  // byte-order mark before the first line is dropped.
  Line next();

 private:
  bool fill();  // reads more; false at the end or on a failed read

  Io& io_;
  std::function<void()> before_waiting_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // the unread bytes are [begin_, end_)
  std::size_t end_ = 0;
  std::size_t scanned_ = 0;  // bytes of the current line already looked at
  std::vector<char> long_start_;  // the start of a line found too long
  bool skipping_ = false;         // inside a line found too long
  bool after_cr_ = false;         // an LF next is the rest of a CR LF
  bool mark_checked_ = false;
  bool at_end_ = false;
  bool failed_ = false;
  int number_ = 0;
};

// Splits a batch line into its words at blanks and tabs, into `words`
// (cleared first).
void split_words(std::string_view line, std::vector<std::string_view>& words);

}  // namespace cutdata
