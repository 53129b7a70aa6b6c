#pragma once

#include <array>

namespace toolkit {

// How a program read one of its words, so that a front end can tell the
// user when a word was read as something other than what was typed.
enum class WordUse {
  number,           // its first four characters, decoded
  flute_digit,      // its first character only, as a digit
  work_material,    // a work-material code (the program's field may be shorter)
  cutter_material,  // a cutter-material code
  reamer_tool,      // a reamer's tool code (MCB for micrograin carbide)
};

struct WordReading {
  int word;  // 1 for the first argument
  WordUse use;
  int field_length;  // characters the program looks at
};

// The words a job read, in the order it read them; at most one per
// argument a program takes.
class WordReadings {
 public:
  static constexpr int capacity = 8;

  constexpr void add(int word, WordUse use, int field_length) {
    if (count_ < capacity) items_[count_++] = {word, use, field_length};
  }
  constexpr const WordReading* begin() const { return items_.data(); }
  constexpr const WordReading* end() const { return items_.data() + count_; }

 private:
  std::array<WordReading, capacity> items_{};
  int count_ = 0;
};

}  // namespace toolkit
