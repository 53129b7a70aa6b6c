#pragma once

// `cutdata audit PROGRAM.ngc`: the tools file read whole (a few lines a
// tool), then the program a line at a time, each cut's record going out as
// it is found, so that a program of any length is audited in the same
// memory.

#include <string_view>

#include "cutdata/io.hpp"
#include "running/machine.hpp"
#include "running/verdict.hpp"
#include "writing/formats.hpp"

namespace cutdata {

struct AuditRequest {
  std::string_view program;  // the G-code file
  std::string_view tools;    // --tools
  Format format = Format::text;
  bool strict = false;
};

// The exit status: 0 every cut usable, 1 one flagged, 2 refused, 3 output failed.
int run_audit(Io& io, const AuditRequest& request, const Machine& machine,
              const RunSettings& settings);

}  // namespace cutdata
