#include "reading/batch_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace cutdata {
namespace {

// Reads come in blocks of this size; a whole line always fits beside them.
constexpr std::size_t read_block = 1 << 16;

constexpr std::string_view byte_order_mark = "\xef\xbb\xbf";

// Where the first line end or NUL is among `bytes` from `at` on; `count`
// for none. (A step of 16 bytes with SSE2 bought under 0.5% of a batch.)
std::size_t first_line_end(const char* bytes, std::size_t at, std::size_t count) {
  while (at < count && bytes[at] != '\n' && bytes[at] != '\r' && bytes[at] != '\0') ++at;
  return at;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void split_words(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  const char* at = line.data();
  const char* const end = at + line.size();
  for (;;) {
    while (at < end && is_blank(*at)) ++at;
    if (at == end) return;
    const char* const start = at;
    while (at < end && !is_blank(*at)) ++at;
    words.emplace_back(start, static_cast<std::size_t>(at - start));
  }
}

BatchReader::BatchReader(Io& io, std::function<void()> before_waiting)
    : io_(io), before_waiting_(std::move(before_waiting)), buffer_(longest_line + read_block) {}

bool BatchReader::fill() {
  if (at_end_ || failed_) return false;
  // Keep the unread bytes at the front, so that a line is contiguous.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (io_.input_would_wait()) before_waiting_();
  const long got = io_.read_input(buffer_.data() + end_, buffer_.size() - end_);
  if (got < 0) failed_ = true;
  if (got <= 0) at_end_ = true;
  if (got > 0) end_ += static_cast<std::size_t>(got);
  return got > 0;
}

BatchReader::Line BatchReader::next() {
  for (;;) {
    if (!mark_checked_) {
      if (end_ - begin_ < byte_order_mark.size() && fill()) continue;
      const std::string_view start(buffer_.data() + begin_, end_ - begin_);
      if (start.substr(0, byte_order_mark.size()) == byte_order_mark) {
        begin_ += byte_order_mark.size();
      }
      mark_checked_ = true;
    }
    if (after_cr_ && begin_ < end_) {
      if (buffer_[begin_] == '\n') ++begin_;
      after_cr_ = false;
    }
    const char* const from = buffer_.data() + begin_;
    const std::size_t unread = end_ - begin_;
    const std::size_t at = first_line_end(from, scanned_, unread);
    if (at < unread) {
      const char ending = from[at];
      if (ending == '\0') {
        begin_ = end_;
        at_end_ = true;
        return {Kind::not_text, {}, number_ + 1};
      }
      ++number_;
      begin_ += at + 1;
      scanned_ = 0;
      after_cr_ = ending == '\r';
      if (!skipping_ && at > longest_line) {
        long_start_.assign(from, from + longest_line);
        skipping_ = true;
      }
      if (skipping_) {
        skipping_ = false;
        return {Kind::too_long, {long_start_.data(), long_start_.size()}, number_};
      }
      return {Kind::line, {from, at}, number_};
    }
    scanned_ = at;
    if (!skipping_ && unread > longest_line) {
      long_start_.assign(from, from + longest_line);
      skipping_ = true;
    }
    if (skipping_) {
      begin_ = end_;  // the rest of a line too long is not kept
      scanned_ = 0;
    }
    if (fill()) continue;
    if (failed_) return {Kind::read_failed, {}, number_ + 1};
    if (skipping_) {
      skipping_ = false;
      return {Kind::too_long, {long_start_.data(), long_start_.size()}, ++number_};
    }
    if (begin_ < end_) {  // the last line, without a line end
      const std::string_view last(buffer_.data() + begin_, end_ - begin_);
      begin_ = end_;
      scanned_ = 0;
      return {Kind::line, last, ++number_};
    }
    return {Kind::end, {}, number_};
  }
}

}  // namespace cutdata
