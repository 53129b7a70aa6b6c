#pragma once

// A job's record as the G-code for one hole at the tool's present X/Y, to
// paste into a host program: spindle speed and direction, feed and the
// job's hole cycle, in the program's units. After the block the host's
// modes are what they were; only the spindle and the feed are left set on
// purpose. With --program the blocks of all the jobs make a whole program.
// Only a record whose verdict is usable gets motion; any other gets
// comments that say why.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "running/hole_making.hpp"
#include "running/jobs.hpp"
#include "reading/option_table.hpp"
#include "writing/record_buffer.hpp"
#include "running/units.hpp"

namespace cutdata {

enum class Dialect { linuxcnc, grbl };

// Where a cycle leaves the tool: back at the height it started from
// (LinuxCNC's G98; for grbl the clearance height), or at the R plane.
enum class RetractTo { start, r_plane };

// The modes a host program runs in, one G-code word of each group, as a
// grbl block ends by setting them again (a LinuxCNC block saves and
// restores the host's own).
struct HostModes {
  std::string plane = "G17";
  std::string distance = "G90";
  std::string feed = "G94";
  // G0 or G1 when given; else the block's last move's, G0 (grbl has no
  // cycles to cancel with G80).
  std::string motion;
};

struct GcodeOptions {
  Dialect dialect = Dialect::linuxcnc;
  // For the jobs whose report gives no depth (counterbore, reamer,
  // general milling): without one they get speed and feed only. Read in
  // every format, where a depth the tool cannot reach flags the record.
  std::optional<TypedLength> depth;
  TypedLength retract{"0.1", false, 0.1f};    // the R plane, above the work's Z0
  TypedLength clearance{"0.5", false, 0.5f};  // the safe height above the work
  bool retract_given = false;    // (the defaults are in inches, whatever the units)
  bool clearance_given = false;
  std::string dwell = "0.5";           // seconds at the bottom of a dwell cycle
  std::optional<std::string> spin_up;  // seconds after M3, before the first move
  std::optional<Units> program_units;  // the host's; the jobs' when not given
  HostModes host;
  bool host_given = false;
  RetractTo retract_to = RetractTo::start;
  bool program = false;  // a whole program, not blocks to paste
  // The lengths and times as the blocks write them, in the program's
  // units (set by settle_gcode_options).
  struct Written {
    std::string retract, clearance, dwell;
    std::string spin_up;  // the G4 line after M3, or empty
  } written;
};

// Sets the G-code option (scope gcode, or --depth) from `value`; the
// usage error's text when the value is missing or not one it takes.
std::optional<std::string> set_gcode_option(GcodeOptions& options, const OptionDescription& option,
                                            std::optional<std::string_view> value);

// Reads the lengths given (--depth, --retract, --clearance) in the jobs'
// units, checks their ranges and that the options go together, and sets
// the program's units; the usage error's text when they do not.
std::optional<std::string> settle_gcode_options(GcodeOptions& options, Units jobs_units);

// Writes the blocks of a run: a whole program's start and end with
// --program, and its stops for a tool change between two jobs.
class GcodeWriter {
 public:
  // `options` settled (settle_gcode_options), and kept as long as the writer.
  explicit GcodeWriter(const GcodeOptions& options);
  GcodeWriter(const GcodeWriter&) = delete;  // its pieces are views of its own text
  GcodeWriter& operator=(const GcodeWriter&) = delete;

  // A whole program's start (with --program; else nothing).
  void begin(RecordBuffer& out);
  // The job's block, ended by an empty line: motion only when the record's
  // verdict is usable.
  void job(RecordBuffer& out, const JobOutcome& outcome, const std::vector<std::string_view>& words);
  // A comment for a job that has no record of its program (an unknown
  // program, a line too long, a refusal): why no block.
  void refusal(RecordBuffer& out, const std::vector<std::string_view>& words, std::string_view why);
  // A whole program's end: the spindle stopped, the program ended.
  void end(RecordBuffer& out);

  // Where the depth of a block's cycle comes from, as its first comment says.
  enum class DepthFrom { report, option, none_given, no_cycle };

  // A block's text that is the same for every job of the run, in the
  // pieces that lie between the job's own figures (its speed, feeds and
  // depth): made once, so that a block costs little more than its bytes.
  struct Pieces {
    std::string text;  // every piece, one after another: the views below
    std::string_view depth;                       // --depth in the program's units
    std::array<std::string_view, 3> cycle_to;     // by HoleCycle: "; drill to Z-"
    std::array<std::string_view, 3> cycle_out;    // the dwell, the way out, up to the note
    std::array<std::string_view, 4> note_to_speed;  // by DepthFrom: the note to the block's first S
    // LinuxCNC: after the second speed up to F, without and with a cycle;
    // grbl: after the first feed up to S, and after the second speed up to F.
    std::array<std::string_view, 2> settings;
    std::array<std::string_view, 3> cycle_start;  // after the feed's line, up to the depth
    std::array<std::string_view, 3> cycle_end;    // after the depth
    std::string_view no_cycle_end;                // after the feed's line, without a cycle
    std::string_view tool_change;                 // up to the next job's words
  };

 private:
  // Where a program's record keeps the figures a block is cut from, and
  // what its tool does in a hole: looked up once a run, when its first job comes.
  struct ProgramCuts {
    const ProgramDescription* program = nullptr;
    std::size_t rpm = 0, ipm = 0, depth = 0;  // past the figures for none
    std::optional<HoleMaking> making;
  };
  const ProgramCuts& cuts_of(const ProgramDescription& program);

  const GcodeOptions& options_;
  Pieces pieces_;
  std::array<ProgramCuts, 8> programs_;  // those of the jobs so far
  std::size_t program_count_ = 0;
  bool moved_ = false;  // a block with motion written already
};

}  // namespace cutdata
