#include "running/job_outcome.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "toolkit/fixed_point.hpp"
#include "toolkit/hot_inline.hpp"
#include "toolkit/run_result.hpp"
#include "toolkit/short_copy.hpp"

namespace cutdata {

namespace {

// How many blanks a field of at least 8 bytes starts with, 8 when all of
// them are: from one load, where a byte at a time stops at a place that
// changes with each job's number (a mispredicted exit a figure).
std::size_t leading_blanks_of_8(const char* field) {
  std::uint64_t bytes;
  std::memcpy(&bytes, field, sizeof bytes);
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = 0x8080808080808080u;
  const std::uint64_t other = bytes ^ (ones * ' ');  // zero bytes where the blanks are
  // A byte's high bit set where it is not a blank (exact: no borrow).
  const std::uint64_t not_blank = (((other & ~highs) + ~highs) | other) & highs;
  if constexpr (std::endian::native == std::endian::little) {
    return not_blank == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(not_blank)) / 8;
  } else {
    return not_blank == 0 ? 8 : static_cast<std::size_t>(std::countl_zero(not_blank)) / 8;
  }
}

}  // namespace

void put_json_digits(std::string_view text, FigureValue& out) {
  if (toolkit::speed_paths && text.size() >= 8) {
    const std::size_t blanks = leading_blanks_of_8(text.data());
    text.remove_prefix(blanks);
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty() || text.front() == '*') return;
  out.shown = true;
  char* at = out.text;
  if (text.front() == '-') {
    *at++ = '-';
    text.remove_prefix(1);
  }
  if (text.front() == '.') *at++ = '0';
  toolkit::copy_short<16>(at, text.data(), text.size());
  at += text.size();
  if (at[-1] == '.') *at++ = '0';
  out.length = static_cast<int>(at - out.text);
}

namespace {

FigureValue json_digits(std::string_view text) {
  FigureValue out;
  put_json_digits(text, out);
  return out;
}

}  // namespace

char* put_rendered_digits(char* to, toolkit::NumberField field, float value) {
  char shown[toolkit::max_field_width];
  if (field.decimals == 0) {
    toolkit::render_integer(static_cast<long>(value), field.width, shown);
  } else {
    toolkit::render_fixed(value, field.width, field.decimals, shown);
  }
  const FigureValue digits = json_digits({shown, static_cast<std::size_t>(field.width)});
  std::memcpy(to, digits.text, sizeof digits.text);
  return to + digits.length;
}

void JobOutcome::add_warning(const Warning& warning) {
  // Full: the last place says at least that the figures are flagged.
  if (warning_count < static_cast<int>(warnings.size())) {
    warnings[warning_count++] = warning;
  } else if (warning.flags) {
    warnings.back().flags = true;
  }
}

void JobOutcome::add_composed_warning(std::string_view code, std::string text,
                                      bool strict_refuses) {
  if (composed_count == static_cast<int>(composed_texts.size())) {
    // No room for the text: the code and the verdict still stand.
    return add_warning({code, "", true, strict_refuses});
  }
  std::string& kept = composed_texts[composed_count++];
  kept = std::move(text);
  add_warning({code, kept, true, strict_refuses});
}

// A misread word first: it explains a value out of range that follows
// from it (12,7 read as 1207).
const Warning* JobOutcome::strict_refusal() const {
  for (const bool misread_only : {true, false}) {
    for (int i = 0; i < warning_count; ++i) {
      const bool misread = warnings[i].code == "misread_word";
      if (warnings[i].strict_refuses && (misread || !misread_only)) return &warnings[i];
    }
  }
  return nullptr;
}

bool JobOutcome::usable() const {
  for (int i = 0; i < warning_count; ++i) {
    if (warnings[i].flags) return false;
  }
  return true;
}

int JobOutcome::verdict_status() const {
  if (usable()) return 0;
  return status == toolkit::exit_status::no_report ? status : 1;
}

}  // namespace cutdata
