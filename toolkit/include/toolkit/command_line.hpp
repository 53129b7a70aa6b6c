#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <ranges>
#include <span>
#include <string_view>

namespace toolkit {

// A fixed-length text into which one command-line word is fetched: cut to
// N characters when the word is longer, blank-padded on the right when it is
// shorter. Only these N characters are ever looked at.
template <std::size_t N>
class ArgumentField {
 public:
  constexpr ArgumentField() { chars_.fill(' '); }
  constexpr explicit ArgumentField(std::string_view word) { assign(word); }

  // Character by character: a few moves, no calls of memset and memmove.
  constexpr void assign(std::string_view word) {
    for (std::size_t i = 0; i < N; ++i) chars_[i] = i < word.size() ? word[i] : ' ';
  }

  constexpr std::string_view view() const { return {chars_.data(), N}; }
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr char& operator[](std::size_t i) { return chars_[i]; }

 private:
  std::array<char, N> chars_{};
};

// The capital of a to z; every other byte, whatever the locale, unchanged.
constexpr char upper_case(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Keyword comparison: exact byte codes, the shorter text counted as padded
// with blanks, so trailing blanks never matter and case does.
// compare_text orders by the first differing byte taken as unsigned, so a
// byte of 0x80 or above sorts above "9" whatever the signedness of char.
int compare_text(std::string_view a, std::string_view b);
inline bool same_text(std::string_view a, std::string_view b) {
  return compare_text(a, b) == 0;
}

// The ordered words the program was started with; word 0 is the command
// word. Read where they are (argv, or the caller's views), never copied.
class CommandLine {
 public:
  CommandLine(std::span<const std::string_view> words)  // NOLINT: implicit on purpose
      : views_(words.data()), count_(static_cast<int>(words.size())) {}
  template <class Words>
    requires std::ranges::contiguous_range<Words> &&
             std::same_as<std::ranges::range_value_t<Words>, std::string_view>
  CommandLine(const Words& words)  // NOLINT: implicit on purpose
      : CommandLine(std::span<const std::string_view>(words)) {}
  // A process started with no words at all reads as a command line with
  // an empty command word and no arguments.
  CommandLine(int argc, char** argv) : argv_(argv), count_(argc) {}

  // Number of words including the command word: 1 when no argument is given.
  int argument_count() const { return count_ > 0 ? count_ : 1; }

  template <std::size_t N>
  void fetch_argument(int index, ArgumentField<N>& field) const {
    field.assign(word(index));
  }

  std::string_view word(int index) const {
    if (index < 0 || index >= count_) return {};
    return views_ ? views_[index] : std::string_view(argv_[index] ? argv_[index] : "");
  }

 private:
  const std::string_view* views_ = nullptr;
  char** argv_ = nullptr;
  int count_;
};

// Four characters to a number from 0.0 to 9999.0, never failing: digits
// count in their positions, anything else counts as a zero digit, the last
// point decides where the fraction starts, and without a point the field
// ends after its last non-blank character.
//
//   ".5  " gives 0.5, "1.12" gives 1.12 (as a float), "60(A" gives 6000.0,
//   "-5  " gives 5.0, "1..5" gives 10.5, "ABCD" gives 0.0
float decode_numeric_argument(const ArgumentField<4>& field);

// The decimal number the four characters stand for, exactly, in
// thousandths: what the decoder means before its weights round it.
//   "1.12" gives 1120, ".375" gives 375, "60(A" gives 6000000
long decoded_thousandths(const ArgumentField<4>& field);

// Fetches word `index` into a 4-character field and decodes it.
float decode_numeric_word(const CommandLine& command_line, int index);

}  // namespace toolkit
