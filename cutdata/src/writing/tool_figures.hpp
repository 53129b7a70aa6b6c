#pragma once

// What a tool library keeps of a job's record: the tool's diameter, the
// spindle speed and the feed as the report shows them, and its flutes.

#include <optional>
#include <string>
#include <string_view>

#include "running/jobs.hpp"

namespace cutdata {

// The figure of that meaning as the report shows it, or nullptr.
const FigureValue* shown_figure(const JobOutcome& outcome, FigureMeaning meaning);

struct ToolFigures {
  const FigureValue* diameter = nullptr;
  const FigureValue* rpm = nullptr;
  const FigureValue* feed = nullptr;
  // A chip load per tooth is the program's with its flutes; one per
  // revolution is one tooth's, taken with 1.
  bool per_tooth = false;
  int flutes = 1;
};

// The record's figures, or why a library keeps none of them: the reason
// then ": " and `nothing` ("no toolbit", "no tool").
std::optional<std::string> read_tool_figures(const JobOutcome& outcome, std::string_view nothing,
                                             ToolFigures& figures);

}  // namespace cutdata
