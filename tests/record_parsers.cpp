/*
 * Parses JSON and CSV text held in memory, and tests text for printable ASCII. A JSON text goes
 * through a recursive reader whose methods share one position and one failure reason; a false
 * result passes straight up to the top, which turns both into a message with a byte offset. The
 * CSV parser keeps its own position and reports in the same form. Both parsers return nothing on
 * failure, not a partial result, and write the error only if the caller passed a pointer.
 */
#include "record_parsers.hpp"

#include <cstdint>

namespace record_parsers {
namespace {

// Serves for a single document, as the position and the reason are not reset. It holds a view, so
// the text must outlive the reader.
class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> document(std::string* error) {
    JsonValue value;
    skip_blanks();
    // The local variable hides the method of the same name, hence this->.
    bool read = this->value(value, 0);
    if (read) {
      skip_blanks();
      if (at_ != text_.size()) read = fail("text after the value");
    }
    if (!read) {
      if (error) *error = why_ + " at byte " + std::to_string(at_);
      return std::nullopt;
    }
    return value;
  }

 private:
  // Keeps the first reason and returns false so that callers can fail in one statement. They must
  // return at once without moving at_, because document() reports the position it finds there.
  bool fail(const char* why) {
    if (why_.empty()) why_ = why;
    return false;
  }
  bool more() const { return at_ < text_.size(); }
  // Gives NUL at the end of the text, which matches none of the expected characters, so most
  // callers need no bounds check. string() has to ask more() first to tell the end from a real NUL
  // byte.
  char peek() const { return more() ? text_[at_] : '\0'; }
  void skip_blanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }
  bool literal(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return fail("not a JSON value");
    at_ += word.size();
    return true;
  }

  bool value(JsonValue& out, int depth) {
    // Bounds the recursion, so deeply nested input ends in an error and not in an exhausted stack.
    // The outermost value has depth 0.
    if (depth > 64) return fail("nested too deeply");
    switch (peek()) {
      case '{': return object(out, depth);
      case '[': return array(out, depth);
      case '"': out.kind = JsonValue::Kind::string; return string(out.text);
      case 't': out.kind = JsonValue::Kind::boolean; out.boolean = true; return literal("true");
      case 'f': out.kind = JsonValue::Kind::boolean; return literal("false");
      case 'n': out.kind = JsonValue::Kind::null; return literal("null");
      default: out.kind = JsonValue::Kind::number; return number(out.text);
    }
  }

  bool object(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::object;
    ++at_;
    skip_blanks();
    if (peek() == '}') return ++at_, true;
    for (;;) {
      skip_blanks();
      // This also rejects a comma before the closing brace, since after a comma the loop comes
      // back here and wants another key.
      if (peek() != '"') return fail("an object key must be a string");
      JsonMember member;
      if (!string(member.name)) return false;
      skip_blanks();
      if (peek() != ':') return fail("':' expected after a key");
      ++at_;
      skip_blanks();
      if (!value(member.value, depth + 1)) return false;
      out.members.push_back(std::move(member));
      skip_blanks();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() == '}') return ++at_, true;
      return fail("',' or '}' expected in an object");
    }
  }

  bool array(JsonValue& out, int depth) {
    out.kind = JsonValue::Kind::array;
    ++at_;
    skip_blanks();
    if (peek() == ']') return ++at_, true;
    for (;;) {
      skip_blanks();
      JsonValue item;
      if (!value(item, depth + 1)) return false;
      out.items.push_back(std::move(item));
      skip_blanks();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() == ']') return ++at_, true;
      return fail("',' or ']' expected in an array");
    }
  }

  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number(std::string& out) {
    const std::size_t start = at_;
    if (peek() == '-') ++at_;
    // A leading zero ends the integer part. In 01 the number is 0, and the 1 is then refused by
    // whoever called for the value.
    if (peek() == '0') {
      ++at_;
    } else if (digit(peek())) {
      while (digit(peek())) ++at_;
    } else {
      return fail("not a JSON value");
    }
    if (peek() == '.') {
      ++at_;
      if (!digit(peek())) return fail("a digit must follow the point");
      while (digit(peek())) ++at_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (!digit(peek())) return fail("a digit must follow the exponent");
      while (digit(peek())) ++at_;
    }
    // The number stays as spelled in the source, so 1.50 remains 1.50 and no range or precision is
    // lost here.
    out.assign(text_.substr(start, at_ - start));
    return true;
  }

  static void append_code_point(std::string& out, std::uint32_t code) {
    if (code <= 0xff) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xc0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xe0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (code & 0x3f));
    }
  }

  bool hex4(std::uint32_t& code) {
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      int nibble;
      if (digit(c)) {
        nibble = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        nibble = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        nibble = c - 'A' + 10;
      } else {
        return fail("\\u needs four hex digits");
      }
      code = code * 16 + static_cast<std::uint32_t>(nibble);
      ++at_;
    }
    return true;
  }

  // One UTF-8 sequence, shortest form, no surrogates.
  bool utf8(std::string& out) {
    const auto lead = static_cast<unsigned char>(peek());
    int length;
    std::uint32_t code;
    // Leads 0xc0 and 0xc1 could start only overlong forms, and those above 0xf4 only codes past
    // 0x10ffff, so they are refused at once.
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2, code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3, code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4, code = lead & 0x07;
    } else {
      return fail("a byte that is not UTF-8");
    }
    for (int i = 1; i < length; ++i) {
      if (at_ + i >= text_.size()) return fail("a UTF-8 sequence cut short");
      const auto next = static_cast<unsigned char>(text_[at_ + i]);
      if ((next & 0xc0) != 0x80) return fail("a byte that is not UTF-8");
      code = (code << 6) | (next & 0x3f);
    }
    // The lead byte alone cannot rule out all bad forms: e0 80 80 decodes to 0, below the
    // three-byte minimum, and ed a0 80 to the surrogate 0xd800.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10ffff)) ||
        (code >= 0xd800 && code <= 0xdfff)) {
      return fail("a byte that is not UTF-8");
    }
    // Moved only after the whole sequence has passed, so an error points at its lead byte.
    at_ += static_cast<std::size_t>(length);
    append_code_point(out, code);
    return true;
  }

  bool string(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      if (!more()) return fail("a string without its closing quote");
      const auto c = static_cast<unsigned char>(peek());
      if (c == '"') return ++at_, true;
      if (c < 0x20) return fail("a control byte inside a string");
      if (c >= 0x80) {
        if (!utf8(out)) return false;
        continue;
      }
      ++at_;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      const char kind = peek();
      ++at_;
      switch (kind) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code;
          if (!hex4(code)) return false;
          if (code >= 0xd800 && code <= 0xdbff) {
            std::uint32_t low;
            if (text_.substr(at_, 2) != "\\u") return fail("a lone surrogate");
            at_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xdc00 || low > 0xdfff) return fail("a lone surrogate");
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
          } else if (code >= 0xdc00 && code <= 0xdfff) {
            return fail("a lone surrogate");
          }
          append_code_point(out, code);
          break;
        }
        default: return fail("an unknown escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string why_;
};

}  // namespace

// With duplicate names the first one wins, though the reader keeps them all. The pointer leads
// into this value and is good only while its members stay unchanged.
const JsonValue* JsonValue::member(std::string_view name) const {
  for (const JsonMember& found : members) {
    if (found.name == name) return &found.value;
  }
  return nullptr;
}

std::optional<JsonValue> parse_json(std::string_view text, std::string* error) {
  return JsonReader(text).document(error);
}

// Every record, the last included, must end in CR LF. Empty text gives no records, while a lone CR
// LF gives one record with one empty field.
std::optional<std::vector<std::vector<std::string>>> parse_csv(std::string_view text,
                                                              std::string* error) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  const auto fail = [&](const char* why, std::size_t at) {
    if (error) *error = std::string(why) + " at byte " + std::to_string(at);
    return std::nullopt;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    field.clear();
    if (text[at] == '"') {
      for (++at;; ++at) {
        if (at >= text.size()) return fail("a quoted field without its closing quote", at);
        if (text[at] != '"') {
          // A doubled quote stands for one quote. Commas and line ends inside quotes are taken as
          // data.
          field += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          field += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      for (; at < text.size() && text[at] != ',' && text[at] != '\r'; ++at) {
        if (text[at] == '"' || text[at] == '\n') return fail("a quote or LF in an unquoted field", at);
        field += text[at];
      }
    }
    record.push_back(field);
    if (at < text.size() && text[at] == ',') {
      ++at;
      // Without this check a text ending in a comma would leave the loop and silently drop the
      // unfinished record.
      if (at == text.size()) return fail("a record without its CR LF", at);
      continue;
    }
    // Also catches a lone CR, the end of the text, and anything that follows a closing quote other
    // than a comma.
    if (text.substr(at, 2) != "\r\n") return fail("CR LF expected after a field", at);
    at += 2;
    records.push_back(std::move(record));
    // A moved-from vector has no promised content, so it is cleared before the next record.
    record.clear();
  }
  return records;
}

bool printable_ascii(std::string_view text) {
  for (char c : text) {
    // Works whether char is signed or not: bytes from 0x80 up are either negative, and so below
    // 0x20, or above 0x7e.
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace record_parsers
