#pragma once

// Strict readers of what cutdata writes, for the tests and the fuzzer: a
// JSON text as RFC 8259 defines it and CSV records as RFC 4180 does. They
// refuse what a lenient reader would guess at, so that a record that is
// not exactly valid fails the test that reads it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace record_parsers {

struct JsonMember;

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  // A number as written; a string decoded, each code point up to U+00FF
  // as that byte (the Latin-1 reading cutdata's escapes are made for),
  // any higher one in UTF-8.
  std::string text;
  std::vector<JsonValue> items;
  std::vector<JsonMember> members;  // in order

  // The member of an object, or nullptr.
  const JsonValue* member(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

// One JSON text and nothing after it but blanks; nullopt, with the reason
// in `error`, when it is not valid.
std::optional<JsonValue> parse_json(std::string_view text, std::string* error = nullptr);

// Records of fields, each record ended by CR LF; nullopt, with the reason
// in `error`, when a quote, CR or LF stands where RFC 4180 allows none or
// the last record has no line end.
std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text,
                                                              std::string* error = nullptr);

// Whether every byte is printable ASCII (0x20 to 0x7e): what cutdata's
// JSON lines are made of once escaped.
bool printable_ascii(std::string_view text);

}  // namespace record_parsers
