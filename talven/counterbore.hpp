#pragma once

#include <string_view>

#include "toolkit/report_writer.hpp"

namespace talven {

// The program's one record, single precision throughout. The table itself
// is constant; the diameter-adjusted chip load of the selected row is kept
// here, so every run starts from the table's values.
struct CounterboreData {
  float pi = 3.1416f;  // the constant of the speed formula, as stored
  float rpm = 0.0f;
  float ipm = 0.0f;
  float diameter = 0.0f;
  float flutes = 2.0f;
  float chip_load = 0.0f;      // adjusted chip load of the selected row
  float surface_speed = 0.0f;  // the selected row's, never changed
  int entry = 1;               // toolkit::row_of; AL with HSS until chosen
};

// Speed with its 3000 rpm ceiling, the chip load scaled by the diameter,
// and the feed from both.
void compute_cutting_data(CounterboreData& data);

// The diameter, the command as understood, its parameters and rpm/ipm.
void write_cutting_report(const CounterboreData& data, std::string_view material,
                          std::string_view cutter, toolkit::Report& report);

}  // namespace talven
