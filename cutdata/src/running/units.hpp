#pragma once

// Millimetres in and out, around programs that know only inches. A length
// typed in millimetres (a surface speed in metres per minute) becomes the
// four-character word a person would type for it in inches, and the job
// runs on that word exactly as the program would. The record then says
// which word the program read and what that word means in millimetres,
// warns where that is further from what was typed than the argument's
// tolerance, and gives every figure converted from the report's own digits.
//
// All of it is exact decimal arithmetic on the digits as typed and as the
// report writes them: 1 in = 25.4 mm, 1 ft = 0.3048 m.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/program_description.hpp"
#include "reading/unit_names.hpp"
#include "toolkit/word_readings.hpp"

namespace cutdata {

// An inch unit (an argument's "inches", a figure's "in", "IPT", "SFM") and
// its metric one: metric = inch × per_inch / per_metric.
struct UnitConversion {
  std::string_view inch_unit;
  std::string_view metric_unit;
  std::uint64_t per_inch;
  std::uint64_t per_metric;
  // Decimals the metric figure has fewer than the inch one: the power of
  // ten at or below the factor (25.4: 1; 0.3048: -1).
  int decimals_fewer;
  // The keyword a millimetre job names the metric unit with, for an
  // argument whose keyword names the inch one (hudmel's SFM); empty for none.
  std::string_view metric_keyword;
};

// The conversion of a unit the descriptions use, or nullptr for one that
// is no length or speed (rpm, degrees, flutes, a code's).
const UnitConversion* conversion_of(std::string_view unit);

// How far the program's word may be from the value typed before the job is
// flagged (and refused under --strict).
enum class Tolerance {
  // A length that only sets the speed or the feed (a cutter's diameter, a
  // chip load) and a surface speed: the figures change in proportion,
  // so 2% of the value typed.
  proportional,
  // A length the job cuts to (a countersink's diameter and tip radius, a
  // center-drilled hole's diameter, which set a depth): within 0.01 mm of
  // the value typed.
  cut_to,
};

// A short decimal text (a word, a value), held by value.
struct ShortText {
  char text[24] = {};
  int length = 0;

  std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
  void assign(std::string_view from);
};

// One word typed in metric units and what the program got for it.
struct TypedMetric {
  int word = 0;                                          // 1 for the first argument
  const toolkit::ArgumentDescription* argument = nullptr;
  std::string_view typed;                                // as typed
  std::string_view unit;                                 // "mm", "mm/tooth", "m/min"
  Tolerance tolerance = Tolerance::proportional;
  ShortText program_word;  // what the program read: ".236"
  ShortText word_means;    // that word in the typed unit: "5.994"
  bool fits = true;        // within the tolerance of what was typed
  ShortText fitting;       // the nearest value that fits, when it does not
  std::string advice;      // when it does not fit: what was read and what fits
  // When its keyword names the inch unit (SFM) in a millimetre job: why
  // that is ambiguous and what to write; empty otherwise.
  std::string keyword_advice;
};

// What a millimetre job needs of a program's description, worked out once
// from it: each argument's conversion and tolerance, its command lines as
// arguments, each figure's conversion.
struct MetricDescription {
  struct Argument {
    const UnitConversion* conversion = nullptr;  // nullptr: no length or speed
    Tolerance tolerance = Tolerance::proportional;
    // Its keyword names the inch unit (SFM) and the metric unit has a
    // keyword of its own (MMIN).
    bool has_metric_keyword = false;
  };
  const toolkit::ProgramDescription* program = nullptr;
  std::vector<Argument> arguments;  // in the description's order
  // A command line as its arguments, in order; nullptr for a name the
  // description has no argument of.
  struct Form {
    std::vector<const toolkit::ArgumentDescription*> arguments;
    std::uint32_t kinds = 0;     // the kind of each argument, packed
    bool matches_kinds = false;  // false: a job's readings never match it
  };
  std::vector<Form> forms;
  std::vector<const UnitConversion*> figures;  // in the description's order
  bool any_metric_keyword = false;

  const Argument& of(const toolkit::ArgumentDescription& argument) const {
    return arguments[static_cast<std::size_t>(&argument - program->arguments.data())];
  }
};

MetricDescription describe_in_metric(const toolkit::ProgramDescription& program);

// The one of a registered program, all of them made the first time one is
// asked for; nullptr for a description that is not registered (a refused
// line's), and in the page, which keeps no table of them
// (toolkit::speed_paths).
const MetricDescription* registered_metric_description(const toolkit::ProgramDescription& program);

// A job's words in millimetres, and the words the program runs on.
class MetricJob {
 public:
  // `words` (the program's name first) with each metric unit's keyword
  // (MMIN, for m/min) as the program's own keyword for that argument (SFM),
  // for the program to read; kept until the next job (`words` themselves
  // when the program has no such keyword).
  const std::vector<std::string_view>& with_inch_keywords(const toolkit::ProgramDescription& program,
                                                          const std::vector<std::string_view>& words);

  // Works out the program's words for `words` (the program's name first),
  // whose structure `readings` gives (the job as read from these words).
  // False, with `refusal()` saying why, when a metric word is not a value
  // or has no four-character word.
  bool convert(const toolkit::ProgramDescription& program, const toolkit::WordReadings& readings,
               const std::vector<std::string_view>& words);

  // The program's words: the typed ones, each metric value replaced.
  const std::vector<std::string_view>& program_words() const { return program_words_; }
  // Each value typed in metric units, read as digits with at most one
  // point (a word that is not is refused).
  const std::vector<TypedMetric>& typed() const { return typed_; }
  const std::string& refusal() const { return refusal_; }
  // The first word outside its tolerance, or nullptr.
  const TypedMetric* first_misfit() const;

 private:
  // The program's, registered or described here for the job.
  const MetricDescription& description_of(const toolkit::ProgramDescription& program);

  const MetricDescription* last_registered_ = nullptr;
  MetricDescription unregistered_;
  std::vector<std::string_view> program_words_;
  std::vector<std::string_view> keyed_words_;
  std::vector<int> metric_keyword_at_;  // where a metric keyword was typed
  std::vector<TypedMetric> typed_;
  std::string refusal_;
};

// A figure in metric units, converted from the report's digits.
struct MetricFigure {
  bool shown = false;       // false where the inch figure is not shown
  ShortText text;           // a JSON number, or the figure's name as is
  std::string_view unit;    // "mm/min", "mm", "m/min", "mm/rev"; the inch one when unchanged
};

// `inch_digits` as the record has them ("2.75", "-0.144", "0.0060") in
// `unit` (a figure's: "ipm", "in", "SFM", "IPT", "IPR", "rpm", "degrees").
// The metric figure has the fewest decimals that keep it within half a unit
// of the inch figure's last digit, converted: one decimal fewer for a
// length (25.4 lies between 10 and 100), one more for a surface speed
// (0.3048 between 0.1 and 1); rounded half away from zero. Figures in rpm,
// degrees or counts are given as they are.
MetricFigure metric_figure(std::string_view inch_digits, std::string_view unit);

// The same digits for a figure in a unit `conversion` converts, written at
// `at` (room for metric_figure_room bytes); gives their end, or nullptr
// where the figure is the inch digits unchanged (no plain value).
inline constexpr std::size_t metric_figure_room = 24;
char* put_metric_digits(char* at, std::string_view inch_digits, const UnitConversion& conversion);

// The metric units of --describe: the option, its values, each inch unit's
// metric one with its factor, and the tolerance of every argument typed in
// metric units of `programs`, as JSON (one member, "units":{...}).
std::string describe_units_json(std::span<const toolkit::ProgramDescription* const> programs);

// A machine's feed limit typed in mm/min as the ipm the records hold it
// to: rounded down to the hundredth (a feed field's digits), so that the
// feed held to it never passes the machine's limit (1000 gives 39.37).
// nullopt when it is no plain value (digits, at most one point).
std::optional<std::string> inch_feed_limit(std::string_view mm_per_min);

// A length in inches (digits with at most one point) in millimetres,
// exactly (".75" gives "19.05", "0.1" gives "2.54"); nullopt for no plain
// value.
std::optional<std::string> exact_millimetres(std::string_view inches);

// The metric unit of an inch unit (a figure's or an argument's), or
// the same unit when it is no length or speed.
std::string_view metric_unit_of(std::string_view unit);

}  // namespace cutdata
