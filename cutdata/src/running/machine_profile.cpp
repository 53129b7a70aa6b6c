#include "cutdata/machine_profile.hpp"

#include <array>
#include <cstdlib>

#include "numbers/decimal_reading.hpp"
#include "running/units.hpp"

namespace cutdata {
namespace {

std::string known_fields() {
  std::string names;
  for (const ProfileField& field : profile_fields) {
    if (!names.empty()) names += ", ";
    names += field.name;
  }
  return names;
}

// What a speed and a feed must be, for a refusal's message: made when one
// is refused, not at every start.
std::string speed_rule() {
  std::string rule = "a speed from ";
  rule += lowest_ceiling;
  rule += " to ";
  rule += highest_ceiling;
  rule += " rpm, digits with at most one point";
  return rule;
}

std::string feed_rule() {
  std::string rule = "a feed above 0 and at most ";
  rule += highest_feed_limit;
  rule += " ipm, digits with at most one point";
  return rule;
}

// Digits with at most one point, above 0 and at most `highest`, written
// the shortest way; nullopt for anything else.
std::optional<FeedLimit> read_feed(std::string_view typed) {
  const std::optional<PlainDecimal> decimal = read_plain_decimal(typed);
  if (!decimal || (decimal->whole.empty() && decimal->fraction.empty())) return std::nullopt;  // 0
  if (!decimal->at_most(highest_feed_limit)) return std::nullopt;
  FeedLimit feed;
  feed.text = decimal->shortest_text();
  feed.ipm = nearest_float(feed.text);
  return feed;
}

// A strict reader of the one object a profile is: JSON as RFC 8259 has it,
// every fault refused with the field it is in.
class ProfileReader {
 public:
  explicit ProfileReader(std::string_view json) : text_(json) {}

  std::variant<MachineProfile, ProfileRefusal> read() {
    if (read_object() && check_whole()) return profile_;
    return refusal_;
  }

 private:
  // Every step gives false once the profile is refused, after saying why.
  bool refuse(const std::string& field, const std::string& why) {
    refusal_ = {field, why};
    return false;
  }

  bool read_object() {
    if (text_.size() > longest_profile) {
      return refuse("", "longer than " + std::to_string(longest_profile) +
                            " bytes: not a machine profile");
    }
    // A byte-order mark, as editors on Windows save a file, is no part of it.
    if (text_.substr(at_).starts_with("\xEF\xBB\xBF")) at_ += 3;
    skip_blanks();
    if (!expect('{', "", "a machine profile is one JSON object, {...}")) return false;
    skip_blanks();
    if (peek() != '}') {
      for (;;) {
        skip_blanks();
        if (peek() != '"') return refuse(last_field_, "expected a field name in quotes");
        std::string field;
        if (!string_value("", field)) return false;
        skip_blanks();
        if (!expect(':', field, "expected ':' after the field's name")) return false;
        skip_blanks();
        if (!read_field(field)) return false;
        last_field_ = field;
        skip_blanks();
        if (peek() != ',') break;
        ++at_;
      }
    }
    if (!expect('}', last_field_, "expected ',' or '}' after the value")) return false;
    skip_blanks();
    if (at_ != text_.size()) return refuse("", "more after the profile's closing '}'");
    return true;
  }

  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool at_end() const { return at_ >= text_.size(); }

  void skip_blanks() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      ++at_;
    }
  }

  bool expect(char c, const std::string& field, const std::string& why) {
    if (at_end() || peek() != c) return refuse(field, at_end() ? why + " (the file ends)" : why);
    ++at_;
    return true;
  }

  bool read_field(const std::string& field) {
    bool known = false;
    for (const ProfileField& named : profile_fields) known = known || named.name == field;
    if (!known) {
      return refuse(field, "not a field of a machine profile (they are " + known_fields() + ")");
    }
    for (const std::string& seen : seen_) {
      if (seen == field) return refuse(field, "given twice");
    }
    seen_.push_back(field);
    for (const FieldReader& reader : readers) {
      if (reader.name == field) return (this->*reader.read)(field);
    }
    return refuse(field, "named but not read by this build");
  }

  bool read_name(const std::string& field) {
    return line_of_text(field, longest_machine_name, profile_.name);
  }
  bool read_closing_notice(const std::string& field) {
    return line_of_text(field, longest_machine_notice, profile_.closing_notice);
  }
  bool read_max_rpm(const std::string& field) { return speed(field, profile_.max_rpm); }
  bool read_min_rpm(const std::string& field) { return speed(field, profile_.min_rpm.emplace()); }
  bool read_units_field(const std::string& field) {
    std::string typed;
    if (peek() != '"') return refuse(field, "not text in quotes: \"in\" or \"mm\"");
    if (!string_value(field, typed)) return false;
    const auto units = read_units(typed);
    if (!units) return refuse(field, "'" + typed + "' is not in or mm");
    profile_.millimetres = *units == Units::millimetres;
    return true;
  }
  bool read_metric_feed(const std::string& field) { return number(field, metric_feed_); }
  bool read_max_feed_ipm(const std::string& field) {
    std::string typed;
    if (!number(field, typed)) return false;
    const auto feed = read_feed(typed);
    if (!feed) return refuse(field, typed + " is not " + feed_rule());
    profile_.max_feed_ipm = *feed;
    return true;
  }
  bool read_speeds(const std::string& field) {
    if (peek() != '[') return refuse(field, "not a list of speeds, [80, 135, ...]");
    ++at_;
    skip_blanks();
    if (peek() == ']') {
      return refuse(field, "empty; leave the field out for a spindle without steps");
    }
    for (;;) {
      skip_blanks();
      if (!speed(field, profile_.speeds.emplace_back())) return false;
      skip_blanks();
      if (peek() != ',') break;
      ++at_;
    }
    return expect(']', field, "expected ',' or ']' after a speed");
  }

  // Each field of a profile and the reader of its value: a field named in
  // profile_fields without a reader here does not compile.
  struct FieldReader {
    std::string_view name;
    bool (ProfileReader::*read)(const std::string&);
  };
  static constexpr std::array<FieldReader, profile_fields.size()> readers{{
      {"name", &ProfileReader::read_name},
      {"max_rpm", &ProfileReader::read_max_rpm},
      {"min_rpm", &ProfileReader::read_min_rpm},
      {"speeds", &ProfileReader::read_speeds},
      {"max_feed_ipm", &ProfileReader::read_max_feed_ipm},
      {"max_feed_mm_per_min", &ProfileReader::read_metric_feed},
      {"closing_notice", &ProfileReader::read_closing_notice},
      {"units", &ProfileReader::read_units_field},
  }};

 public:
  static constexpr bool every_field_read() {
    for (std::size_t i = 0; i < profile_fields.size(); ++i) {
      if (readers[i].name != profile_fields[i].name || readers[i].read == nullptr) return false;
    }
    return true;
  }

 private:
  bool speed(const std::string& field, Ceiling& into) {
    std::string typed;
    if (!number(field, typed)) return false;
    const auto read = read_ceiling(typed);
    if (!read) return refuse(field, typed + " is not " + speed_rule());
    into = *read;
    return true;
  }

  // A JSON number's text: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number(const std::string& field, std::string& typed) {
    const std::size_t start = at_;
    const char first = peek();
    if (first != '-' && (first < '0' || first > '9')) {
      return refuse(field,
                    first == '"' ? "not a number (a number has no quotes)" : "not a number");
    }
    const auto digits = [this] {
      const std::size_t from = at_;
      while (peek() >= '0' && peek() <= '9') ++at_;
      return at_ - from;
    };
    if (peek() == '-') ++at_;
    const std::size_t whole_start = at_;
    const std::size_t whole = digits();
    bool valid = whole > 0 && !(whole > 1 && text_[whole_start] == '0');
    if (peek() == '.') {
      ++at_;
      valid = digits() > 0 && valid;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      valid = digits() > 0 && valid;
    }
    typed = text_.substr(start, at_ - start);
    if (!valid) return refuse(field, typed + " is not a JSON number");
    return true;
  }

  // A JSON string of printable ASCII on one line, not empty, without
  // blanks at either end: a name or a notice shown beside the figures.
  bool line_of_text(const std::string& field, std::size_t longest, std::string& text) {
    if (peek() != '"') return refuse(field, "not text in quotes");
    if (!string_value(field, text)) return false;
    for (unsigned char c : text) {
      if (c < 0x20 || c > 0x7e) {
        return refuse(field, "only printable ASCII characters, on one line");
      }
    }
    if (text.empty() || text.front() == ' ' || text.back() == ' ') {
      return refuse(field, "empty, or blanks at its start or end");
    }
    if (text.size() > longest) {
      return refuse(field, "longer than " + std::to_string(longest) + " characters");
    }
    return true;
  }

  // The bytes of a JSON string, escapes decoded (code points past ASCII as
  // UTF-8); at_ is on its opening quote.
  bool string_value(const std::string& field, std::string& out) {
    ++at_;
    out.clear();
    for (;;) {
      if (at_end()) return refuse(field, "text without its closing quote");
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) {
        return refuse(field, "a control byte in text (write it as an escape)");
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_end()) return refuse(field, "text without its closing quote");
      const char escape = text_[at_++];
      switch (escape) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (at_ + 4 > text_.size()) return refuse(field, "\\u needs four hex digits");
          unsigned code = 0;
          for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9') {
              code |= static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
              code |= static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
              code |= static_cast<unsigned>(h - 'A' + 10);
            } else {
              return refuse(field, "\\u needs four hex digits");
            }
          }
          // Anything past ASCII is refused by the caller; one byte that is
          // not ASCII is enough to say so.
          out += code < 0x80 ? static_cast<char>(code) : '\x80';
          break;
        }
        default: return refuse(field, std::string("an unknown escape \\") + escape);
      }
    }
  }

  // The rules between fields, once every field is read.
  bool check_whole() {
    const auto given = [this](std::string_view field) {
      for (const std::string& seen : seen_) {
        if (seen == field) return true;
      }
      return false;
    };
    for (const ProfileField& field : profile_fields) {
      if (!field.needed_for.empty() && !given(field.name)) {
        return refuse(std::string(field.name), "missing: " + std::string(field.needed_for));
      }
    }
    if (profile_.millimetres && given("max_feed_ipm")) {
      return refuse("max_feed_ipm", "a profile in mm gives its feed limit as max_feed_mm_per_min");
    }
    if (given("max_feed_mm_per_min")) {
      if (!profile_.millimetres) {
        return refuse("max_feed_mm_per_min", "needs \"units\": \"mm\" (in inches: max_feed_ipm)");
      }
      const auto ipm = inch_feed_limit(metric_feed_);
      const auto feed = ipm ? read_feed(*ipm) : std::nullopt;
      if (!feed) {
        return refuse("max_feed_mm_per_min",
                      metric_feed_ + " is not a feed above 0.254 and at most 254000 mm/min, "
                                     "digits with at most one point");
      }
      profile_.max_feed_ipm = *feed;
      profile_.max_feed_mm_per_min = metric_feed_;
    }
    const float top = profile_.max_rpm.rpm;
    if (profile_.min_rpm && profile_.min_rpm->rpm > top) {
      return refuse("min_rpm", profile_.min_rpm->text + " is above max_rpm " + profile_.max_rpm.text);
    }
    for (std::size_t i = 0; i < profile_.speeds.size(); ++i) {
      const Ceiling& speed = profile_.speeds[i];
      if (i > 0 && speed.rpm <= profile_.speeds[i - 1].rpm) {
        return refuse("speeds", speed.rpm == profile_.speeds[i - 1].rpm
                             ? speed.text + " is given twice"
                             : speed.text + " follows " + profile_.speeds[i - 1].text +
                                   "; list the speeds from slowest to fastest");
      }
      if (speed.rpm > top) {
        return refuse("speeds", speed.text + " is above max_rpm " + profile_.max_rpm.text);
      }
      if (profile_.min_rpm && speed.rpm < profile_.min_rpm->rpm) {
        return refuse("speeds", speed.text + " is below min_rpm " + profile_.min_rpm->text);
      }
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string last_field_;
  std::vector<std::string> seen_;
  std::string metric_feed_;  // max_feed_mm_per_min as typed
  MachineProfile profile_;
  ProfileRefusal refusal_;
};

}  // namespace

static_assert(ProfileReader::every_field_read(),
              "each field of profile_fields needs its reader, in the same order");

std::variant<MachineProfile, ProfileRefusal> read_machine_profile(std::string_view json) {
  return ProfileReader(json).read();
}

}  // namespace cutdata
