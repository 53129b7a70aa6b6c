#pragma once

// A hole as `cutdata hole KIND SIZE [MATERIAL]` takes it, declared once:
// its kinds, and the fields of the options hole() takes beyond run()'s.
// The hole's plan, its usage errors and --describe (which the page and the
// libraries' tests read) walk these tables.

#include <array>
#include <cstddef>
#include <string_view>

#include "reading/option_table.hpp"

namespace cutdata {

enum class HoleKind { counterbore, countersink, ream, tap, spot };

struct HoleKindDescription {
  HoleKind kind;
  std::string_view name;   // the word after "hole"
  std::string_view title;  // as a front end offers it
  std::string_view size;   // what its SIZE names, with examples
};

inline constexpr std::array<HoleKindDescription, 5> hole_kinds{{
    {HoleKind::counterbore, "counterbore", "Counterbore (socket head cap screw)",
     "a socket head cap screw (#10, 1/4, M6)"},
    {HoleKind::countersink, "countersink", "Countersink (flat head screw)",
     "a flat head screw (#10, 1/4, M6)"},
    {HoleKind::ream, "ream", "Reamed hole", "a finished diameter (.500; 12 in mm)"},
    {HoleKind::tap, "tap", "Tapped hole", "a thread (1/4-20, #10-32, M8, M8x1)"},
    {HoleKind::spot, "spot", "Spot for a drill", "the drill's diameter (.25)"},
}};

constexpr bool hole_kinds_in_order() {
  for (std::size_t i = 0; i < hole_kinds.size(); ++i) {
    if (hole_kinds[i].kind != static_cast<HoleKind>(i)) return false;
  }
  return true;
}
static_assert(hole_kinds_in_order(), "hole_kinds holds a row per HoleKind, in its order");

constexpr const HoleKindDescription& hole_kind_description(HoleKind kind) {
  return hole_kinds[static_cast<std::size_t>(kind)];
}

// A field for an option hole() takes and run() does not (the option
// table's LibraryCall::hole), as a front end shows it; in the order it
// shows them, the kind's own before the hole's depth and the speeds.
struct HoleOptionField {
  OptionId option;
  std::string_view label;
  std::string_view unit;         // in inches; empty for a choice
  std::string_view metric_unit;  // with --units mm
  std::string_view hint;
  std::string_view left_out;     // what a choice left out is; empty for a number
};

inline constexpr std::array<HoleOptionField, 6> hole_option_fields{{
    {OptionId::fit, "Fit", "", "", "a screw's clearance hole and counterbore", "normal"},
    {OptionId::thread_percent, "Thread", "%", "%", "a tapped hole's, 75 when left empty", ""},
    {OptionId::depth, "Depth", "inches", "mm", "the hole's; its default when left empty", ""},
    {OptionId::drill_sfm, "Drill surface speed", "SFM", "m/min", "for the drill's speed", ""},
    {OptionId::drill_ipr, "Drill feed", "IPR", "mm/rev", "for the drill's feed", ""},
    {OptionId::tap_rpm, "Tap speed", "rpm", "rpm", "the tap's feed is its speed times its pitch",
     ""},
}};

// Each option the table gives hole() alone (by its library_name) has one
// field here, and no other option has one.
constexpr bool hole_option_fields_follow_the_table() {
  std::size_t given_to_hole = 0;
  for (const OptionDescription& option : option_table) {
    std::size_t fields = 0;
    for (const HoleOptionField& field : hole_option_fields) fields += field.option == option.id;
    if (option.library_call != LibraryCall::hole) {
      if (fields != 0) return false;
      continue;
    }
    if (option.library_name.empty() || fields != 1) return false;
    ++given_to_hole;
  }
  return given_to_hole == hole_option_fields.size();
}
static_assert(hole_option_fields_follow_the_table(),
              "hole_option_fields gives each option of LibraryCall::hole one field, and no other");

}  // namespace cutdata
