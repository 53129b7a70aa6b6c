// One program's whole command line: 0 to 12 words of any bytes. Every run
// must give the same bytes when run again, write CR LF lines only, and
// report what its status says: 2 only without a speed line, 1 only with a
// speed line after a flagged warning, and in the four programs with a
// ceiling, never a speed above it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/build_settings.hpp"
#include PROGRAM_HEADER
#include "toolkit/program_description.hpp"

namespace {

[[noreturn]] void fail(const char* property, std::string_view out) {
  std::fprintf(stderr, "%s:\n%.*s\n", property, static_cast<int>(out.size()), out.data());
  std::abort();
}

bool has_line_starting(std::string_view out, std::string_view start) {
  for (std::size_t at = 0; at < out.size();) {
    if (out.substr(at, start.size()) == start) return true;
    const std::size_t end = out.find("\r\n", at);
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return false;
}

constexpr const toolkit::ProgramDescription& description = PROGRAM::description;
constexpr bool has_ceiling = description.has_ceiling;

// The speed figure after "rpm=", in its described field: blanks, then
// digits and a point, or asterisks when it did not fit.
double speed_shown(std::string_view out, std::string_view label) {
  const std::size_t at = out.find(label);
  const auto rpm = description.figures[toolkit::figure_position(description.figures, "rpm")];
  std::string figure(out.substr(at + label.size(), static_cast<std::size_t>(rpm.layout.width)));
  if (figure.find('*') != std::string::npos) return 1e30;
  return std::strtod(figure.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const int count = provider.ConsumeIntegralInRange(0, 12);
  std::vector<std::string> words;
  bool echoes_line_ends = false;
  for (int i = 0; i < count; ++i) {
    words.push_back(provider.ConsumeRandomLengthString(size));
    echoes_line_ends |= words.back().find_first_of("\r\n") != std::string::npos;
  }
  const std::vector<std::string_view> views(words.begin(), words.end());

  const toolkit::RunResult first = PROGRAM_ENTRY(views);
  const toolkit::RunResult again = PROGRAM_ENTRY(views);
  const std::string_view out = first.bytes();
  if (out != again.bytes() || first.status != again.status) fail("a second run differs", out);
  if (first.report.output().overflowed() || out.size() > toolkit::OutputBuffer::capacity / 2) {
    fail("the report is near its storage's capacity", out);
  }
  if (out.size() < 2 || out.substr(out.size() - 2) != "\r\n") fail("no CR LF at the end", out);
  if (!echoes_line_ends) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\r' && (i + 1 >= out.size() || out[i + 1] != '\n')) fail("a bare CR", out);
      if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) fail("a bare LF", out);
    }
  }

  const std::string_view speed_label = has_ceiling ? "rpm=" : "RPM=";
  const bool speed_line = has_line_starting(out, std::string(" ") + std::string(speed_label));
  const bool flagged = out.find("Specified diameter is smaller") != std::string_view::npos ||
                       out.find("Argument specified is not supported.") != std::string_view::npos;
  switch (first.status) {
    case toolkit::exit_status::report_written:
      if (!speed_line) fail("status 0 without a speed line", out);
      if (flagged) fail("status 0 after a flagged warning", out);
      break;
    case toolkit::exit_status::report_flagged:
      if (!speed_line || !flagged) fail("status 1 without a speed line and a warning", out);
      break;
    case toolkit::exit_status::no_report:
      if (speed_line) fail("status 2 with a speed line", out);
      break;
    default:
      fail("a status other than 0, 1 or 2", out);
  }
  if (has_ceiling && speed_line &&
      speed_shown(out, speed_label) > static_cast<double>(toolkit::spindle_speed_limit)) {
    fail("a speed above the ceiling", out);
  }
  return 0;
}
