#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/report_writer.hpp"

namespace toolkit {

// The counterbore and center-drill programs take a diameter as a number
// when its field does not sort above "9": a digit 0 to 8, a point, a sign
// or other punctuation first, or a lone 9. Nothing else is looked at.
bool looks_numeric(const ArgumentField<4>& diameter_text);

// "Use a numeric value, representing a Tool Diameter."
void write_use_numeric_value(Report& report);

// "The second command-line argument should be a numeric value, ..."
void write_second_argument_not_numeric(Report& report);

// "ERROR - Diameter must be greater than zero." A zero diameter has no
// spindle speed; each program follows this with its usage text.
void write_zero_diameter_error(Report& report);

}  // namespace toolkit
