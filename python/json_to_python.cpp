#include "json_to_python.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>

namespace py = pybind11;

namespace cutting_data_python {
namespace {

[[noreturn]] void not_json(std::size_t at) {
  throw py::value_error("cutdata wrote what is not JSON, at byte " + std::to_string(at));
}

// The keys met so far, as Python strings (read under the interpreter lock
// alone; cutdata's keys are a few dozen names, the cap keeps it so).
py::object cached_key(std::string_view text) {
  static auto* keys = new std::unordered_map<std::string, py::object>();
  if (const auto found = keys->find(std::string(text)); found != keys->end()) return found->second;
  py::object key = py::reinterpret_steal<py::object>(
      PyUnicode_DecodeASCII(text.data(), static_cast<Py_ssize_t>(text.size()), "strict"));
  if (!key) throw py::error_already_set();
  if (keys->size() < 512) keys->emplace(std::string(text), key);
  return key;
}

class Reader {
 public:
  explicit Reader(std::string_view json) : json_(json) {}

  py::object value(std::string_view bytes_member, bool outermost) {
    skip_blanks();
    if (at_ >= json_.size()) not_json(at_);
    switch (json_[at_]) {
      case '{': return object(bytes_member, outermost);
      case '[': return array();
      case '"': return text(false);
      case 't': return word("true", py::bool_(true));
      case 'f': return word("false", py::bool_(false));
      case 'n': return word("null", py::none());
      default: return number();
    }
  }

  void end() {
    skip_blanks();
    if (at_ != json_.size()) not_json(at_);
  }

 private:
  void skip_blanks() {
    while (at_ < json_.size() && (json_[at_] == ' ' || json_[at_] == '\t' || json_[at_] == '\n' ||
                                  json_[at_] == '\r')) {
      ++at_;
    }
  }

  void expect(char c) {
    skip_blanks();
    if (at_ >= json_.size() || json_[at_] != c) not_json(at_);
    ++at_;
  }

  bool next_is(char c) {
    skip_blanks();
    if (at_ < json_.size() && json_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  py::object word(std::string_view spelled, py::object value) {
    if (json_.substr(at_, spelled.size()) != spelled) not_json(at_);
    at_ += spelled.size();
    return value;
  }

  py::object object(std::string_view bytes_member, bool outermost) {
    ++at_;
    py::dict members;
    if (next_is('}')) return members;
    do {
      skip_blanks();
      if (at_ >= json_.size() || json_[at_] != '"') not_json(at_);
      const std::size_t start = at_ + 1;
      std::size_t end = start;
      while (end < json_.size() && json_[end] != '"' && json_[end] != '\\') ++end;
      py::object key;
      bool as_bytes = false;
      if (end < json_.size() && json_[end] == '"') {  // a key without escapes
        const std::string_view spelled = json_.substr(start, end - start);
        key = cached_key(spelled);
        as_bytes = outermost && !bytes_member.empty() && spelled == bytes_member;
        at_ = end + 1;
      } else {
        key = text(false);
      }
      expect(':');
      skip_blanks();
      if (as_bytes && at_ < json_.size() && json_[at_] == '"') {
        members[key] = text(true);
      } else {
        members[key] = value({}, false);
      }
    } while (next_is(','));
    expect('}');
    return members;
  }

  py::object array() {
    ++at_;
    py::list items;
    if (next_is(']')) return items;
    do {
      items.append(value({}, false));
    } while (next_is(','));
    expect(']');
    return items;
  }

  unsigned hex4() {
    if (at_ + 4 > json_.size()) not_json(at_);
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = json_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        code |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        code |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        not_json(at_ - 1);
      }
    }
    return code;
  }

  // A string, as str; or as bytes, each character one byte.
  // The string from at_ (past its opening quote) when it is ASCII whose
  // escapes all stand for characters below 256, at_ then past its closing
  // quote; nullopt, at_ as it was, for any other.
  std::optional<py::object> latin1_text(bool as_bytes) {
    std::string bytes;
    std::size_t scan = at_;
    for (;;) {
      const std::size_t run = scan;
      while (scan < json_.size()) {
        const auto c = static_cast<unsigned char>(json_[scan]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++scan;
      }
      bytes.append(json_.data() + run, scan - run);
      if (scan + 1 >= json_.size()) return std::nullopt;
      if (json_[scan] == '"') break;
      if (json_[scan] != '\\') return std::nullopt;  // a control byte or past ASCII
      const char escape = json_[scan + 1];
      scan += 2;
      switch (escape) {
        case '"': bytes += '"'; break;
        case '\\': bytes += '\\'; break;
        case '/': bytes += '/'; break;
        case 'b': bytes += '\b'; break;
        case 'f': bytes += '\f'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case 't': bytes += '\t'; break;
        case 'u': {
          if (scan + 4 > json_.size() || json_.compare(scan, 2, "00") != 0) return std::nullopt;
          unsigned code = 0;
          for (std::size_t i = scan + 2; i < scan + 4; ++i) {
            const char c = json_[i];
            code <<= 4;
            if (c >= '0' && c <= '9') {
              code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
              code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
              code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
              return std::nullopt;
            }
          }
          bytes += static_cast<char>(code);
          scan += 4;
          break;
        }
        default: return std::nullopt;
      }
    }
    at_ = scan + 1;
    const auto length = static_cast<Py_ssize_t>(bytes.size());
    PyObject* made = as_bytes ? PyBytes_FromStringAndSize(bytes.data(), length)
                              : PyUnicode_DecodeLatin1(bytes.data(), length, "strict");
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
  }

  py::object text(bool as_bytes) {
    ++at_;
    // Most strings are printable ASCII without an escape: as they are.
    std::size_t end = at_;
    while (end < json_.size()) {
      const auto c = static_cast<unsigned char>(json_[end]);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
      ++end;
    }
    if (end < json_.size() && json_[end] == '"') {
      const char* start = json_.data() + at_;
      const auto length = static_cast<Py_ssize_t>(end - at_);
      at_ = end + 1;
      PyObject* made = as_bytes ? PyBytes_FromStringAndSize(start, length)
                                : PyUnicode_DecodeASCII(start, length, "strict");
      if (!made) throw py::error_already_set();
      return py::reinterpret_steal<py::object>(made);
    }
    // Next most: ASCII with escapes of characters below 256 (a report's
    // \r\n, a word's \u00XX), gathered a run at a time as Latin-1.
    if (std::optional<py::object> made = latin1_text(as_bytes)) return *made;
    std::u32string characters;
    bool ascii = true;
    for (;;) {
      if (at_ >= json_.size()) not_json(at_);
      const auto c = static_cast<unsigned char>(json_[at_++]);
      if (c == '"') break;
      if (c < 0x20) not_json(at_ - 1);
      if (c >= 0x80) {
        // cutdata writes ASCII alone; other UTF-8 is Python's to read.
        ascii = false;
        const std::size_t start = at_ - 1;
        std::size_t end = start;
        while (end < json_.size() && static_cast<unsigned char>(json_[end]) >= 0x80) ++end;
        PyObject* decoded = PyUnicode_DecodeUTF8(json_.data() + start,
                                                 static_cast<Py_ssize_t>(end - start), "strict");
        if (!decoded) throw py::error_already_set();
        const py::object piece = py::reinterpret_steal<py::object>(decoded);
        for (Py_ssize_t i = 0; i < PyUnicode_GET_LENGTH(decoded); ++i) {
          characters += static_cast<char32_t>(PyUnicode_READ_CHAR(decoded, i));
        }
        at_ = end;
        continue;
      }
      if (c != '\\') {
        characters += static_cast<char32_t>(c);
        continue;
      }
      if (at_ >= json_.size()) not_json(at_);
      switch (json_[at_++]) {
        case '"': characters += U'"'; break;
        case '\\': characters += U'\\'; break;
        case '/': characters += U'/'; break;
        case 'b': characters += U'\b'; break;
        case 'f': characters += U'\f'; break;
        case 'n': characters += U'\n'; break;
        case 'r': characters += U'\r'; break;
        case 't': characters += U'\t'; break;
        case 'u': {
          unsigned code = hex4();
          // A pair of surrogates is one character; a lone one stays, as
          // json.loads keeps it.
          if (code >= 0xd800 && code < 0xdc00 && json_.substr(at_, 2) == "\\u") {
            const std::size_t back = at_;
            at_ += 2;
            const unsigned low = hex4();
            if (low >= 0xdc00 && low < 0xe000) {
              code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            } else {
              at_ = back;
            }
          }
          if (code >= 0x80) ascii = false;
          characters += static_cast<char32_t>(code);
          break;
        }
        default: not_json(at_ - 1);
      }
    }
    if (as_bytes) {
      std::string bytes;
      bytes.reserve(characters.size());
      for (const char32_t character : characters) {
        if (character > 0xff) throw py::value_error("a report character beyond one byte");
        bytes += static_cast<char>(character);
      }
      return py::bytes(bytes);
    }
    PyObject* made;
    if (ascii) {
      std::string narrow(characters.begin(), characters.end());
      made = PyUnicode_DecodeASCII(narrow.data(), static_cast<Py_ssize_t>(narrow.size()), "strict");
    } else {
      made = PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, characters.data(),
                                       static_cast<Py_ssize_t>(characters.size()));
    }
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
  }

  // As json.loads: int when there is no fraction and no exponent, else
  // float, both from the digits as written.
  py::object number() {
    const std::size_t start = at_;
    bool integral = true;
    if (at_ < json_.size() && json_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (at_ < json_.size()) {
      const char c = json_[at_];
      if (c >= '0' && c <= '9') {
        ++at_;
      } else if (c == '.' || c == 'e' || c == 'E' || ((c == '+' || c == '-') && !integral)) {
        integral = false;
        ++at_;
      } else {
        break;
      }
    }
    if (at_ == digits) not_json(start);
    const std::string spelled(json_.substr(start, at_ - start));
    PyObject* made;
    if (integral) {
      made = PyLong_FromString(spelled.c_str(), nullptr, 10);
    } else {
      // What float() does with the digits: correctly rounded.
      char* end = nullptr;
      const double value = PyOS_string_to_double(spelled.c_str(), &end, nullptr);
      if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
      if (end != spelled.c_str() + spelled.size()) not_json(start);
      made = PyFloat_FromDouble(value);
    }
    if (!made) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(made);
  }

  std::string_view json_;
  std::size_t at_ = 0;
};

}  // namespace

py::object json_to_python(std::string_view json, std::string_view bytes_member) {
  Reader reader(json);
  py::object value = reader.value(bytes_member, true);
  reader.end();
  return value;
}

}  // namespace cutting_data_python
