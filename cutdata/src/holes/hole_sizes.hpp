#pragma once

// A hole's sizes, looked up in the hole data (data/holes/*.csv, as
// generated tables): a screw's clearance hole and counterbore or
// countersink, a thread's tap drill, a reamer's drill. Lengths are kept as
// the rows' own decimal text in the rows' own unit; `in_units` writes one
// in the job's units.

#include <optional>
#include <string>
#include <string_view>

#include "holes/hole_data.hpp"
#include "running/units.hpp"

namespace cutdata {

enum class Fit { close, normal, loose };
std::string_view fit_name(Fit fit);
std::optional<Fit> read_fit(std::string_view word);

// A length as a row writes it, with the row's unit.
struct RowLength {
  std::string_view text;  // "0.40625", "11"
  bool millimetres = false;
  double value() const;
  double inches() const;
};

// The length in the job's units as a program's word takes it: from inches
// to millimetres exactly (x 25.4), from millimetres to inches to 0.0001 in.
std::string in_units(RowLength length, Units units);
// The same as a program's word: the programs read four characters of a
// length in inches (.281, 1.63), and cutdata a length in mm to four
// decimals, so an inch size in mm goes to 0.01 mm.
std::string program_word(RowLength length, Units units);
// A length worked out (a depth), to 0.0001 in or 0.01 mm.
std::string worked_length(double value, Units units);

// A standard drill of drills.csv.
struct Drill {
  const hole_data::drills_row* row = nullptr;
  RowLength diameter() const { return {row->diameter, row->unit == "mm"}; }
  // "#7", "17/64", "F", "6.8 mm"
  std::string name() const;
};
std::optional<Drill> find_drill(std::string_view series_name, bool millimetres);

// The rows of one screw size ("1/4", "#10", "M6").
const hole_data::socket_head_cap_screws_row* find_socket_head(std::string_view screw);
const hole_data::flat_head_screws_row* find_flat_head(std::string_view screw);
const hole_data::clearance_holes_row* find_clearance(std::string_view screw, Fit fit);
const hole_data::counterbores_row* find_counterbore(std::string_view screw, Fit fit);
const hole_data::countersinks_row* find_countersink(std::string_view screw);
// The first and the last size of a table in each unit: "#0 to 1 (inch), M2 to M24".
template <class Rows>
std::string covered_sizes(const Rows& rows) {
  std::string text;
  for (const std::string_view unit : {std::string_view("in"), std::string_view("mm")}) {
    std::string_view first, last;
    for (const auto& row : rows) {
      if (row.unit != unit) continue;
      if (first.empty()) first = row.screw;
      last = row.screw;
    }
    if (first.empty()) continue;
    if (!text.empty()) text += ", ";
    text += unit == "in" ? "inch " : "metric ";
    text += first;
    text += " to ";
    text += last;
  }
  return text;
}

const hole_data::threads_row* find_thread(std::string_view name);
// The thread's pitch in its own unit (1 / threads per inch for a unified one).
double thread_pitch(const hole_data::threads_row& thread);
std::string covered_threads();

// The tap drill: of the standard drills inside the thread's minor limits,
// the one nearest `percent` of thread, from the thread's own system first,
// else from the other; with the percentage it really gives.
struct TapDrill {
  Drill drill;
  double percent = 0;
};
std::optional<TapDrill> tap_drill(const hole_data::threads_row& thread, double percent);

// The reamer's drill: the largest standard drill of the job's system that
// leaves at least the band's minimum stock for `finished` (in the job's
// units), its stock at most the band's maximum.
struct ReamDrill {
  const hole_data::reaming_allowance_row* band = nullptr;
  std::optional<Drill> drill;  // none when no drill leaves stock inside the band
  double stock = 0;            // on diameter, in the job's units
};
ReamDrill ream_drill(double finished, Units units);
std::string covered_ream_diameters(Units units);

}  // namespace cutdata
