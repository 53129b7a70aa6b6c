#pragma once

#include <string>

namespace toolkit {

// What a script calling a program sees besides the report itself.
namespace exit_status {
inline constexpr int report_written = 0;
inline constexpr int report_flagged = 1;   // written after a warning the program gave
inline constexpr int no_report = 2;        // usage text or an error message only
inline constexpr int output_failed = 3;    // standard output refused the bytes
}  // namespace exit_status

// The whole outcome of one run: the bytes for standard output and the status.
struct RunResult {
  std::string bytes;
  int status = exit_status::no_report;
};

}  // namespace toolkit
