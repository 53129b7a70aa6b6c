// cutdata's option and batch parsing: any words and any batch file. Every
// run must end with a status of 0, 1 or 2 and give the same output again;
// every byte on standard error must be printable; and a job run in JSON or
// CSV must give records that a strict parser reads: every line one JSON
// object, or every CSV record with the header's field count.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "record_parsers.hpp"

namespace {

class CapturedIo final : public cutdata::Io {
 public:
  explicit CapturedIo(std::string batch) : batch_(std::move(batch)) {}
  const char* environment(const char*) override { return nullptr; }
  bool open_input(std::string_view path) override { return path == "-" || path == "jobs"; }
  // A few bytes at a time, so that lines and CR LF fall across reads.
  long read_input(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, batch_.size() - at_, std::size_t{7}});
    std::copy_n(batch_.data() + at_, n, buffer);
    at_ += n;
    return static_cast<long>(n);
  }
  std::size_t write_output(std::string_view bytes) override {
    out += bytes;
    return bytes.size();
  }
  void write_error(std::string_view line) override { err.append(line).append("\n"); }
  std::string out;
  std::string err;

 private:
  std::string batch_;
  std::size_t at_ = 0;
};

enum class Records { none, json, csv };

bool same_in_any_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The records a run should write, read from its words as cutdata(1)
// describes the options: none for help, version, a usage error or text.
Records records_asked(const std::vector<std::string>& words) {
  Records records = Records::none;
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word == "--" || word.size() < 2 || word[0] != '-') break;
    std::optional<std::string_view> value;
    if (const auto equals = word.find('='); equals != std::string_view::npos) {
      value = word.substr(equals + 1);
      word = word.substr(0, equals);
    }
    if (word == "--strict" && !value) continue;
    if (word != "--format" && word != "--max-rpm" && word != "--batch" && word != "--units") {
      return Records::none;
    }
    if (!value) {
      if (i + 1 >= words.size()) return Records::none;
      value = words[++i];
    }
    if (word != "--format") continue;
    if (same_in_any_case(*value, "json")) {
      records = Records::json;
    } else if (same_in_any_case(*value, "csv")) {
      records = Records::csv;
    } else if (same_in_any_case(*value, "text")) {
      records = Records::none;
    } else {
      return Records::none;
    }
  }
  return records;
}

void check_json_lines(const std::string& out) {
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    if (end == std::string::npos) std::abort();
    const std::string_view line(out.data() + at, end - at);
    const auto record = record_parsers::parse_json(line);
    if (!record_parsers::printable_ascii(line) || !record ||
        record->kind != record_parsers::JsonValue::Kind::object) {
      std::abort();
    }
    at = end + 1;
  }
}

void check_csv_records(const std::string& out) {
  if (out.empty()) return;
  const auto records = record_parsers::parse_csv(out);
  if (!records) std::abort();
  for (const auto& record : *records) {
    if (record.size() != records->front().size()) std::abort();
  }
}

// The registered programs' names, as cutdata --describe gives them (one
// program to a line).
std::vector<std::string> registered_names() {
  CapturedIo io("");
  cutdata::run_cutdata(std::vector<std::string_view>{"cutdata", "--describe"}, io);
  std::vector<std::string> names;
  const std::string start = "{\"name\":\"";
  for (std::size_t at = io.out.find("\n" + start); at != std::string::npos;
       at = io.out.find("\n" + start, at + 1)) {
    const std::size_t name = at + 1 + start.size();
    names.push_back(io.out.substr(name, io.out.find('"', name) - name));
  }
  if (names.empty()) std::abort();
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::vector<std::string> words{"cutdata"};
  // Options a script would give, then any words. An empty entry stands for
  // the name of one of the registered programs (the seeds keep their
  // meaning however many there are).
  static const std::vector<std::string> names = registered_names();
  const char* options[] = {"--format", "json", "csv", "text", "--strict", "--max-rpm",
                           "--batch", "jobs", "-", "--", "", "", "6000", "--units", "mm"};
  const int count = provider.ConsumeIntegralInRange(0, 10);
  for (int i = 0; i < count; ++i) {
    if (provider.ConsumeBool()) {
      const std::string_view option = options[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(options) - 1)];
      words.emplace_back(option.empty()
                             ? names[provider.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)]
                             : option);
    } else {
      words.push_back(provider.ConsumeRandomLengthString(16));
    }
  }
  const std::string batch = provider.ConsumeRemainingBytesAsString();
  const std::vector<std::string_view> views(words.begin(), words.end());

  CapturedIo first(batch);
  const int status = cutdata::run_cutdata(views, first);
  CapturedIo again(batch);
  if (cutdata::run_cutdata(views, again) != status || again.out != first.out) std::abort();
  if (status < 0 || status > 2) std::abort();
  for (const char byte : first.err) {
    if (byte != '\n' && (byte < 0x20 || byte > 0x7e)) std::abort();
  }
  switch (records_asked(words)) {
    case Records::json: check_json_lines(first.out); break;
    case Records::csv: check_csv_records(first.out); break;
    case Records::none: break;
  }
  return 0;
}
