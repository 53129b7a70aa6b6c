#pragma once

// A machine as the shop has it, read from a small JSON file: its name, the
// fastest and slowest speeds its spindle runs, the speeds a stepped spindle
// really has, its feed limit and a line of its own for the operator. Read
// by one rule wherever it is given: cutdata's --machine and CUTDATA_MACHINE,
// and the page's machines (through the WebAssembly).
//
//   {"name": "Drill press", "max_rpm": 1500, "min_rpm": 80,
//    "speeds": [80, 135, 220, 350, 580, 950, 1500],
//    "max_feed_ipm": 20, "closing_notice": "Check the belt guard."}
//
// A profile with "units": "mm" gives its feed limit in mm/min instead
// ("max_feed_mm_per_min": 500), held in ipm as the record's feed is.
//
// name and max_rpm are needed, the rest may be left out. A file that is not
// such a profile is refused whole, with the field at fault named.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cutdata/ceiling.hpp"

namespace cutdata {

// What a profile field holds.
enum class ProfileFieldKind {
  text,   // a JSON string (the name, the notice)
  speed,  // a number of rpm
  speeds, // an array of numbers of rpm, slowest first
  feed,   // a number: a feed limit
  units,  // "in" or "mm"
};

// The fields of a profile, in the order they are documented: each with
// what it holds and, for one a profile must give, why (the refusal's text).
// The reader has a reader for each, in this order, or does not build.
struct ProfileField {
  std::string_view name;
  ProfileFieldKind kind;
  std::string_view needed_for;  // empty: it may be left out
};
inline constexpr std::array<ProfileField, 8> profile_fields{{
    {"name", ProfileFieldKind::text, "a profile names its machine"},
    {"max_rpm", ProfileFieldKind::speed, "the spindle's fastest speed"},
    {"min_rpm", ProfileFieldKind::speed, ""},
    {"speeds", ProfileFieldKind::speeds, ""},
    {"max_feed_ipm", ProfileFieldKind::feed, ""},
    {"max_feed_mm_per_min", ProfileFieldKind::feed, ""},
    {"closing_notice", ProfileFieldKind::text, ""},
    {"units", ProfileFieldKind::units, ""},
}};

// The largest profile file read: far more than seven speeds and a notice.
inline constexpr std::size_t longest_profile = 16 * 1024;
// The longest name and notice, so that either fits on one report line.
inline constexpr std::size_t longest_machine_name = 40;
inline constexpr std::size_t longest_machine_notice = 72;
// A feed limit from a slow knee mill's to a fast router's, in ipm.
inline constexpr std::string_view highest_feed_limit = "10000";

struct FeedLimit {
  float ipm;         // the nearest float
  std::string text;  // as typed, the shortest way
};

struct MachineProfile {
  std::string name;
  Ceiling max_rpm;                 // the spindle's ceiling
  std::optional<Ceiling> min_rpm;  // its floor, when it has one
  std::vector<Ceiling> speeds;     // a stepped spindle's speeds, slowest first
  std::optional<FeedLimit> max_feed_ipm;  // given in mm/min: converted, rounded down
  std::string closing_notice;      // empty for none
  bool millimetres = false;        // "units": "mm", its limits given in mm
  std::string max_feed_mm_per_min;  // as given, in a profile in mm
};

struct ProfileRefusal {
  std::string field;  // the field at fault, or "" for the file as a whole
  std::string why;

  // "speeds: 135 follows 220; list the speeds from slowest to fastest"
  std::string message() const { return field.empty() ? why : field + ": " + why; }
};

// The profile the JSON text describes, or why it is not one.
std::variant<MachineProfile, ProfileRefusal> read_machine_profile(std::string_view json);

}  // namespace cutdata
