#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/report_writer.hpp"

namespace vorax {

// One countersink job, single precision throughout, with the defaults
// that hold until an argument says otherwise.
struct CountersinkData {
  toolkit::ArgumentField<4> material{"AL"};
  float diameter = 0.0f;             // wanted at the surface, inches
  float included_angle = 60.0f;      // degrees, whatever the material
  float tip_radius = 0.0f;           // inches; 0 is a sharp point
  float surface_speed = 250.0f;      // the aluminium speed
  float feed_per_revolution = 0.007f;
  float rpm = 0.0f;
  float ipm = 0.0f;
  float feed_depth = 0.0f;
};

// How deep to feed so the cone reaches the diameter, allowing for a
// rounded tip; a large tip radius gives a negative depth, reported as is.
void countersink_feed_depth(CountersinkData& job);

// Speed with its 3000 rpm ceiling, and the feed from it.
void countersink_speed_and_feed(CountersinkData& job);

// The job as understood, rpm/ipm, and the feed depth.
void write_countersink_report(const CountersinkData& job, toolkit::Report& report);

}  // namespace vorax
