#pragma once

#include "toolkit/run_result.hpp"

namespace toolkit {

// Writes the run's bytes to standard output, unchanged (CR LF stays CR LF
// on every platform), and returns the process exit status: the run's own,
// or exit_status::output_failed when the bytes could not all be written.
int emit(const RunResult& result);

}  // namespace toolkit
