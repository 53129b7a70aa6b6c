#include "holes/hole_sizes.hpp"

#include <cmath>
#include <cstdio>

#include "numbers/decimal_reading.hpp"

namespace cutdata {
namespace {

constexpr double mm_per_inch = 25.4;
// A thread's basic height, H = 0.866025 P, taken 1.5 times: the depth a
// 100 % thread has on diameter (the data's README: 1.299038 P).
constexpr double full_thread_on_diameter = 1.299038;

double number_of(std::string_view text) { return read_double(text).value_or(0.0); }

// Trailing zeros off ("10.31875", "11"), as a word is typed.
std::string without_trailing_zeros(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// An inch length's text times 25.4, digit by digit: no rounding.
std::string exactly_in_millimetres(std::string_view inches) {
  const std::optional<PlainDecimal> plain = read_plain_decimal(inches);
  if (!plain) return fixed(number_of(inches) * mm_per_inch, 4);
  std::string digits = std::string(plain->whole) + std::string(plain->fraction);
  // digits x 254, then the point (fraction's places + 1) from the right.
  std::string product;
  int carry = 0;
  for (auto at = digits.rbegin(); at != digits.rend(); ++at) {
    const int value = (*at - '0') * 254 + carry;
    product.insert(product.begin(), static_cast<char>('0' + value % 10));
    carry = value / 10;
  }
  while (carry > 0) {
    product.insert(product.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  const std::size_t places = plain->fraction.size() + 1;
  while (product.size() <= places) product.insert(product.begin(), '0');
  product.insert(product.end() - static_cast<std::ptrdiff_t>(places), '.');
  while (product.size() > 1 && product[0] == '0' && product[1] != '.') product.erase(0, 1);
  return without_trailing_zeros(product);
}

template <class Row>
const Row* row_of_screw(const auto& rows, std::string_view screw) {
  for (const Row& row : rows) {
    if (row.screw == screw) return &row;
  }
  return nullptr;
}

template <class Row>
const Row* row_of_screw_and_fit(const auto& rows, std::string_view screw, Fit fit) {
  for (const Row& row : rows) {
    if (row.screw == screw && row.fit == fit_name(fit)) return &row;
  }
  return nullptr;
}

}  // namespace

std::string_view fit_name(Fit fit) {
  switch (fit) {
    case Fit::close: return "close";
    case Fit::normal: return "normal";
    case Fit::loose: return "loose";
  }
  return "normal";
}

std::optional<Fit> read_fit(std::string_view word) {
  for (const Fit fit : {Fit::close, Fit::normal, Fit::loose}) {
    if (word == fit_name(fit)) return fit;
  }
  return std::nullopt;
}

double RowLength::value() const { return number_of(text); }
double RowLength::inches() const { return millimetres ? value() / mm_per_inch : value(); }

std::string in_units(RowLength length, Units units) {
  const bool metric = units == Units::millimetres;
  if (metric == length.millimetres) return std::string(length.text);
  if (metric) return exactly_in_millimetres(length.text);
  return fixed(length.value() / mm_per_inch, 4);
}

std::string program_word(RowLength length, Units units) {
  const double inches = length.inches();
  const std::string three = fixed(inches, 3);
  const std::string word = three.starts_with("0.") ? three.substr(1) : fixed(inches, 2);
  if (units == Units::inches) return word;
  // In mm, the millimetres of the inch word the program reads, as in
  // inches: 11.8 mm is read as .465, so the step says 11.81, which the
  // millimetre rule passes; 11.8 itself is 0.011 mm off its word.
  return without_trailing_zeros(fixed(read_double(word).value_or(0.0) * mm_per_inch, 2));
}

std::string worked_length(double value, Units units) {
  return fixed(value, units == Units::millimetres ? 2 : 4);
}

std::string Drill::name() const {
  std::string text(row->name);
  if (row->unit == "mm") text += " mm";
  return text;
}

std::optional<Drill> find_drill(std::string_view name, bool millimetres) {
  for (const hole_data::drills_row& row : hole_data::drills) {
    if (row.name == name && (row.unit == "mm") == millimetres) return Drill{&row};
  }
  return std::nullopt;
}

const hole_data::socket_head_cap_screws_row* find_socket_head(std::string_view screw) {
  return row_of_screw<hole_data::socket_head_cap_screws_row>(hole_data::socket_head_cap_screws,
                                                              screw);
}
const hole_data::flat_head_screws_row* find_flat_head(std::string_view screw) {
  return row_of_screw<hole_data::flat_head_screws_row>(hole_data::flat_head_screws, screw);
}
const hole_data::countersinks_row* find_countersink(std::string_view screw) {
  return row_of_screw<hole_data::countersinks_row>(hole_data::countersinks, screw);
}
const hole_data::clearance_holes_row* find_clearance(std::string_view screw, Fit fit) {
  return row_of_screw_and_fit<hole_data::clearance_holes_row>(hole_data::clearance_holes, screw,
                                                              fit);
}
const hole_data::counterbores_row* find_counterbore(std::string_view screw, Fit fit) {
  return row_of_screw_and_fit<hole_data::counterbores_row>(hole_data::counterbores, screw, fit);
}

const hole_data::threads_row* find_thread(std::string_view name) {
  for (const hole_data::threads_row& row : hole_data::threads) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

double thread_pitch(const hole_data::threads_row& thread) {
  if (thread.unit == "mm") return number_of(thread.pitch);
  return 1.0 / number_of(thread.threads_per_inch);
}

namespace {
double in_thread_unit(const Drill& drill, const hole_data::threads_row& thread) {
  const RowLength diameter = drill.diameter();
  if (diameter.millimetres == (thread.unit == "mm")) return diameter.value();
  return diameter.millimetres ? diameter.value() / mm_per_inch : diameter.value() * mm_per_inch;
}
}  // namespace

std::string covered_threads() {
  std::string inch_first, inch_last, metric_first, metric_last;
  for (const hole_data::threads_row& row : hole_data::threads) {
    std::string& first = row.unit == "mm" ? metric_first : inch_first;
    std::string& last = row.unit == "mm" ? metric_last : inch_last;
    // (A size's name, without a fine pitch: M24, not M24x2.)
    const std::string_view size = std::string_view(row.name).substr(0, row.name.find('x'));
    if (first.empty()) first = size;
    last = size;
  }
  return "unified " + inch_first + " to " + inch_last + " (UNC, UNF), ISO metric " +
         metric_first + " to " + metric_last + " coarse and fine (M8, M8x1)";
}

std::optional<TapDrill> tap_drill(const hole_data::threads_row& thread, double percent) {
  const double low = number_of(thread.minor_diameter_min);
  const double high = number_of(thread.minor_diameter_max);
  const double major = number_of(thread.major_diameter);
  const double full = full_thread_on_diameter * thread_pitch(thread);
  const double wanted = major - percent / 100.0 * full;
  const bool own_metric = thread.unit == "mm";
  for (const bool metric : {own_metric, !own_metric}) {
    std::optional<Drill> best;
    double best_size = 0;
    for (const hole_data::drills_row& row : hole_data::drills) {
      if ((row.unit == "mm") != metric) continue;
      const Drill drill{&row};
      const double size = in_thread_unit(drill, thread);
      if (size < low || size > high) continue;
      // The nearest; of two as near, the smaller.
      const double off = std::fabs(size - wanted), best_off = std::fabs(best_size - wanted);
      if (!best || off < best_off || (off == best_off && size < best_size)) {
        best = drill;
        best_size = size;
      }
    }
    if (best) return TapDrill{*best, (major - best_size) / full * 100.0};
  }
  return std::nullopt;
}

ReamDrill ream_drill(double finished, Units units) {
  const bool metric = units == Units::millimetres;
  ReamDrill found;
  for (const hole_data::reaming_allowance_row& band : hole_data::reaming_allowance) {
    if ((band.unit == "mm") != metric) continue;
    if (finished > number_of(band.diameter_over) && finished <= number_of(band.diameter_up_to)) {
      found.band = &band;
    }
  }
  if (!found.band) return found;
  const double least = number_of(found.band->stock_min), most = number_of(found.band->stock_max);
  double best_size = 0;
  for (const hole_data::drills_row& row : hole_data::drills) {
    if ((row.unit == "mm") != metric) continue;
    const double size = number_of(row.diameter);
    // (A hair under the minimum stock counts: the rows are decimal text.)
    if (finished - size < least - 1e-9 || size <= best_size) continue;
    best_size = size;
    found.drill = Drill{&row};
  }
  if (found.drill) {
    found.stock = finished - best_size;
    if (found.stock > most + 1e-9) found.drill.reset();
  }
  return found;
}

std::string covered_ream_diameters(Units units) {
  const bool metric = units == Units::millimetres;
  std::string_view over, up_to;
  for (const hole_data::reaming_allowance_row& band : hole_data::reaming_allowance) {
    if ((band.unit == "mm") != metric) continue;
    if (over.empty()) over = band.diameter_over;
    up_to = band.diameter_up_to;
  }
  // (Past the largest drill no band leaves a drill to ream after.)
  std::string_view largest;
  double largest_size = 0;
  for (const hole_data::drills_row& row : hole_data::drills) {
    if ((row.unit == "mm") != metric || number_of(row.diameter) <= largest_size) continue;
    largest_size = number_of(row.diameter);
    largest = row.name;
  }
  const std::string_view unit = metric ? " mm" : " in";
  std::string text = "finished diameters over ";
  text += over;
  text += " up to ";
  text += up_to;
  text += unit;
  text += metric ? " (--units mm)" : " (--units in)";
  text += " that a standard drill, up to ";
  text += largest;
  text += unit;
  text += ", leaves the reaming allowance under";
  return text;
}

}  // namespace cutdata
