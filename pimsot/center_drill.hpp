#pragma once

#include <optional>
#include <string_view>

#include "toolkit/report_writer.hpp"

namespace pimsot {

// The program's one record, single precision throughout; the tables
// themselves are constant, so every run starts from the same values.
struct CenterDrillData {
  float pi = 3.1416f;  // the constant of the speed formula, as stored
  float rpm = 0.0f;
  float ipm = 0.0f;
  float diameter = 0.0f;
  float chip_load = 0.015f;  // inches per revolution, before the size scaling
  float depth = 0.0f;
  float surface_speed = 0.0f;  // of the selected entry
  int entry = 1;               // toolkit::row_of; AL with HSS by default
  int size_row = 0;            // 1 to 10 once selected
};

// The first size row (1 to 10) whose upper limit is strictly above the
// diameter, both as stored in single precision.
int select_size_row(float diameter);

// Size, speed with its 3000 rpm ceiling, chip load, feed and depth. A
// diameter below the smallest center drill gets the too-small message and
// the run goes on; the result says whether that happened.
bool compute_center_drill(CenterDrillData& data, toolkit::Report& report);

// The parameters and the result line; without a material the command is
// echoed with AL.
void write_center_drill_report(const CenterDrillData& data,
                               std::optional<std::string_view> material_echo,
                               toolkit::Report& report);

}  // namespace pimsot
