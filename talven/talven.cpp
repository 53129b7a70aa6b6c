/*
 * Runs the whole command in one pass, from argument words to finished report. run_talven picks a
 * handler by the number of arguments; the handler cuts the words into fixed-width fields, fills a
 * CounterboreData and ends in compute_and_report, unless it refuses the input first. Messages go
 * into one shared Report as they arise, so the order of calls is the order of the output. The
 * handler's status is passed to finish at the end.
 */
#include "talven/talven.hpp"

#include <array>

#include "talven/counterbore.hpp"
#include "toolkit/command_line.hpp"
#include "toolkit/cutting_table.hpp"
#include "toolkit/diameter_argument.hpp"
#include "toolkit/material_resolver.hpp"
#include "toolkit/report_writer.hpp"

namespace talven {
namespace {

using namespace toolkit;

constexpr auto usage = line(
    blanks(1), literal("   This program requires command line parameters."),
    literal(" Correct format is:"), line_break(), line_break(),
    literal("   TALVEN AL .5(DIA) 2FL HSS, or"), line_break(),
    literal("   TALVEN FE .5(DIA) 4FL COB, or"), line_break(),
    literal("   TALVEN TI .5(DIA) 4FL CRB, or"), line_break(),
    literal("   TALVEN NI .5(DIA) 4FL MCR, or"), line_break(),
    literal("   TALVEN CU .5(DIA) 4FL HSS"));
// These checks tie each layout to the number of texts its callers pass, so a field added to one
// stops the build here.
static_assert(value_field_count(usage) == 0);

constexpr auto insufficient_parameters = line(
    line_break(), blanks(4), text(), line_break(),
    group(4, blanks(2), text(), line_break()));
// One text on the first line plus four in the group.
static_assert(value_field_count(insufficient_parameters) == 5);

constexpr auto too_many_arguments = line(blanks(1), text(), line_break());
constexpr auto one_text = line(blanks(2), text());
constexpr auto flush_text = line(blanks(1), text());
static_assert(value_field_count(too_many_arguments) == 1);
static_assert(value_field_count(one_text) == 1);
static_assert(value_field_count(flush_text) == 1);

void write_usage(Report& report) { write_report(report, usage); }

void write_micrograin_line(Report& report) {
  write_report(report, one_text, {"Micrograin (10%Co) Carbide cutter assumed."});
}

// A zero diameter has no spindle speed: say so and show how to call.
bool reject_zero_diameter(const CounterboreData& data, Report& report) {
  // An exact comparison is enough, because text without a usable digit, such as ".", decodes to
  // exactly 0.
  if (data.diameter != 0.0f) return false;
  write_zero_diameter_error(report);
  write_usage(report);
  return true;
}

// The common end of all three handlers. Entry, flutes and diameter must be set in data beforehand;
// material and cutter are only passed on to the report and do not choose the table row.
int compute_and_report(CounterboreData& data, std::string_view material,
                       std::string_view cutter, Report& report) {
  // Has to precede the computation, which is given no other guard against a zero diameter.
  if (reject_zero_diameter(data, report)) return exit_status::no_report;
  compute_cutting_data(data);
  write_cutting_report(data, material, cutter, report);
  return exit_status::report_written;
}

// A single word is taken as the diameter, cut or padded to four characters.
int handle_one_argument(const CommandLine& command_line, Report& report) {
  ArgumentField<4> diameter_text;
  command_line.fetch_argument(1, diameter_text);
  if (!looks_numeric(diameter_text)) {
    write_use_numeric_value(report);
    write_usage(report);
    return exit_status::no_report;
  }
  // Entry and flutes keep their initial values here, so the AL and HSS passed below have to agree
  // with those defaults.
  CounterboreData data;
  data.diameter = decode_numeric_argument(diameter_text);
  return compute_and_report(data, "AL", "HSS", report);
}

// What the two-argument form assumes for each material, since it names
// neither cutter nor flute count.
struct AssumedCutter {
  std::string_view upper;
  std::string_view lower;
  // Index from row_of, copied to data.entry to select the cutting figures.
  int entry;
  // Text for the report. It must name the same cutter as entry, since nothing checks one against
  // the other.
  std::string_view cutter;
  float flutes;
  bool micrograin_line;
};

// Aluminium and copper get 2 flutes with HSS; the other three get 4 flutes and a harder grade.
constexpr std::array<AssumedCutter, 5> assumed_cutters{{
    {"AL", "al", row_of(aluminium, high_speed_steel), "HSS", 2.0f, false},
    {"CU", "cu", row_of(copper, high_speed_steel), "HSS", 2.0f, false},
    {"TI", "ti", row_of(titanium, cobalt), "COB", 4.0f, false},
    {"FE", "fe", row_of(iron, carbide), "CRB", 4.0f, false},
    {"NI", "ni", row_of(nickel, micrograin), "MCR", 4.0f, true},
}};

// The diameter is tested before the material, so when both are bad only the diameter message
// appears.
int handle_two_arguments(const CommandLine& command_line, Report& report) {
  ArgumentField<4> diameter_text;
  command_line.fetch_argument(2, diameter_text);
  if (!looks_numeric(diameter_text)) {
    write_second_argument_not_numeric(report);
    return exit_status::no_report;
  }

  // Two characters are kept, so "ALUMINUM" is read as "AL".
  ArgumentField<2> material;
  command_line.fetch_argument(1, material);
  const AssumedCutter* assumed = find_code(assumed_cutters, material.view());
  if (!assumed) {
    write_material_help(report, "TALVEN");
    return exit_status::no_report;
  }

  CounterboreData data;
  data.entry = assumed->entry;
  data.flutes = assumed->flutes;
  // Aluminium is echoed as typed: "al" stays "al", while "ti" becomes "TI". The test works because
  // only the aluminium row holds this entry.
  if (assumed->entry != row_of(aluminium, high_speed_steel)) material.assign(assumed->upper);
  if (assumed->micrograin_line) write_micrograin_line(report);
  data.diameter = decode_numeric_argument(diameter_text);
  return compute_and_report(data, material.view(), assumed->cutter, report);
}

// Only the first character of the flute word counts: "000" and that
// character decode to its digit, or to 0 for anything else.
float decode_flutes(const ArgumentField<4>& flute_text) {
  // The field is four wide, so the last place is a blank until the digit fills it: "4FL" gives
  // "0004" and 4, "12" gives "0001" and 1.
  ArgumentField<4> digit_only("000");
  digit_only[3] = flute_text[0];
  return decode_numeric_argument(digit_only);
}

// Replaces a code typed wholly in lower case by its upper case form. Anything else, such as "Hss",
// stays as typed and fails the case-sensitive search that follows. Each code must have at least N
// characters, all capital letters, because the loop reads N of them and shifts each by the
// distance from 'A' to 'a'.
template <std::size_t N>
void fold_to_upper(ArgumentField<N>& field, std::initializer_list<std::string_view> codes) {
  for (std::string_view upper : codes) {
    std::array<char, N> lower{};
    for (std::size_t i = 0; i < N; ++i) lower[i] = static_cast<char>(upper[i] - 'A' + 'a');
    if (field.view() == std::string_view(lower.data(), N)) {
      field.assign(upper);
      return;
    }
  }
}

// Counts from 1 so that 0 can mean not found. Callers pass the result to row_of, so the list must
// be in table order.
int position_of(std::string_view code, std::initializer_list<std::string_view> codes) {
  int position = 1;
  for (std::string_view candidate : codes) {
    if (same_text(code, candidate)) return position;
    ++position;
  }
  return 0;
}

// The diameter is not tested for being numeric here: "ABCD" decodes to 0 and ends in the zero
// diameter error, provided both codes are valid.
int handle_four_arguments(const CommandLine& command_line, Report& report) {
  ArgumentField<2> material;
  ArgumentField<4> diameter_text;
  ArgumentField<4> flute_text;
  ArgumentField<3> cutter;
  command_line.fetch_argument(1, material);
  command_line.fetch_argument(2, diameter_text);
  command_line.fetch_argument(3, flute_text);
  command_line.fetch_argument(4, cutter);

  CounterboreData data;
  data.diameter = decode_numeric_argument(diameter_text);
  data.flutes = decode_flutes(flute_text);
  // Both folds must come before the searches below. The order of codes in these two lists does not
  // matter, unlike in the position_of lists.
  fold_to_upper(cutter, {"HSS", "COB", "CRB", "MCR"});
  fold_to_upper(material, {"AL", "CU", "TI", "FE", "NI"});

  // Positions in table order: AL, FE, NI, CU, TI.
  const int material_position = position_of(material.view(), {"AL", "FE", "NI", "CU", "TI"});
  if (material_position == 0) {
    write_material_help(report, "TALVEN");
    return exit_status::no_report;
  }
  const int cutter_position = position_of(cutter.view(), {"HSS", "COB", "CRB", "MCR"});
  if (cutter_position == 0) {
    write_report(report, one_text, {"Cutter material specified is not supported."});
    write_report(report, flush_text, {"Valid cutter materials are HSS, COB, CRB and MCR."});
    return exit_status::no_report;
  }
  // "ni" with "mcr" gives positions 3 and 4, hence row_of(3, 4).
  data.entry = row_of(material_position, cutter_position);
  // Compares a list position with the nickel constant, so the two numberings have to stay equal.
  if (material_position == nickel) write_micrograin_line(report);
  return compute_and_report(data, material.view(), cutter.view(), report);
}

}  // namespace

// No arguments: the usage only. One, two or four: a handler, then the
// closing notice. Three: the 3rd and 4th go together, so the
// insufficient-parameters message and the usage. Five or more: too many,
// and the usage. Only a run that reached a handler gets the notice.
RunResult run_talven(const CommandLine& command_line) {
  Report report;
  // Stays in force for the branches that call no handler, so usage and count errors end with
  // no_report.
  int status = exit_status::no_report;
  // The count includes the command word: "talven .5" counts 2 and leaves 1.
  const int arguments = command_line.argument_count() - 1;
  switch (arguments) {
    case 0:
    case -1:
      write_usage(report);
      break;
    case 1:
      status = handle_one_argument(command_line, report);
      write_closing_notice(report);
      break;
    case 2:
      status = handle_two_arguments(command_line, report);
      write_closing_notice(report);
      break;
    case 3:
      // The five texts fill the layout in order, the first on its own line and the rest through
      // the group.
      write_report(report, insufficient_parameters,
                   {"ERROR - Insufficient command line parameters.",
                    "When specifying more than 2 optional parameters, the 3rd ",
                    "optional parameter must specify number of flutes, and the ",
                    "4th optional parameter must specify tool material.",
                    "The 3rd and 4th parameters must be specified simultaneously."});
      write_usage(report);
      break;
    case 4:
      status = handle_four_arguments(command_line, report);
      write_closing_notice(report);
      break;
    default:
      write_report(report, too_many_arguments, {"ERROR - Too many command line arguments."});
      write_usage(report);
      break;
  }
  return report.finish(status);
}

}  // namespace talven
