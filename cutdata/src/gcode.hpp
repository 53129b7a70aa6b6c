#pragma once

// A job's record as the G-code for one hole at the tool's present X/Y:
// spindle speed and direction, feed and the job's hole cycle, in inches and
// absolute coordinates. Only a record whose verdict is usable gets motion;
// any other gets comments that say why.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "jobs.hpp"
#include "record_buffer.hpp"

namespace cutdata {

enum class Dialect { linuxcnc, grbl };

// A length or time as the block writes it (inches, seconds) and its value.
struct GcodeNumber {
  std::string text;
  float value;
  std::string in_millimetres;  // as typed with --units mm ("12 mm"), else empty
};

struct GcodeOptions {
  Dialect dialect = Dialect::linuxcnc;
  // For the jobs whose report gives no depth (counterbore, reamer,
  // general milling): without one they get speed and feed only.
  std::optional<GcodeNumber> depth;
  GcodeNumber retract{"0.1", 0.1f, {}};  // the R plane, above the work's Z0
  bool retract_given = false;        // (the default is in inches, whatever the units)
  GcodeNumber dwell{"0.5", 0.5f, {}};    // seconds at the bottom of a dwell cycle
};

// Whether `option` is one of the G-code options (--dialect, --depth,
// --retract, --dwell).
bool is_gcode_option(std::string_view option);

// Sets `option` from `value`; the usage error's text when the value is
// missing or not one the option takes.
std::optional<std::string> set_gcode_option(GcodeOptions& options, std::string_view option,
                                            std::optional<std::string_view> value);

// Reads the lengths given (--depth, --retract) in the job's units, as
// inches, and checks their range; the usage error's text when out of it.
std::optional<std::string> settle_gcode_options(GcodeOptions& options, bool millimetres);

// What the help shows of these options, aligned with the other options.
std::string_view gcode_options_help();

// The hole cycle a program's job calls for, and which figure of its
// record, if any, is the depth to reach.
enum class HoleCycle {
  drill,     // feed to depth, rapid out (G81)
  dwell,     // feed to depth, dwell, rapid out (G82)
  feed_out,  // feed to depth, feed out (G85)
};
struct HoleMaking {
  HoleCycle cycle;
  // The figure of its description that is a depth in inches; empty when
  // the report gives none and the depth must be given (--depth).
  std::string_view depth_figure;
};
// nullopt for a program the table does not know (then: no cycle).
std::optional<HoleMaking> hole_making(const ProgramDescription& program);

// The job's block, ended by an empty line: motion only when the record's
// verdict is usable.
void append_gcode(RecordBuffer& out, const JobOutcome& outcome,
                  const std::vector<std::string_view>& words, const GcodeOptions& options);

// A comment for a job that has no record of its program (an unknown
// program, a line too long): why no block.
void append_gcode_refusal(RecordBuffer& out, const std::vector<std::string_view>& words,
                          std::string_view why);

}  // namespace cutdata
