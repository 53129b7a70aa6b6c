#include "couplet_scan.hpp"

#include <array>
#include <string_view>

namespace hudmel {
namespace {

struct SynonymSlot {
  std::string_view diameter;
  std::string_view surface_speed;
  std::string_view chip_load;
  std::string_view teeth;
};

// Four-character keywords, one row per slot; NONE fills the slots a
// quantity has no synonym for, and is matched like any other entry.
constexpr std::array<SynonymSlot, 6> synonym_table{{
    // DIA     SFM     IPT     TEETH
    {"D",    "S",    "IPT",  "FLUT"},
    {"DI",   "SF",   "NONE", "TEET"},
    {"DIA",  "SFM",  "NONE", "FL"},
    {"DIAM", "FPM",  "NONE", "T"},
    {"NONE", "FEET", "NONE", "TH"},
    {"NONE", "FT",   "NONE", "INS"},
}};

}  // namespace

void upper_case_field(toolkit::ArgumentField<4>& field) {
  for (std::size_t i = 0; i < 4; ++i) {
    field[i] = toolkit::upper_case(field[i]);
  }
}

CoupletScan scan_couplets(const toolkit::CommandLine& command_line) {
  using toolkit::same_text;
  CoupletScan scan;
  const int arguments = command_line.argument_count() - 1;
  for (int word = 1; word <= arguments; ++word) {
    toolkit::ArgumentField<4> keyword;
    command_line.fetch_argument(word, keyword);
    upper_case_field(keyword);
    const std::string_view typed = keyword.view();
    for (const SynonymSlot& slot : synonym_table) {
      // The diameter is tested apart from the others: NONE stands in both
      // the DIA and the IPT column and so marks both quantities.
      if (same_text(typed, slot.diameter)) {
        scan.diameter_word = word - 1;
        scan.diameter_found = true;
      }
      if (same_text(typed, slot.surface_speed)) {
        scan.surface_speed_word = word - 1;
        scan.surface_speed_found = true;
      } else if (same_text(typed, slot.chip_load)) {
        scan.chip_load_word = word - 1;
        scan.chip_load_found = true;
      } else if (same_text(typed, slot.teeth)) {
        scan.teeth_word = word - 1;
        scan.teeth_found = true;
      }
    }
  }
  return scan;
}

}  // namespace hudmel
