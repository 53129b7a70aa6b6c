// cutdata's option and batch parsing: any words, any batch file and any
// machine profile, with every option a user can give (a machine, the
// operator's speed, millimetres, G-code with its depth, dialect and whole
// program). Every run must end with a status of 0, 1 or 2 and give the
// same output again; every byte on standard error must be printable; a
// job run in JSON or CSV must give records that a strict parser reads:
// every line one JSON object, or every CSV record with the header's field
// count; in G-code every comment is whole, and a block has motion only
// when the same job's JSON record is usable with a speed and feed above
// 0, its S that record's speed; and a profile that is a JSON object but
// refused names the field at fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <variant>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "cutdata/machine_profile.hpp"
#include "record_parsers.hpp"

namespace {

class CapturedIo final : public cutdata::Io {
 public:
  explicit CapturedIo(std::string batch, std::string profile = {})
      : batch_(std::move(batch)), profile_(std::move(profile)) {}
  const char* environment(const char*) override { return nullptr; }
  bool open_input(std::string_view path) override { return path == "-" || path == "jobs"; }
  std::optional<std::string> read_profile(std::string_view path, std::string& why) override {
    if (path != "machine.json") {
      why = "no such file";
      return std::nullopt;
    }
    return profile_;
  }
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
  std::string profile_;
  std::size_t at_ = 0;
};

enum class Records { none, json, csv, gcode };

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
    if ((word == "--strict" || word == "--program") && !value) continue;
    if (word != "--format" && word != "--max-rpm" && word != "--batch" && word != "--units" &&
        word != "--machine" && word != "--rpm" && word != "--depth" && word != "--retract" &&
        word != "--dwell" && word != "--dialect" && word != "--program-units" &&
        word != "--host-modes" && word != "--clearance" && word != "--spin-up" &&
        word != "--retract-to") {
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
    } else if (same_in_any_case(*value, "gcode")) {
      records = Records::gcode;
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

// Every comment of a G-code text closed on its own line, none inside
// another: a word typed cannot end one early and leave G-code behind it.
void check_comments(const std::string& out) {
  bool open = false;
  for (const char c : out) {
    if (c == '(') {
      if (open) std::abort();
      open = true;
    } else if (c == ')') {
      if (!open) std::abort();
      open = false;
    } else if (c == '\n' && open) {
      std::abort();
    }
  }
  if (open) std::abort();
}

// The blocks of a G-code text, one a job: each starts with "(cutdata ".
std::vector<std::string> blocks_of(const std::string& out) {
  std::vector<std::string> blocks;
  for (std::size_t at = out.find("(cutdata "); at != std::string::npos;) {
    const std::size_t next = out.find("\n(cutdata ", at);
    if (out.compare(at, 17, "(cutdata program ") != 0) {
      blocks.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
    }
    at = next == std::string::npos ? next : next + 1;
  }
  return blocks;
}

// The value after "S" on a block's spindle line, or "" for none.
std::string spindle_word(const std::string& block) {
  for (std::size_t at = block.find("\nS"); at != std::string::npos; at = block.find("\nS", at + 1)) {
    const std::size_t end = block.find(' ', at);
    if (end != std::string::npos && block.compare(end, 4, " M3\n") == 0) {
      return block.substr(at + 2, end - at - 2);
    }
  }
  return "";
}

// Each block against the same job's JSON record: motion only from a
// usable record with a speed and a feed above 0, at that record's speed.
void check_blocks(const std::vector<std::string>& words, const std::string& out,
                  const std::string& batch, const std::string& profile) {
  std::vector<std::string> json_words;
  bool gcode_value = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (gcode_value) {
      gcode_value = false;
      continue;
    }
    if (word == "--") {
      json_words.insert(json_words.end(), words.begin() + static_cast<long>(i), words.end());
      break;
    }
    const std::string name = word.substr(0, word.find('='));
    const bool g_only = name == "--dialect" || name == "--retract" || name == "--dwell" ||
                        name == "--program-units" || name == "--host-modes" ||
                        name == "--clearance" || name == "--spin-up" || name == "--retract-to";
    if (name == "--program" || (g_only && word.find('=') != std::string::npos)) continue;
    if (g_only) {
      gcode_value = true;
      continue;
    }
    if (name == "--format") {
      json_words.push_back("--format=json");
      if (word.find('=') == std::string::npos) gcode_value = true;
      continue;
    }
    if (i > 0 && (word.size() < 2 || word[0] != '-')) {
      json_words.insert(json_words.end(), words.begin() + static_cast<long>(i), words.end());
      break;
    }
    json_words.push_back(word);
    // An option's value goes with it.
    const bool takes_value = name == "--max-rpm" || name == "--units" || name == "--machine" ||
                             name == "--rpm" || name == "--depth" || name == "--batch";
    if (takes_value && word.find('=') == std::string::npos && i + 1 < words.size()) {
      json_words.push_back(words[++i]);
    }
  }
  CapturedIo io(batch, profile);
  const std::vector<std::string_view> views(json_words.begin(), json_words.end());
  cutdata::run_cutdata(views, io);
  std::vector<record_parsers::JsonValue> records;
  for (std::size_t at = 0; at < io.out.size();) {
    const std::size_t end = io.out.find('\n', at);
    if (const auto record = record_parsers::parse_json(io.out.substr(at, end - at))) {
      records.push_back(*record);
    }
    at = end == std::string::npos ? io.out.size() : end + 1;
  }
  const std::vector<std::string> blocks = blocks_of(out);
  for (std::size_t i = 0; i < blocks.size() && i < records.size(); ++i) {
    const std::string speed = spindle_word(blocks[i]);
    if (speed.empty()) continue;  // no motion
    const record_parsers::JsonValue& record = records[i];
    const record_parsers::JsonValue* usable = record.member("usable");
    const record_parsers::JsonValue* rpm = record.member("rpm");
    const record_parsers::JsonValue* ipm = record.member("ipm");
    if (!usable || !usable->boolean || !rpm || !ipm ||
        rpm->kind != record_parsers::JsonValue::Kind::number ||
        ipm->kind != record_parsers::JsonValue::Kind::number) {
      std::abort();
    }
    if (!(std::strtod(rpm->text.c_str(), nullptr) > 0) ||
        !(std::strtod(ipm->text.c_str(), nullptr) > 0) ||
        std::strtod(speed.c_str(), nullptr) != std::strtod(rpm->text.c_str(), nullptr)) {
      std::abort();
    }
  }
}

// A profile that is one JSON object and is refused names the field at
// fault (or is refused as a whole for its length).
void check_profile(const std::string& profile) {
  const auto read = cutdata::read_machine_profile(profile);
  const auto* refusal = std::get_if<cutdata::ProfileRefusal>(&read);
  if (!refusal || profile.size() > cutdata::longest_profile) return;
  std::string_view text = profile;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto json = record_parsers::parse_json(text);
  if (json && json->kind == record_parsers::JsonValue::Kind::object && refusal->field.empty()) {
    std::abort();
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
                           "--batch", "jobs", "-", "--", "", "", "6000", "--units", "mm",
                           "--machine", "machine.json", "--rpm", "350", "gcode", "--depth", ".5",
                           "12", "--retract", "--dwell", "--dialect", "grbl", "linuxcnc",
                           "--program", "--program-units", "in", "--host-modes", "G91 G95 G1",
                           "--clearance", "--spin-up", "--retract-to", "r",
                           // Words of the programs' jobs, so that jobs that run are common.
                           "AL", "FE", ".5", ".25", "HSS", "COB", "4", "82", "DIA", "TEETH", "SFM",
                           "MMIN", "IPT", "100", ".002", "12.7"};
  // Half the runs start as a script's would: a format, then options and
  // words, so that jobs with every format and their blocks are common.
  static const char* const formats[] = {"--format=gcode", "--format=json", "--format=csv",
                                        "--format=text"};
  if (provider.ConsumeBool()) {
    words.emplace_back(formats[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(formats) - 1)]);
    if (words.back() == formats[0] && provider.ConsumeBool()) words.emplace_back("--dialect=grbl");
  }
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
  // The profile: any text, or one of a machine's real fields each given,
  // left out or replaced by any text, so that every field's reader is met.
  static const char* const fields[][2] = {
      {"\"name\"", "\"Mill\""},       {"\"max_rpm\"", "6000"},
      {"\"min_rpm\"", "100"},          {"\"speeds\"", "[80, 135, 220, 350, 580, 950, 1500]"},
      {"\"max_feed_ipm\"", "50"},      {"\"units\"", "\"mm\""},
      {"\"max_feed_mm_per_min\"", "1000"}, {"\"closing_notice\"", "\"Guard closed.\""}};
  std::string profile;
  if (provider.ConsumeBool()) {
    profile = provider.ConsumeRandomLengthString(600);
  } else {
    profile = "{";
    for (const auto& field : fields) {
      const int use = provider.ConsumeIntegralInRange(0, 3);  // 0: left out, 3: any value
      if (use == 0) continue;
      if (profile.size() > 1) profile += ", ";
      profile += std::string(field[0]) + ": " +
                 (use == 3 ? provider.ConsumeRandomLengthString(24) : std::string(field[1]));
    }
    profile += "}";
  }
  const std::string batch = provider.ConsumeRemainingBytesAsString();
  const std::vector<std::string_view> views(words.begin(), words.end());

  check_profile(profile);
  CapturedIo first(batch, profile);
  const int status = cutdata::run_cutdata(views, first);
  CapturedIo again(batch, profile);
  if (cutdata::run_cutdata(views, again) != status || again.out != first.out) std::abort();
  if (status < 0 || status > 2) std::abort();
  for (const char byte : first.err) {
    if (byte != '\n' && (byte < 0x20 || byte > 0x7e)) std::abort();
  }
  switch (records_asked(words)) {
    case Records::json: check_json_lines(first.out); break;
    case Records::csv: check_csv_records(first.out); break;
    case Records::gcode:
      check_comments(first.out);
      check_blocks(words, first.out, batch, profile);
      break;
    case Records::none: break;
  }
  return 0;
}
