#pragma once

// A run's usable jobs as one Fusion 360 tool library (its JSON export, the
// form whose tools keep their cutting data as "start-values":{"presets":
// [...]}), a tool a line between the library's opening and closing:
//
//   {"data":[
//   {"type":"reamer","unit":"inches","description":"ream FE .5 COB",
//    "geometry":{"DC":0.500,"NOF":1},"post-process":{"number":1, ...},
//    "start-values":{"presets":[{"name":"cutdata ream FE .5 COB",
//    "n":458.37,"v_c":..., "f_z":..., "f_n":..., "v_f":2.75,
//    "v_f_plunge":2.75}]}}
//   ],"version":19}
//
// Fusion keeps a preset's speed and feeds side by side and ties them to
// the tool: v_c = π × DC × n (in ft/min from inches, m/min from mm),
// v_f = n × f_z × NOF, f_n = v_f_plunge / n. The preset carries the
// record's rpm and feed as they are and the rest worked out from them, so
// that each of these gives the record back; a hole tool plunges at its
// full feed, so v_f_plunge is v_f.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

// The library around the tools, and what goes between two of them.
inline constexpr std::string_view fusion_library_opening = "{\"data\":[";
inline constexpr std::string_view fusion_between_tools = ",";
inline constexpr std::string_view fusion_library_closing = "\n],\"version\":19}\n";

// The job's tool, its line started: tool number `tool` in the post, DC
// and the feeds in mm when in millimetres.
std::optional<std::string> append_fusion_tool(RecordBuffer& out, int tool,
                                              const JobOutcome& outcome,
                                              const std::vector<std::string_view>& words,
                                              bool millimetres);

}  // namespace cutdata
