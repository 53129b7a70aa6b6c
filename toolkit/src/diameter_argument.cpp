/*
 * Tests a diameter field by text order and writes the one-line messages about unusable diameters
 * to the report.
 */
#include "toolkit/diameter_argument.hpp"

namespace toolkit {
namespace {

constexpr auto one_line_of_two_texts = line(blanks(2), text(), text());
constexpr auto one_line_of_text = line(blanks(2), text());

}  // namespace

// Compares characters, not values, with "9" padded by blanks: "10  " passes because '1' sorts
// before '9', letters sort after it and fail.
bool looks_numeric(const ArgumentField<4>& diameter_text) {
  return compare_text(diameter_text.view(), "9") <= 0;
}

void write_use_numeric_value(Report& report) {
  write_report<one_line_of_two_texts>(report, "Use a numeric value,",
                                      " representing a Tool Diameter.");
}

void write_second_argument_not_numeric(Report& report) {
  write_report<one_line_of_two_texts>(
      report, "The second command-line argument ",
      "should be a numeric value, representing a Tool Diameter.");
}

void write_zero_diameter_error(Report& report) {
  write_report<one_line_of_text>(report, "ERROR - Diameter must be greater than zero.");
}

}  // namespace toolkit
