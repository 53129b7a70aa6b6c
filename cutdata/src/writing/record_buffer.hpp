#pragma once

// The records waiting to go out: appends that cost a copy and a bounds
// check, and room that can be written in place without being cleared
// first (a JSON string is escaped straight into it).

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "toolkit/short_copy.hpp"

namespace cutdata {

// A record's few bytes (a key, a figure, a word) copied without a call.
inline void copy_short(char* to, const char* from, std::size_t count) {
  toolkit::copy_short<16>(to, from, count);
}

class RecordBuffer {
 public:
  // At least `count` writable bytes at the end; write them, then `commit`.
  char* room(std::size_t count) {
    if (capacity_ - size_ < count) grow(count);
    return data_.get() + size_;
  }
  // The written bytes end at `end` (within the last room()).
  void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  RecordBuffer& operator+=(std::string_view text) {
    copy_short(room(text.size()), text.data(), text.size());
    size_ += text.size();
    return *this;
  }
  RecordBuffer& operator+=(char c) {
    *room(1) = c;
    ++size_;
    return *this;
  }

  // Takes back the last `count` bytes written (a record's end, for fields
  // that go before it).
  void drop_last(std::size_t count) { size_ -= count < size_ ? count : size_; }

  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  // A job of its own writes a record of a few hundred bytes: its first
  // block fits in the heap page the C library's start-up already touched,
  // where a block of a batch's size (a flush at 64 KB, so 128 KB) would be
  // a mapping of its own to make, fault in and unmap. A batch doubles its
  // way there in a few copies.
  static constexpr std::size_t first_capacity = 1 << 11;

  void grow(std::size_t count) {
    std::size_t capacity = capacity_ == 0 ? first_capacity : capacity_ * 2;
    while (capacity - size_ < count) capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);  // not cleared: only written bytes are read
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace cutdata
