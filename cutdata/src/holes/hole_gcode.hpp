#pragma once

// The G-code of a hole's twist-drill and tap steps, which no program
// covers, for the hole's one program: in the program's units, from the
// step's own figures. A drill deeper than peck_ratio diameters is pecked
// (LinuxCNC G83, a diameter a peck; grbl, plain moves back to R after each
// peck); a tap is rigid tapped (LinuxCNC G33.1, back out at the same
// pitch); grbl has no tapping cycle and no spindle sync, so its tap step
// gets no motion. A step without its speed and feed gets none either, and
// no step after it does: the hole it needs is not there.

#include <string>
#include <string_view>

#include "holes/hole_plan.hpp"
#include "writing/gcode.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

// The program's first comment: the hole's words, each byte a comment
// cannot hold ("(", ")", a control byte) written as '?'.
void append_hole_program_title(RecordBuffer& out, const HoleRequest& request);

// The stop before step `number`: the spindle off, up to the clearance
// height, M0 for the tool change.
void append_hole_tool_change(RecordBuffer& out, const GcodeOptions& options, std::size_t number,
                             const HoleStep& step);

// A drill's or a tap's block, or its comments; false when it has no motion.
bool append_hole_step_block(RecordBuffer& out, const GcodeOptions& options, Units job_units,
                            std::size_t number, const HoleStep& step);

// The comment for a step after one without motion.
void append_hole_step_skipped(RecordBuffer& out, std::size_t number, const HoleStep& step,
                              std::size_t without_motion);

}  // namespace cutdata
