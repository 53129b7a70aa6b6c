#pragma once

#include <array>
#include <cstdint>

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
  // A keyword word that names the value before it (hudmel's DIA, TEETH):
  // read, though it is no value.
  constexpr void add_keyword(int word) {
    if (word > 0 && word < 64) keywords_ |= std::uint64_t{1} << word;
  }
  // Whether the job read word `word` (1 for the first argument), as a value
  // or as a keyword.
  constexpr bool read_word(int word) const {
    for (int i = 0; i < count_; ++i) {
      if (items_[i].word == word) return true;
    }
    return word > 0 && word < 64 && (keywords_ >> word & 1) != 0;
  }
  constexpr const WordReading* begin() const { return items_.data(); }
  constexpr const WordReading* end() const { return items_.data() + count_; }

 private:
  std::array<WordReading, capacity> items_{};
  int count_ = 0;
  std::uint64_t keywords_ = 0;
};

}  // namespace toolkit
