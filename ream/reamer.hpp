#pragma once

#include "toolkit/command_line.hpp"
#include "toolkit/report_writer.hpp"

namespace ream {

// One reamer job, single precision throughout, with the defaults that hold
// until an argument says otherwise.
struct ReamerData {
  toolkit::ArgumentField<4> material{"AL"};
  toolkit::ArgumentField<4> tool{"HSS"};
  float diameter = 0.0f;
  float surface_speed = 160.0f;        // the aluminium speed
  float feed_per_revolution = 0.012f;  // per inch of diameter until scaled
  float rpm = 0.0f;
  float ipm = 0.0f;
};

// Raises the surface speed for cobalt and carbide reamers, scales the feed
// per revolution by the diameter, and gives speed (3000 rpm ceiling) and
// feed.
void reamer_speed_and_feed(ReamerData& job);

// The command as understood and the rpm/ipm line.
void write_reamer_report(const ReamerData& job, toolkit::Report& report);

}  // namespace ream
