// The audit's G-code reader over any bytes, a line at a time as the audit
// reads a program: it never crashes, a refused line says why and makes no
// cut, and every cut it makes is one the controller could run: on its own
// line, at a speed and a feed that are finite and not negative.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "audit/gcode_reader.hpp"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view program(reinterpret_cast<const char*>(data), size);
  cutdata::GcodeReader reader;
  int line = 0;
  for (std::size_t start = 0; start <= program.size();) {
    std::size_t end = program.find('\n', start);
    if (end == std::string_view::npos) end = program.size();
    const cutdata::GcodeReader::Step step = reader.read(program.substr(start, end - start), ++line);
    if (!step.refusal.empty()) {
      require(!step.cut);
      break;
    }
    if (step.cut) {
      const cutdata::Cut& cut = *step.cut;
      require(cut.line == line);
      require(std::isfinite(cut.rpm) && cut.rpm >= 0.0);
      require(std::isfinite(cut.feed) && cut.feed >= 0.0);
      require(!cut.dwell || std::isfinite(*cut.dwell));
      require(cut.rpm_line <= line && cut.feed_line <= line);
    }
    if (step.ended) break;
    start = end + 1;
  }
  return 0;
}
