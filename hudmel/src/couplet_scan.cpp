#include "couplet_scan.hpp"

#include <array>
#include <cstdint>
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

// A keyword as the four characters it is compared with, blank-padded on
// the right, packed into one number: comparing a typed word with all 24
// entries is then 24 integer comparisons, not 24 loops over characters.
// (Both sides are four bytes, so this is exactly toolkit::same_text.)
using PackedKeyword = std::uint32_t;

constexpr PackedKeyword packed(std::string_view keyword) {
  PackedKeyword value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = i < keyword.size() ? keyword[i] : ' ';
    value = value << 8 | static_cast<unsigned char>(c);
  }
  return value;
}

struct PackedSlot {
  PackedKeyword diameter, surface_speed, chip_load, teeth;
};

constexpr auto packed_synonyms = [] {
  std::array<PackedSlot, synonym_table.size()> slots{};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const SynonymSlot& slot = synonym_table[i];
    slots[i] = {packed(slot.diameter), packed(slot.surface_speed), packed(slot.chip_load),
                packed(slot.teeth)};
  }
  return slots;
}();

}  // namespace

void upper_case_field(toolkit::ArgumentField<4>& field) {
  for (std::size_t i = 0; i < 4; ++i) {
    field[i] = toolkit::upper_case(field[i]);
  }
}

CoupletScan scan_couplets(const toolkit::CommandLine& command_line) {
  CoupletScan scan;
  const int arguments = command_line.argument_count() - 1;
  for (int word = 1; word <= arguments; ++word) {
    toolkit::ArgumentField<4> keyword;
    command_line.fetch_argument(word, keyword);
    upper_case_field(keyword);
    const PackedKeyword typed = packed(keyword.view());
    const bool found_before[] = {scan.diameter_found, scan.surface_speed_found,
                                 scan.chip_load_found, scan.teeth_found};
    bool matched[] = {false, false, false, false};
    for (const PackedSlot& slot : packed_synonyms) {
      matched[0] |= typed == slot.diameter;
      matched[1] |= typed == slot.surface_speed;
      matched[2] |= typed == slot.chip_load;
      matched[3] |= typed == slot.teeth;
      // The diameter is tested apart from the others: NONE stands in both
      // the DIA and the IPT column and so marks both quantities.
      if (typed == slot.diameter) {
        scan.diameter_word = word - 1;
        scan.diameter_found = true;
      }
      if (typed == slot.surface_speed) {
        scan.surface_speed_word = word - 1;
        scan.surface_speed_found = true;
      } else if (typed == slot.chip_load) {
        scan.chip_load_word = word - 1;
        scan.chip_load_found = true;
      } else if (typed == slot.teeth) {
        scan.teeth_word = word - 1;
        scan.teeth_found = true;
      }
    }
    for (int quantity = 0; quantity < 4; ++quantity) {
      if (matched[quantity] && found_before[quantity]) ++scan.repeated;
    }
  }
  return scan;
}

}  // namespace hudmel
