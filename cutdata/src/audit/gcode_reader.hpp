#pragma once

// A G-code program read a line at a time, as LinuxCNC's interpreter
// (RS274NGC) reads it, for what the speed and feed of a cut depend on:
// comments, T and M6, S, F, M3/M4/M5, G20/G21, G90/G91, G93/G94/G95, the
// drilling, boring and tapping cycles with their dwell, G4, feed moves,
// M70/M72, and the named parameters and [...] arithmetic LinuxCNC programs
// (cutdata's own blocks among them) set modes with. grbl reads the same
// words for these. What it cannot follow, it refuses, naming the line:
// O-words, functions, a G or M code that may change what S or F mean.
// It holds the modes and the parameters set, never the program.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cutdata {

enum class CutKind { feed_move, cycle, dwell };

// A cut, as the controller would make it.
struct Cut {
  int line = 0;
  CutKind kind = CutKind::feed_move;
  std::string code;                 // "G1", "G85", "G4"
  int tool = 0;                     // in the spindle (T<n> M6, M61 Q<n>); 0 for none
  double rpm = 0.0;                 // S
  double feed = 0.0;                // F: units per minute, or per revolution in G95
  int rpm_line = 0, feed_line = 0;  // where S and F were set; 0 for never
  bool metric = false;              // F was set, and is cut, in G21
  bool per_revolution = false;      // G95
  int spindle = 0;                  // 1 clockwise (M3), -1 counterclockwise (M4), 0 stopped
  std::optional<double> dwell;      // seconds: P of G4 and of the cycles that dwell
};

class GcodeReader {
 public:
  struct Step {
    std::optional<Cut> cut;
    std::string refusal;  // empty unless the line is refused
    bool ended = false;   // M2, M30 or a closing '%': the lines after it are not run
  };

  // Reads the program's next line (without its line end), numbered from 1.
  Step read(std::string_view text, int line);

 private:
  struct Modes {
    std::optional<bool> metric;  // unknown until G20 or G21
    bool absolute = true;
    int feed_mode = 940;  // G93, G94, G95 in tenths
    double feed = 0.0;
    std::optional<bool> feed_metric;  // the units in force when F was set
    double rpm = 0.0;
    int feed_line = 0, rpm_line = 0;
    int spindle = 0;
  };
  struct Word {
    char letter;
    double value;
  };

  bool clean_line(std::string_view text);
  bool read_words();
  bool read_expression(double& value, int level);
  bool read_operand(double& value);
  bool read_unsigned_operand(double& value);
  bool read_parameter_name(std::string& name);
  bool parameter_value(const std::string& name, double& value);
  bool run_words(Step& step, int line);
  void restore_modes(int line);
  bool refuse(std::string why);

  std::string clean_;   // the line without comments and blanks, in capitals
  std::size_t at_ = 0;  // in clean_
  int brackets_ = 0;    // how deep in [...] at_ is
  std::string refusal_;
  std::vector<Word> words_;
  std::vector<std::pair<std::string, double>> settings_;    // this line's #... = ...
  std::vector<std::pair<std::string, double>> parameters_;  // set by the program so far

  Modes modes_;
  std::optional<Modes> saved_;  // by M70
  int motion_ = 800;            // G80 until a motion is given, in tenths
  int selected_tool_ = 0;       // T, until M6
  int tool_ = 0;
  std::optional<double> cycle_dwell_;  // a cycle's P holds until G80
  bool percent_seen_ = false;
  bool line_seen_ = false;  // a line with anything on it: a '%' after it is no program's start
  bool ended_ = false;
};

}  // namespace cutdata
