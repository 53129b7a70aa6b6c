#include "running/units.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "running/jobs.hpp"
#include "toolkit/hot_inline.hpp"
#include "toolkit/made_once.hpp"
#include "toolkit/short_copy.hpp"

namespace cutdata {
namespace {

using std::uint64_t;

using Conversion = UnitConversion;

constexpr uint64_t mm_per_inch_tenths = 254;  // 25.4 mm
constexpr uint64_t m_per_foot_ten_thousandths = 3048;  // 0.3048 m

// The units the programs' descriptions use for lengths and speeds, an
// argument's ("inches") and a figure's ("in").
constexpr std::array<Conversion, 6> conversions{{
    {"inches", "mm", mm_per_inch_tenths, 10, 1, ""},
    {"in", "mm", mm_per_inch_tenths, 10, 1, ""},
    {"IPT", "mm/tooth", mm_per_inch_tenths, 10, 1, ""},
    {"IPR", "mm/rev", mm_per_inch_tenths, 10, 1, ""},
    {"ipm", "mm/min", mm_per_inch_tenths, 10, 1, ""},
    {"SFM", "m/min", m_per_foot_ten_thousandths, 10000, -1, "MMIN"},
}};

// 10^0 to 10^19, looked up: the exponents of a job's sums vary.
constexpr std::array<uint64_t, 20> powers_of_ten = [] {
  std::array<uint64_t, 20> powers{};
  uint64_t value = 1;
  for (uint64_t& power : powers) {
    power = value;
    value *= 10;
  }
  return powers;
}();

constexpr uint64_t power_of_ten(int exponent) {
  return powers_of_ten[static_cast<std::size_t>(exponent)];
}

// numerator ÷ denominator, halves away from zero.
constexpr uint64_t rounded_quotient(uint64_t numerator, uint64_t denominator) {
  return (numerator + denominator / 2) / denominator;
}

constexpr uint64_t difference(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

// A figure's metric digits are its inch digits × per_inch ÷ this, halves
// up: the figure is inch digits ÷ 10^d, the metric one has d −
// decimals_fewer decimals, and per_metric × 10^d ÷ 10^(d − decimals_fewer)
// leaves per_metric × 10^decimals_fewer (25.4 mm: 100; 0.3048 m: 1000).
constexpr uint64_t figure_divisor(const Conversion& conversion) {
  return conversion.decimals_fewer >= 0
             ? conversion.per_metric * power_of_ten(conversion.decimals_fewer)
             : conversion.per_metric / power_of_ten(-conversion.decimals_fewer);
}

// Whole and even, so that the halves of the figure's own digits are exact.
static_assert(std::all_of(conversions.begin(), conversions.end(), [](const Conversion& c) {
  const uint64_t divisor = figure_divisor(c);
  return divisor % 2 == 0 &&
         (c.decimals_fewer >= 0 || divisor * power_of_ten(-c.decimals_fewer) == c.per_metric);
}));

// numerator ÷ the figure divisor, halves up; the table's two divisors as
// constants, so that the division is a multiplication.
uint64_t figure_quotient(uint64_t numerator, const Conversion& conversion) {
  switch (figure_divisor(conversion)) {
    case 100: return rounded_quotient(numerator, 100);
    case 1000: return rounded_quotient(numerator, 1000);
    default: return rounded_quotient(numerator, figure_divisor(conversion));
  }
}

// How far a word may be from the value typed, by what it does (see
// Tolerance): the figures a speed or feed follows change in proportion,
// and 2% is below what a machinist sets a feed or speed to (a chip-load
// table's steps are 10 to 25% apart); a length cut to is held to 0.01 mm,
// what a machinist holds a countersink or a spot drill's depth to.
constexpr uint64_t proportional_percent = 2;
constexpr uint64_t cut_to_hundredths_per_mm = 100;

// A decimal value: digits ÷ 10^decimals.
struct Decimal {
  uint64_t digits = 0;
  int decimals = 0;
};

// What a metric value may be typed as: digits with at most one point, at
// most four decimals (a tenth of a micrometre), below 100000.
constexpr int most_typed_decimals = 4;
constexpr int most_whole_digits = 5;

// Digits with at most one point, at most four decimals and five whole
// digits (what may be typed, and every figure a record holds), read as a
// run of digits, then of decimals, each checked against its limit as it
// grows (every figure of a millimetre record is read here).
TOOLKIT_HOT_INLINE inline std::optional<Decimal> read_plain_decimal(std::string_view text) {
  constexpr uint64_t whole_limit = power_of_ten(most_whole_digits);
  const char* at = text.data();
  const char* const end = at + text.size();
  uint64_t digits = 0;
  while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
    digits = digits * 10 + static_cast<uint64_t>(*at++ - '0');
    if (digits >= whole_limit) return std::nullopt;
  }
  const bool whole_digit = at != text.data();
  int decimals = 0;
  if (at < end && *at == '.') {
    ++at;
    while (at < end && static_cast<unsigned char>(*at - '0') < 10) {
      if (++decimals > most_typed_decimals) return std::nullopt;
      digits = digits * 10 + static_cast<uint64_t>(*at++ - '0');
    }
  }
  if (at != end || (!whole_digit && decimals == 0)) return std::nullopt;
  return Decimal{digits, decimals};
}

// The value without trailing zeros after the point.
Decimal without_trailing_zeros(Decimal value) {
  while (value.decimals > 0 && value.digits % 10 == 0) {
    value.digits /= 10;
    --value.decimals;
  }
  return value;
}

// "00" to "99": a figure's digits go two at a time.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* put_two_digits(char* at, uint64_t pair) {
  at -= 2;
  std::memcpy(at, &digit_pairs[2 * pair], 2);
  return at;
}

// A decimal as a JSON number, with every decimal it has ("0.0254", "12.70"),
// written backwards from the end of `room` (24 bytes: a 64-bit number's
// digits, a point, a sign and a zero before it); gives where it starts.
TOOLKIT_HOT_INLINE inline char* put_number_text(Decimal value, bool negative, char* end) {
  char* at = end;
  uint64_t rest = value.digits;
  int decimals = value.decimals;
  for (; decimals >= 2; decimals -= 2) {
    at = put_two_digits(at, rest % 100);
    rest /= 100;
  }
  if (decimals == 1) {
    *--at = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  if (value.decimals > 0) *--at = '.';
  while (rest >= 100) {
    at = put_two_digits(at, rest % 100);
    rest /= 100;
  }
  // At least one digit before the point, a zero for none.
  if (rest >= 10) {
    at = put_two_digits(at, rest);
  } else {
    *--at = static_cast<char>('0' + rest);
  }
  if (negative && value.digits != 0) *--at = '-';
  return at;
}

// A decimal as the programs' reports and a person write it in a word: no
// zero before the point, no trailing zeros (".236", ".25", "1.5", "328"),
// written backwards from `end` as put_number_text writes.
char* put_word_text(Decimal value, char* end) {
  value = without_trailing_zeros(value);
  char* start = put_number_text(value, false, end);
  if (value.decimals > 0 && *start == '0') ++start;
  return start;
}

std::string word_text(Decimal value) {
  char room[24];
  char* const end = room + sizeof room;
  const char* const start = put_word_text(value, end);
  return std::string(start, static_cast<std::size_t>(end - start));
}

std::string number_text(Decimal value, bool negative = false) {
  if (value.decimals > 20) {  // (no figure has this many: the long way)
    std::string digits = std::to_string(value.digits);
    if (static_cast<int>(digits.size()) <= value.decimals) {
      digits.insert(0, static_cast<std::size_t>(value.decimals) + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - static_cast<std::size_t>(value.decimals), 1, '.');
    return negative && value.digits != 0 ? "-" + digits : digits;
  }
  char room[48];
  char* const end = room + sizeof room;
  const char* const start = put_number_text(value, negative, end);
  return std::string(start, static_cast<std::size_t>(end - start));
}

// The same without trailing zeros after the point ("6.35", "5.994", "12").
std::string short_number_text(Decimal value) { return number_text(without_trailing_zeros(value)); }

// Whether word_text(value) has at most four characters: a whole number
// below 10000, else at most three digits besides the point (".236",
// "1.25", "12.5"; a zero before the point is not written).
bool fits_a_word(Decimal value) {
  value = without_trailing_zeros(value);
  if (value.decimals == 0) return value.digits < 10000;
  return value.decimals <= 3 && value.digits < 1000;
}

// A text written backwards to `end` (at most 24 bytes), held.
void assign_put(ShortText& text, const char* start, const char* end) {
  text.assign({start, static_cast<std::size_t>(end - start)});
}

// The four-character word nearest to a metric value in inches (or SFM):
// the most decimals that four characters hold, rounded half up. nullopt
// when even a whole number needs more than four characters.
std::optional<Decimal> nearest_word(Decimal metric, const Conversion& to) {
  for (int decimals = 3; decimals >= 0; --decimals) {
    const uint64_t digits =
        rounded_quotient(metric.digits * to.per_metric * power_of_ten(decimals),
                         to.per_inch * power_of_ten(metric.decimals));
    const Decimal word{digits, decimals};
    if (fits_a_word(word)) return word;
  }
  return std::nullopt;
}

// A word's value in the metric unit, to `decimals` (rounded half up).
Decimal metric_value(Decimal word, const Conversion& of, int decimals) {
  return {rounded_quotient(word.digits * of.per_inch * power_of_ten(decimals),
                           of.per_metric * power_of_ten(word.decimals)),
          decimals};
}

// Whether the word's exact metric value is within the tolerance of `typed`.
bool within(Decimal typed, Decimal word, const Conversion& of, Tolerance tolerance) {
  // Both sides over the denominator per_metric × 10^(word decimals) × 10^(typed decimals).
  const uint64_t word_side = word.digits * of.per_inch * power_of_ten(typed.decimals);
  const uint64_t typed_side = typed.digits * of.per_metric * power_of_ten(word.decimals);
  const uint64_t off = difference(word_side, typed_side);
  switch (tolerance) {
    case Tolerance::proportional: return off * 100 <= typed_side * proportional_percent;
    // (A cut length is in mm: the denominator is per_metric = 10 tenths.)
    case Tolerance::cut_to:
      return off * cut_to_hundredths_per_mm <=
             of.per_metric * power_of_ten(word.decimals) * power_of_ten(typed.decimals);
  }
  return false;
}

bool fits(Decimal typed, const Conversion& of, Tolerance tolerance) {
  const auto word = nearest_word(typed, of);
  return word && within(typed, *word, of, tolerance);
}

// The value nearest to `typed` whose word is within its own tolerance, at
// the decimals typed (a value the typist can measure and type), else with
// one decimal more, up to four; none found gives {0, -1}.
Decimal nearest_fitting(Decimal typed, const Conversion& of, Tolerance tolerance) {
  Decimal best{0, -1};
  uint64_t best_distance = 0;  // in units of the fourth decimal
  const int most = std::max(typed.decimals, most_typed_decimals);
  for (int decimals = typed.decimals; decimals <= most; ++decimals) {
    const uint64_t scale = power_of_ten(decimals - typed.decimals);
    const uint64_t centre = typed.digits * scale;
    // Two words either side of the value, in units of these decimals.
    const auto word = nearest_word(typed, of);
    const int word_decimals = word ? word->decimals : 0;
    const uint64_t reach = 2 * rounded_quotient(of.per_inch * power_of_ten(decimals),
                                                of.per_metric * power_of_ten(word_decimals)) +
                           2;
    const uint64_t to_fourth = power_of_ten(most - decimals);
    for (uint64_t k = 1; k <= reach; ++k) {
      if (best.decimals >= 0 && k * to_fourth >= best_distance) break;
      for (const bool below : {true, false}) {
        if (below && centre <= k) continue;  // a value above zero
        const Decimal candidate{below ? centre - k : centre + k, decimals};
        if (fits(candidate, of, tolerance)) {
          best = candidate;
          best_distance = k * to_fourth;
          break;
        }
      }
    }
    if (best.decimals >= 0) return best;
  }
  return best;
}

std::string tolerance_text(std::string_view unit, Tolerance tolerance) {
  if (tolerance == Tolerance::proportional) return std::to_string(proportional_percent) + "%";
  return "0.01 " + std::string(unit);
}

// The kinds of words of a command line in order, one a nibble (a kind's
// number and one, so that the length counts too): a form and a job's
// readings compare in one step.
constexpr std::uint32_t kind_nibble(toolkit::WordUse kind, std::size_t at) {
  return (static_cast<std::uint32_t>(kind) + 1) << (4 * at);
}

// Which argument each word the job read is: the first of the program's
// forms whose arguments are of the kinds read, in the order read. nullptr
// entries when no form matches.
using ArgumentsRead = std::array<const toolkit::ArgumentDescription*, toolkit::WordReadings::capacity>;
ArgumentsRead arguments_read(const std::vector<MetricDescription::Form>& forms,
                             const toolkit::WordReadings& readings) {
  std::uint32_t kinds = 0;
  std::size_t read = 0;
  for (const toolkit::WordReading& reading : readings) kinds |= kind_nibble(reading.use, read++);
  ArgumentsRead found{};
  for (const MetricDescription::Form& form : forms) {
    if (!form.matches_kinds || form.kinds != kinds) continue;
    std::copy(form.arguments.begin(), form.arguments.end(), found.begin());
    break;
  }
  return found;
}

// A length the program cuts to: one of a program that reports a depth to
// cut (a countersink's feed depth, a center drill's depth).
Tolerance tolerance_of(const toolkit::ProgramDescription& program,
                       const toolkit::ArgumentDescription& argument) {
  const bool length = argument.unit == "inches";
  const bool cuts_a_depth =
      toolkit::figure_meaning_position(program.figures, toolkit::FigureMeaning::depth_to_cut) <
      program.figures.size();
  return length && cuts_a_depth ? Tolerance::cut_to : Tolerance::proportional;
}

std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  text += word;
  text += '\'';
  return text;
}

}  // namespace

void ShortText::assign(std::string_view from) {
  length = static_cast<int>(std::min(from.size(), sizeof text));
  toolkit::copy_short<32>(text, from.data(), static_cast<std::size_t>(length));
}

const UnitConversion* conversion_of(std::string_view unit) {
  // Compared here, not through memcmp: the units are a few letters.
  for (const Conversion& conversion : conversions) {
    const std::string_view name = conversion.inch_unit;
    if (name.size() != unit.size() || name[0] != unit[0]) continue;
    std::size_t i = 1;
    while (i < name.size() && name[i] == unit[i]) ++i;
    if (i == name.size()) return &conversion;
  }
  return nullptr;
}

std::string_view metric_unit_of(std::string_view unit) {
  const Conversion* conversion = conversion_of(unit);
  return conversion ? conversion->metric_unit : unit;
}

MetricDescription describe_in_metric(const toolkit::ProgramDescription& program) {
  MetricDescription described;
  described.program = &program;
  for (const toolkit::ArgumentDescription& argument : program.arguments) {
    MetricDescription::Argument& metric = described.arguments.emplace_back();
    metric.conversion = conversion_of(argument.unit);
    metric.tolerance = tolerance_of(program, argument);
    metric.has_metric_keyword = !argument.keyword.empty() && metric.conversion &&
                                !metric.conversion->metric_keyword.empty();
    described.any_metric_keyword = described.any_metric_keyword || metric.has_metric_keyword;
  }
  for (std::string_view form : program.forms) {
    MetricDescription::Form& found = described.forms.emplace_back();
    while (!form.empty()) {
      const std::size_t end = std::min(form.find(' '), form.size());
      const std::string_view name = form.substr(0, end);
      form.remove_prefix(std::min(end + 1, form.size()));
      if (name.empty()) continue;
      const auto argument = std::find_if(program.arguments.begin(), program.arguments.end(),
                                         [&](const auto& a) { return a.name == name; });
      found.arguments.push_back(argument == program.arguments.end() ? nullptr : &*argument);
    }
    // A form naming no argument of the description, or longer than a job
    // reads, matches no job.
    found.matches_kinds = found.arguments.size() <= toolkit::WordReadings::capacity &&
                          std::find(found.arguments.begin(), found.arguments.end(), nullptr) ==
                              found.arguments.end();
    for (std::size_t i = 0; found.matches_kinds && i < found.arguments.size(); ++i) {
      found.kinds |= kind_nibble(found.arguments[i]->kind, i);
    }
  }
  for (const toolkit::FigureDescription& figure : program.figures) {
    described.figures.push_back(conversion_of(figure.unit));
  }
  return described;
}

const MetricDescription* registered_metric_description(const toolkit::ProgramDescription& program) {
  if (!toolkit::speed_paths) return nullptr;  // the page works each one out as it is asked for
  static std::atomic<const std::vector<MetricDescription>*> kept{nullptr};
  const std::vector<MetricDescription>& described = toolkit::made_once(kept, [] {
    std::vector<MetricDescription> all;
    for (const RegisteredProgram& registered : registered_programs()) {
      all.push_back(describe_in_metric(*registered.description));
    }
    return all;
  });
  for (const MetricDescription& entry : described) {
    if (entry.program == &program) return &entry;
  }
  return nullptr;
}

const MetricDescription& MetricJob::description_of(const toolkit::ProgramDescription& program) {
  // (A job asks twice: for its keywords, then for its words.)
  if (last_registered_ && last_registered_->program == &program) return *last_registered_;
  if (const MetricDescription* registered = registered_metric_description(program)) {
    last_registered_ = registered;
    return *registered;
  }
  unregistered_ = describe_in_metric(program);
  return unregistered_;
}

static bool same_letters(std::string_view typed, std::string_view keyword) {
  if (typed.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (toolkit::upper_case(typed[i]) != keyword[i]) return false;
  }
  return true;
}

const std::vector<std::string_view>& MetricJob::with_inch_keywords(
    const toolkit::ProgramDescription& program, const std::vector<std::string_view>& words) {
  metric_keyword_at_.clear();
  const MetricDescription& described = description_of(program);
  if (!described.any_metric_keyword) return words;
  keyed_words_ = words;
  for (const toolkit::ArgumentDescription& argument : program.arguments) {
    const MetricDescription::Argument& metric = described.of(argument);
    if (!metric.has_metric_keyword) continue;
    for (std::size_t i = 1; i < keyed_words_.size(); ++i) {
      if (!same_letters(keyed_words_[i], metric.conversion->metric_keyword)) continue;
      keyed_words_[i] = argument.keyword;
      metric_keyword_at_.push_back(static_cast<int>(i));
    }
  }
  return keyed_words_;
}

bool MetricJob::convert(const toolkit::ProgramDescription& program,
                        const toolkit::WordReadings& readings,
                        const std::vector<std::string_view>& words) {
  program_words_ = words;
  typed_.clear();
  refusal_.clear();
  const MetricDescription& described = description_of(program);
  const auto arguments = arguments_read(described.forms, readings);
  std::size_t i = 0;
  for (const toolkit::WordReading& reading : readings) {
    const toolkit::ArgumentDescription* argument = arguments[i++];
    if (!argument || reading.use != toolkit::WordUse::number) continue;
    const MetricDescription::Argument& metric = described.of(*argument);
    const Conversion* conversion = metric.conversion;
    if (!conversion || reading.word <= 0 || reading.word >= static_cast<int>(words.size())) {
      continue;
    }
    // One word read as two values (hudmel's NONE: diameter and chip load)
    // is one length; as a length and a speed it has no single word.
    const auto same_word = std::find_if(typed_.begin(), typed_.end(), [&](const auto& earlier) {
      return earlier.word == reading.word;
    });
    if (same_word != typed_.end() && same_word->unit != conversion->metric_unit &&
        described.of(*same_word->argument).conversion->per_inch != conversion->per_inch) {
      refusal_ = quoted(words[static_cast<std::size_t>(reading.word)]) + " is read as the " +
                 std::string(same_word->argument->name) + " and the " +
                 std::string(argument->name) + ": one word cannot give both in metric units";
      return false;
    }
    const std::string_view typed_word = words[static_cast<std::size_t>(reading.word)];
    const std::string_view unit = conversion->metric_unit;
    const auto value = read_plain_decimal(typed_word);
    if (!value) {
      refusal_ = quoted(typed_word) + " for the " + std::string(argument->name) +
                 " is not a value in " + std::string(unit) +
                 ": write digits with at most one point and four decimals (12.7)";
      return false;
    }
    const auto word = nearest_word(*value, *conversion);
    if (!word) {
      refusal_ = quoted(typed_word) + " " + std::string(unit) + " for the " +
                 std::string(argument->name) + " is more than the program's four characters " +
                 "hold (9999 " + std::string(argument->unit) + ")";
      return false;
    }
    TypedMetric& typed = typed_.emplace_back();
    typed.word = reading.word;
    typed.argument = argument;
    typed.typed = typed_word;
    typed.unit = unit;
    typed.tolerance = metric.tolerance;
    char room[24];
    char* const end = room + sizeof room;
    assign_put(typed.program_word, put_word_text(*word, end), end);
    const Decimal means = metric_value(*word, *conversion, std::max(3, value->decimals + 1));
    assign_put(typed.word_means, put_number_text(without_trailing_zeros(means), false, end), end);
    typed.fits = within(*value, *word, *conversion, typed.tolerance);
    // A value named by the inch unit's keyword (SFM) in a millimetre job:
    // which unit was meant, the keyword or --units, is anyone's guess.
    if (metric.has_metric_keyword &&
        std::find(metric_keyword_at_.begin(), metric_keyword_at_.end(), reading.word + 1) ==
            metric_keyword_at_.end()) {
      typed.keyword_advice = "the " + std::string(argument->name) + " " + std::string(typed.typed) +
                             " is named " + std::string(argument->keyword) +
                             " in a millimetre job: write " +
                             std::string(conversion->metric_keyword) + " for " +
                             std::string(typed.unit) + ", or run the job in inches (--units in)";
    }
    if (!typed.fits) {
      const Decimal fitting = nearest_fitting(*value, *conversion, typed.tolerance);
      if (fitting.decimals >= 0) typed.fitting.assign(number_text(fitting));
      typed.advice = "the " + std::string(argument->name) + " " + std::string(typed.typed) + " " +
                     std::string(typed.unit) + " is read as " +
                     std::string(typed.program_word.view()) + " (" +
                     std::string(typed.word_means.view()) + " " + std::string(typed.unit) +
                     "), more than " + tolerance_text(typed.unit, typed.tolerance) +
                     " off" +
                     (typed.fitting.length > 0
                          ? "; " + std::string(typed.fitting.view()) + " fits"
                          : std::string());
    }
  }
  // The words point into typed_'s storage only once it no longer moves.
  for (const TypedMetric& typed : typed_) {
    program_words_[static_cast<std::size_t>(typed.word)] = typed.program_word.view();
  }
  return true;
}

const TypedMetric* MetricJob::first_misfit() const {
  for (const TypedMetric& typed : typed_) {
    if (!typed.fits) return &typed;
  }
  return nullptr;
}

std::optional<std::string> inch_feed_limit(std::string_view mm_per_min) {
  const auto value = read_plain_decimal(mm_per_min);
  if (!value) return std::nullopt;
  // hundredths of an inch a minute = mm/min × 100 / 25.4, rounded down.
  const uint64_t hundredths = value->digits * 100 * 10 /
                              (mm_per_inch_tenths * power_of_ten(value->decimals));
  return word_text({hundredths, 2});
}

std::string describe_units_json(std::span<const toolkit::ProgramDescription* const> programs) {
  std::string out =
      "\"units\":{\"option\":\"--units\",\"environment\":\"CUTDATA_UNITS\","
      "\"values\":[\"in\",\"mm\"],\"default\":\"in\",\n\"conversions\":[";
  for (std::size_t i = 0; i < conversions.size(); ++i) {
    const Conversion& conversion = conversions[i];
    if (i > 0) out += ',';
    out += "{\"unit\":\"" + std::string(conversion.inch_unit) + "\",\"metric_unit\":\"" +
           std::string(conversion.metric_unit) + "\",\"factor\":" +
           short_number_text({conversion.per_inch * power_of_ten(4) / conversion.per_metric, 4}) +
           "}";
  }
  out += "],\n\"tolerances\":{\"proportional\":\"within 2% of the value typed\","
         "\"cut_to\":\"within 0.01 mm of the value typed\"},\n\"arguments\":[";
  bool first = true;
  for (const toolkit::ProgramDescription* program : programs) {
    for (const toolkit::ArgumentDescription& argument : program->arguments) {
      const Conversion* conversion = conversion_of(argument.unit);
      if (argument.kind != toolkit::WordUse::number || !conversion) continue;
      out += first ? "" : ",";
      first = false;
      out += "{\"program\":\"" + std::string(program->name) +
             "\",\"argument\":\"" + std::string(argument.name) + "\",\"metric_unit\":\"" +
             std::string(conversion->metric_unit) + "\",\"tolerance\":\"" +
             (tolerance_of(*program, argument) == Tolerance::cut_to
                  ? "cut_to"
                  : "proportional") +
             "\",\"metric_keyword\":";
      if (!argument.keyword.empty() && !conversion->metric_keyword.empty()) {
        out += '"';
        out += conversion->metric_keyword;
        out += "\"}";
      } else {
        out += "null}";
      }
    }
  }
  out += "]}";
  return out;
}

std::optional<std::string> exact_millimetres(std::string_view inches) {
  const auto value = read_plain_decimal(inches);
  if (!value) return std::nullopt;
  return short_number_text({value->digits * mm_per_inch_tenths, value->decimals + 1});
}

char* put_metric_digits(char* at, std::string_view inch_digits, const UnitConversion& conversion) {
  const bool negative = !inch_digits.empty() && inch_digits.front() == '-';
  const auto value = read_plain_decimal(negative ? inch_digits.substr(1) : inch_digits);
  if (!value) return nullptr;
  const int decimals = value->decimals - conversion.decimals_fewer;
  uint64_t digits = figure_quotient(value->digits * conversion.per_inch, conversion);
  if (decimals < 0) digits *= power_of_ten(-decimals);
  // (At most four decimals read and one more written: the room holds it.)
  char room[metric_figure_room];
  char* const end = room + sizeof room;
  const char* const start = put_number_text({digits, std::max(decimals, 0)}, negative, end);
  const auto length = static_cast<std::size_t>(end - start);
  toolkit::copy_short<32>(at, start, length);
  return at + length;
}

MetricFigure metric_figure(std::string_view inch_digits, std::string_view unit) {
  MetricFigure figure;
  const Conversion* conversion = conversion_of(unit);
  figure.unit = conversion ? conversion->metric_unit : unit;
  figure.shown = true;
  const char* const end =
      conversion ? put_metric_digits(figure.text.text, inch_digits, *conversion) : nullptr;
  if (end) {
    figure.text.length = static_cast<int>(end - figure.text.text);
  } else {
    figure.text.assign(inch_digits);
  }
  return figure;
}

}  // namespace cutdata
