#pragma once

#include "toolkit/report_writer.hpp"

namespace hudmel {

// The program's one record; every quantity single precision.
struct SpeedFeedData {
  float pi = 3.1416f;  // the constant of the speed formula, as stored
  float rpm = 0.0f;
  float ipm = 0.0f;
  float diameter = 0.0f;
  float teeth = 0.0f;  // a real: a fractional count feeds the formula as typed
  float chip_load = 0.0f;
  float surface_speed = 0.0f;
};

// rpm from surface speed and diameter, no ceiling; ipm from the unrounded
// speed, the chip load and the tooth count.
void compute_speed_and_feed(SpeedFeedData& data);

// The assumed command and the RPM/IPM line.
void write_speed_feed_report(const SpeedFeedData& data, toolkit::Report& report);

}  // namespace hudmel
