// The write loop against a standard output that takes a few bytes at a
// time, is interrupted, is full for a while, or fails: the bytes arrive
// whole and in order with the run's status, or the status is 3 and what
// arrived is a prefix of them.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "toolkit/console_output.hpp"

namespace {

class ScriptedSink final : public toolkit::OutputSink {
 public:
  explicit ScriptedSink(FuzzedDataProvider& script) : script_(script) {}

  long write_some(const char* data, std::size_t size) override {
    // An exhausted script takes everything, so every run ends.
    if (script_.remaining_bytes() == 0) return take(data, size);
    switch (script_.ConsumeIntegralInRange(0, 4)) {
      case 0: return interrupted;
      case 1: return would_block;
      case 2:
        failed_ = true;
        return failed;
      default: return take(data, script_.ConsumeIntegralInRange<std::size_t>(1, size));
    }
  }

  bool wait_until_writable() override {
    const bool writable = script_.remaining_bytes() == 0 || script_.ConsumeBool();
    failed_ |= !writable;
    return writable;
  }

  const std::string& received() const { return received_; }
  bool failed_at_some_point() const { return failed_; }

 private:
  long take(const char* data, std::size_t size) {
    received_.append(data, size);
    return static_cast<long>(size);
  }

  FuzzedDataProvider& script_;
  std::string received_;
  bool failed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string bytes = provider.ConsumeRandomLengthString(2048);
  const int status = provider.ConsumeIntegralInRange(0, 2);
  ScriptedSink sink(provider);
  const int result = toolkit::emit(bytes, status, sink);
  if (result == status) {
    if (sink.received() != bytes || sink.failed_at_some_point()) std::abort();
  } else if (result == toolkit::exit_status::output_failed) {
    if (!sink.failed_at_some_point()) std::abort();
    if (bytes.compare(0, sink.received().size(), sink.received()) != 0) std::abort();
  } else {
    std::abort();
  }
  return 0;
}
