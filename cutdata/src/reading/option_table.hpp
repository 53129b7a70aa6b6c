#pragma once

// cutdata's options, each declared once: the parser, --help, --describe
// (which the completions and the libraries' tests read) and the check of a
// word after the program's name all walk this table. An option added here
// without its case in the parser's switch does not build.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace cutdata {

enum class OptionId {
  format,
  dialect,
  depth,
  retract,
  clearance,
  retract_to,
  dwell,
  spin_up,
  program_units,
  host_modes,
  program,
  first_tool,
  max_rpm,
  units,
  machine,
  machine_grbl,
  rpm,
  strict,
  batch,
  tools,
  fit,
  thread_percent,
  drill_sfm,
  drill_ipr,
  tap_rpm,
  describe,
  help,
  version,
};

// What an option's value is, for the usage errors and the completions.
enum class OptionValue {
  none,    // a flag
  choice,  // one of `choices`
  length,  // digits in the jobs' units, within `low` and `high` inches
  seconds, // digits, within `low` and `high` seconds
  file,    // a path
  text,    // anything else the option reads itself (a ceiling, G-code modes)
};

// Where an option counts.
enum class OptionScope {
  every_format,  // read in every format
  gcode,         // refused without --format gcode
  action,        // does its job and ends the run (--help)
  audit,         // refused without the audit command
  tool_table,    // refused without --format tbl
};

// Which of the libraries' calls take an option by its library_name: hole()
// takes run()'s options, and its own besides.
enum class LibraryCall {
  run_and_hole,
  hole,  // a hole's own option, and --depth, which run() leaves to the words
};

struct OptionDescription {
  OptionId id;
  std::string_view name;         // "--format"
  std::string_view value_name;   // as the help shows it: "FILE"; for a choice its words joined by '|'
  OptionValue value;
  std::string_view choices;      // a choice's words, blank-separated, as written
  // What the value must be, for "--x needs ..." and "--x takes ..., not
  // 'y'"; a choice's reads "a, b or c" from its words.
  std::string_view needs;
  float low, high;               // a length's or a time's range, both included
  bool zero_allowed;             // whether low itself is taken
  OptionScope scope;
  std::string_view environment;  // the variable it defaults from, or empty
  // The keyword of the libraries' run() and hole() (Python's; JavaScript's
  // in camelCase), or empty when they take none; which of them take it is
  // library_call.
  std::string_view library_name;
  // The help's lines beside the name, '\n' between them; empty for an
  // option the line of another names (--version, beside --help). "{...}"
  // names a figure of the build (write_help fills it in).
  std::string_view help;
  std::string_view help_label;   // the help's left column when not "name value"
  LibraryCall library_call = LibraryCall::run_and_hole;
};

inline constexpr std::array<OptionDescription, 28> option_table{{
    {OptionId::format, "--format", "text|json|csv|gcode|tbl|fctb|fusion", OptionValue::choice,
     "text json csv gcode tbl fctb fusion", "", 0, 0, false, OptionScope::every_format, "", "",
     "text: the program's own bytes (the default);\n"
     "json: one JSON object per job, one per line;\n"
     "csv: a header row and a row per job (RFC 4180);\n"
     "gcode: per job a commented block for one hole at\n"
     "the present X/Y to paste into a program, which\n"
     "keeps its modes, motion only from a usable\n"
     "record;\n"
     "tbl: a LinuxCNC tool table, a line per usable\n"
     "job (T, P, D and the job with its figures as the\n"
     "comment);\n"
     "fctb: per usable job a FreeCAD toolbit with its\n"
     "feeds-and-speeds preset, one JSON object a line;\n"
     "fusion: a Fusion 360 tool library, a tool with\n"
     "its preset per usable job;\n"
     "in any case, as the programs' names",
     ""},
    {OptionId::dialect, "--dialect", "linuxcnc|grbl", OptionValue::choice, "linuxcnc grbl", "",
     0, 0, false, OptionScope::gcode, "", "",
     "with --format gcode: canned cycles (G81, G82,\n"
     "G85) inside the host's modes saved and restored\n"
     "(M70, M72; the default), or plain G0/G1/G4 moves\n"
     "ending in the modes --host-modes states",
     ""},
    // Lengths in inches, times in seconds: a depth deeper than a hole tool
    // reaches or a retract plane far above the work is a typing error.
    {OptionId::depth, "--depth", "D", OptionValue::length, "",
     "a depth, more than 0 and at most 12 in (304.8 mm)", 0.0f, 12.0f, false,
     OptionScope::every_format, "", "depth",
     "the depth for the jobs whose report gives none;\n"
     "without it they get speed and feed only; one\n"
     "deeper than the tool reaches flags the record\n"
     "(in every format)",
     "", LibraryCall::hole},
    {OptionId::retract, "--retract", "R", OptionValue::length, "",
     "a retract plane above Z0, more than 0 and at most 4 in (101.6 mm)", 0.0f, 4.0f, false,
     OptionScope::gcode, "", "", "the retract plane above Z0 (0.1 in)", ""},
    {OptionId::clearance, "--clearance", "C", OptionValue::length, "",
     "a clearance height above Z0, more than 0 and at most 12 in (304.8 mm)", 0.0f, 12.0f, false,
     OptionScope::gcode, "", "",
     "the safe height a whole program and a grbl\n"
     "block start and end at (0.5 in); these three\n"
     "in the jobs' units (--units)",
     ""},
    {OptionId::retract_to, "--retract-to", "start|r", OptionValue::choice, "start r", "", 0, 0,
     false, OptionScope::gcode, "", "",
     "after a cycle: back to the start height (G98;\n"
     "grbl: the clearance; the default) or to R (G99)",
     ""},
    {OptionId::dwell, "--dwell", "S", OptionValue::seconds, "", "a dwell in seconds, 0 to 60",
     0.0f, 60.0f, true, OptionScope::gcode, "", "",
     "seconds at the bottom of a dwell cycle (0.5)", ""},
    {OptionId::spin_up, "--spin-up", "S", OptionValue::seconds, "",
     "a spin-up dwell in seconds, 0 to 60", 0.0f, 60.0f, true, OptionScope::gcode, "", "",
     "seconds to dwell after M3 (none)", ""},
    {OptionId::program_units, "--program-units", "in|mm", OptionValue::choice, "in mm", "", 0, 0,
     false, OptionScope::gcode, "", "",
     "the units of the program the block goes into,\n"
     "every length and feed written in them (default:\n"
     "the jobs' units)",
     ""},
    {OptionId::host_modes, "--host-modes", "MODES", OptionValue::text, "",
     "G-code words of the host's modes: G17, G18 or G19; G90 or G91; G93, G94 or G95; G0 or G1",
     0, 0, false, OptionScope::gcode, "", "",
     "grbl: the modes the host runs in, which the block\n"
     "ends by setting again (\"G17 G90 G94\")",
     ""},
    {OptionId::program, "--program", "", OptionValue::none, "", "", 0, 0, false,
     OptionScope::gcode, "", "",
     "a whole program: modes, a safe height, the\n"
     "blocks with a stop for each tool change, the\n"
     "spindle off and M2",
     ""},
    {OptionId::first_tool, "--first-tool", "N", OptionValue::text, "",
     "a tool number from 1 to 99999", 0, 0, false, OptionScope::tool_table, "", "",
     "with --format tbl: the first job's tool and\n"
     "pocket number, each job after it the next one,\n"
     "refused or not (1)",
     ""},
    {OptionId::max_rpm, "--max-rpm", "N", OptionValue::text, "", "a ceiling of {ceiling_rule}", 0,
     0, false, OptionScope::every_format, "CUTDATA_MAX_RPM", "max_rpm",
     "the machine's spindle ceiling, held by every\n"
     "program (hudmel too, only when given this way):\n"
     "{ceiling_rule}\n"
     "(default: the machine profile's, else\n"
     "$CUTDATA_MAX_RPM, else {build_ceiling})",
     ""},
    {OptionId::units, "--units", "in|mm", OptionValue::choice, "in mm", "", 0, 0, false,
     OptionScope::every_format, "CUTDATA_UNITS", "units",
     "in: lengths in inches, as the programs take them;\n"
     "mm: lengths typed in millimetres (a chip load in\n"
     "mm per tooth), surface speeds in m/min (hudmel's\n"
     "keyword MMIN), each run as the program's own word\n"
     "for it in inches, flagged when that is more than\n"
     "2% off (a length cut to: 0.01 mm); the record adds\n"
     "the figures in mm (default: $CUTDATA_UNITS, else\n"
     "in; in any case)",
     ""},
    {OptionId::machine, "--machine", "FILE", OptionValue::file, "", "a machine profile file", 0, 0,
     false, OptionScope::every_format, "CUTDATA_MACHINE", "machine",
     "a machine profile (JSON: name, max_rpm, min_rpm,\n"
     "speeds, max_feed_ipm, closing_notice, and units\n"
     "with max_feed_mm_per_min for a profile in mm;\n"
     "default: $CUTDATA_MACHINE): each speed held to\n"
     "its ceiling, then to the step below, raised to\n"
     "its floor and flagged, the feed at that speed\n"
     "and held to its limit; --max-rpm overrides its\n"
     "ceiling",
     ""},
    {OptionId::machine_grbl, "--machine-grbl", "FILE", OptionValue::file, "",
     "a file of grbl's settings as $$ prints them", 0, 0, false, OptionScope::every_format, "",
     "",
     "the machine from a grbl controller's settings as\n"
     "$$ prints them: $30 and $31 its spindle's range,\n"
     "$112 (Z, mm/min) its feed limit; a profile in mm\n"
     "(instead of --machine)",
     ""},
    {OptionId::rpm, "--rpm", "N", OptionValue::text, "", "a speed of {ceiling_rule}", 0, 0, false,
     OptionScope::every_format, "", "rpm",
     "the operator's speed: the figures at N, which must\n"
     "be one the machine runs; flagged when over 1.5\n"
     "times the job's own, or under a quarter of it",
     ""},
    {OptionId::strict, "--strict", "", OptionValue::none, "", "", 0, 0, false,
     OptionScope::every_format, "", "strict",
     "refuse a job whose words the program would read as\n"
     "something else than typed (1.125, 0.375, 3/8,\n"
     "60(ANG), NICKEL) or whose values no job has (out\n"
     "of the range each argument is described with,\n"
     "swapped, repeated), with status 2 and a message;\n"
     "without it the same findings are warnings",
     ""},
    {OptionId::batch, "--batch", "FILE", OptionValue::file, "",
     "a file ('-' for standard input)", 0, 0, false, OptionScope::every_format, "", "",
     "one job per line of FILE (\"-\": standard input),\n"
     "each answered as it is read: PROGRAM WORD..., at\n"
     "most {longest_line} bytes a line, blank lines and # comments\n"
     "skipped",
     ""},
    {OptionId::tools, "--tools", "FILE", OptionValue::file, "", "a tools file", 0, 0, false,
     OptionScope::audit, "", "",
     "for audit: the job of each tool, a tool table\n"
     "cutdata wrote (its comments) or lines T<n>\n"
     "PROGRAM WORD...",
     ""},
    // A hole's own (`cutdata hole KIND SIZE`), refused for a program's job.
    {OptionId::fit, "--fit", "close|normal|loose", OptionValue::choice, "close normal loose", "",
     0, 0, false, OptionScope::every_format, "", "fit",
     "hole counterbore, countersink: the screw's\n"
     "clearance hole and counterbore for that fit\n"
     "(default normal)",
     "", LibraryCall::hole},
    {OptionId::thread_percent, "--thread-percent", "N", OptionValue::text, "",
     "a thread percentage, 50 to 100", 0, 0, false, OptionScope::every_format, "",
     "thread_percent",
     "hole tap: the thread the tap drill is chosen\n"
     "for, the nearest drill inside the thread's minor\n"
     "diameter limits (default 75)",
     "", LibraryCall::hole},
    {OptionId::drill_sfm, "--drill-sfm", "V", OptionValue::text, "",
     "a surface speed above 0 and at most 2000 (SFM; m/min with --units mm)", 0, 0, false,
     OptionScope::every_format, "", "drill_sfm",
     "hole: the twist drill's surface speed (SFM; m/min\n"
     "in mm), for its spindle speed; none without it",
     "", LibraryCall::hole},
    {OptionId::drill_ipr, "--drill-ipr", "F", OptionValue::text, "",
     "a feed per revolution above 0 and at most 0.1 in (2.54 mm)", 0, 0, false,
     OptionScope::every_format, "", "drill_ipr",
     "hole: the twist drill's feed per revolution (in;\n"
     "mm in mm), with --drill-sfm for its feed",
     "", LibraryCall::hole},
    {OptionId::tap_rpm, "--tap-rpm", "N", OptionValue::text, "",
     "a tapping speed above 0 and at most 5000 rpm", 0, 0, false, OptionScope::every_format, "",
     "tap_rpm",
     "hole tap: the tap's spindle speed; its feed is the\n"
     "speed times the pitch; none without it",
     "", LibraryCall::hole},
    {OptionId::describe, "--describe", "", OptionValue::none, "", "", 0, 0, false,
     OptionScope::action, "", "",
     "the programs (arguments, figures and their layouts),\n"
     "the material and tool codes and these options, as\n"
     "JSON",
     ""},
    {OptionId::help, "--help", "", OptionValue::none, "", "", 0, 0, false, OptionScope::action, "",
     "", "(these, --describe and --strict take no value)", "--help, --version"},
    {OptionId::version, "--version", "", OptionValue::none, "", "", 0, 0, false,
     OptionScope::action, "", "", "", ""},
}};

// The option of this name (without "=value"), or nullptr. "-h" is --help.
const OptionDescription* find_option(std::string_view name);

// Each word of a choice, in order.
template <class Visit>
constexpr void for_each_choice(const OptionDescription& option, Visit visit) {
  std::string_view rest = option.choices;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    visit(rest.substr(0, blank));
    rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  }
}

// A choice's words as the usage errors name them: "in or mm".
std::string choice_list(const OptionDescription& option);

}  // namespace cutdata
