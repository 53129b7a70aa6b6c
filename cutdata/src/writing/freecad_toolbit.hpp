#pragma once

// A job as a FreeCAD CAM toolbit (.fctb, version 2) with one feeds-and-
// speeds preset, one JSON object a line:
//
//   {"version":2,"name":"ream FE .5 COB","shape":"reamer.fcstd",
//    "shape-type":"Reamer","parameter":{"Diameter":"0.500 in","Flutes":1},
//    "attribute":{},"presets":[{"name":"cutdata ream FE .5 COB", ...,
//    "op_type_hint":"drill","surface_speed":18.288,"chipload":0.1524,
//    "vert_feed_ratio":1, ...}]}
//
// FreeCAD keeps a preset as surface speed (m/min) and chip load (mm a
// tooth) and works the rest out from the toolbit: rpm = surface speed ×
// 1000 / (π × diameter in mm), horizontal feed = rpm × flutes × chip load,
// vertical feed = horizontal × vert_feed_ratio. The preset is written so
// that this gives back the record's rpm and feed; a hole tool plunges at
// its full feed, so the ratio is 1.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "running/jobs.hpp"
#include "writing/record_buffer.hpp"

namespace cutdata {

std::optional<std::string> append_freecad_toolbit(RecordBuffer& out, int tool,
                                                  const JobOutcome& outcome,
                                                  const std::vector<std::string_view>& words,
                                                  bool millimetres);

}  // namespace cutdata
