#include "json_to_python.hpp"

#include "python_values.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace py = pybind11;

namespace cutting_data_python {
namespace {

[[noreturn]] void not_json(std::size_t at) {
  throw py::value_error("cutdata wrote what is not JSON, at byte " + std::to_string(at));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A byte a JSON string holds as it is, in the run of them the readers skip.
bool plain_byte(unsigned char c) { return c != '"' && c != '\\' && c >= 0x20 && c < 0x80; }

// Where the run of plain bytes from `at` ends (at `end` at the latest):
// sixteen bytes a step where SSE2 is (every x86-64), as a report's lines
// are long runs between their escapes.
std::size_t plain_end(std::string_view json, std::size_t at) {
  const std::size_t end = json.size();
#ifdef __SSE2__
  const char* data = json.data();
  for (; at + 16 <= end; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    // Signed: a byte of 0x80 or above is below the blank too.
    const __m128i stops = _mm_or_si128(
        _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    const auto flagged = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (flagged != 0) return at + static_cast<unsigned>(std::countr_zero(flagged));
  }
#endif
  while (at < end && plain_byte(static_cast<unsigned char>(json[at]))) ++at;
  return at;
}

class Reader {
 public:
  explicit Reader(std::string_view json) : json_(json) {}

  // The value at the current place, pushed as a new reference.
  void value(std::string_view bytes_member, bool outermost) {
    skip_blanks();
    if (at_ >= json_.size()) not_json(at_);
    switch (json_[at_]) {
      case '{': return object(bytes_member, outermost);
      case '[': return array();
      case '"': return pending_.push(text(false));
      case 't': return word("true", Py_True);
      case 'f': return word("false", Py_False);
      case 'n': return word("null", Py_None);
      default: return pending_.push(number());
    }
  }

  py::object end() {
    skip_blanks();
    if (at_ != json_.size() || pending_.size() != 1) not_json(at_);
    return pending_.take_last();
  }

 private:
  void skip_blanks() {
    // cutdata writes no blanks between its tokens.
    if (at_ < json_.size() && static_cast<unsigned char>(json_[at_]) > ' ') return;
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

  void word(std::string_view spelled, PyObject* value) {
    if (json_.substr(at_, spelled.size()) != spelled) not_json(at_);
    at_ += spelled.size();
    Py_INCREF(value);
    pending_.push(value);
  }

  // Keys and values pushed in turn, then the dict made at its size.
  void object(std::string_view bytes_member, bool outermost) {
    ++at_;
    const std::size_t mark = pending_.size();
    if (!next_is('}')) {
      do {
        skip_blanks();
        if (at_ >= json_.size() || json_[at_] != '"') not_json(at_);
        const std::size_t start = at_ + 1;
        const std::size_t end = plain_end(json_, start);
        bool as_bytes = false;
        if (end < json_.size() && json_[end] == '"') {  // a key without escapes
          const std::string_view spelled = json_.substr(start, end - start);
          pending_.push(interned_key(spelled));
          as_bytes = outermost && !bytes_member.empty() && spelled == bytes_member;
          at_ = end + 1;
        } else {
          pending_.push(text(false));
        }
        expect(':');
        skip_blanks();
        if (as_bytes && at_ < json_.size() && json_[at_] == '"') {
          pending_.push(text(true));
        } else {
          value({}, false);
        }
      } while (next_is(','));
      expect('}');
    }
    pending_.make_dict(mark);
  }

  void array() {
    ++at_;
    const std::size_t mark = pending_.size();
    if (!next_is(']')) {
      do {
        value({}, false);
      } while (next_is(','));
      expect(']');
    }
    pending_.make_list(mark);
  }

  unsigned hex4() {
    if (at_ + 4 > json_.size()) not_json(at_);
    unsigned code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hex_digit(json_[at_++]);
      if (digit < 0) not_json(at_ - 1);
      code = code << 4 | static_cast<unsigned>(digit);
    }
    return code;
  }

  // The string from at_ (past its opening quote) when it is ASCII whose
  // escapes all stand for characters below 256 (a report's \r\n, a word's
  // \u00XX: all cutdata writes), at_ then past its closing quote: read
  // twice, once for its length and highest character, once into the
  // object made at that length. nullptr, at_ as it was, for any other.
  PyObject* latin1_text(bool as_bytes) {
    std::size_t length = 0;
    unsigned highest = 0;
    std::size_t scan = at_;
    for (;;) {
      const std::size_t run = scan;
      scan = plain_end(json_, scan);
      length += scan - run;
      if (scan + 1 >= json_.size()) return nullptr;
      if (json_[scan] == '"') break;
      if (json_[scan] != '\\') return nullptr;  // a control byte or past ASCII
      switch (json_[scan + 1]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
          scan += 2;
          break;
        case 'u': {
          if (scan + 6 > json_.size() || json_[scan + 2] != '0' || json_[scan + 3] != '0') {
            return nullptr;
          }
          const int high = hex_digit(json_[scan + 4]);
          const int low = hex_digit(json_[scan + 5]);
          if (high < 0 || low < 0) return nullptr;
          highest = std::max(highest, static_cast<unsigned>(high << 4 | low));
          scan += 6;
          break;
        }
        default: return nullptr;
      }
      ++length;
    }
    const std::size_t closing = scan;
    const auto size = static_cast<Py_ssize_t>(length);
    PyObject* object = made(as_bytes ? PyBytes_FromStringAndSize(nullptr, size)
                                     : PyUnicode_New(size, highest < 0x80 ? 0x7f : 0xff));
    auto* to = reinterpret_cast<char*>(as_bytes ? PyBytes_AS_STRING(object)
                                                : PyUnicode_DATA(object));
    // Every byte was checked above: a plain run ends at an escape or the end.
    for (scan = at_;;) {
      const std::size_t run = scan;
      scan = plain_end(json_, scan);
      std::memcpy(to, json_.data() + run, scan - run);
      to += scan - run;
      if (scan == closing) break;
      const char escape = json_[scan + 1];
      scan += 2;
      switch (escape) {
        case 'b': *to++ = '\b'; break;
        case 'f': *to++ = '\f'; break;
        case 'n': *to++ = '\n'; break;
        case 'r': *to++ = '\r'; break;
        case 't': *to++ = '\t'; break;
        case 'u':
          *to++ = static_cast<char>(hex_digit(json_[scan + 2]) << 4 | hex_digit(json_[scan + 3]));
          scan += 4;
          break;
        default: *to++ = escape; break;  // " \ /
      }
    }
    at_ = closing + 1;
    return object;
  }

  // A string, as str; or as bytes, each character one byte.
  PyObject* text(bool as_bytes) {
    ++at_;
    // Most strings are printable ASCII without an escape: as they are.
    const std::size_t end = plain_end(json_, at_);
    if (end < json_.size() && json_[end] == '"') {
      const char* start = json_.data() + at_;
      const auto length = static_cast<Py_ssize_t>(end - at_);
      at_ = end + 1;
      if (as_bytes) return made(PyBytes_FromStringAndSize(start, length));
      // One character: Python's own string of it, as its decoders give.
      if (length == 1) return made(PyUnicode_DecodeASCII(start, length, "strict"));
      PyObject* object = made(PyUnicode_New(length, 0x7f));
      std::memcpy(PyUnicode_DATA(object), start, static_cast<std::size_t>(length));
      return object;
    }
    if (PyObject* object = latin1_text(as_bytes)) return object;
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
        const py::object piece = py::reinterpret_steal<py::object>(made(PyUnicode_DecodeUTF8(
            json_.data() + start, static_cast<Py_ssize_t>(end - start), "strict")));
        for (Py_ssize_t i = 0; i < PyUnicode_GET_LENGTH(piece.ptr()); ++i) {
          characters += static_cast<char32_t>(PyUnicode_READ_CHAR(piece.ptr(), i));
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
      return made(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
    }
    if (ascii) {
      std::string narrow(characters.begin(), characters.end());
      return made(
          PyUnicode_DecodeASCII(narrow.data(), static_cast<Py_ssize_t>(narrow.size()), "strict"));
    }
    return made(PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, characters.data(),
                                          static_cast<Py_ssize_t>(characters.size())));
  }

  // As json.loads: int when there is no fraction and no exponent, else
  // float, both from the digits as written.
  PyObject* number() {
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
    PyObject* value = number_object(json_.substr(start, at_ - start));
    if (!value) not_json(start);
    return value;
  }

  std::string_view json_;
  std::size_t at_ = 0;
  ValueStack pending_;
};

}  // namespace

py::object json_to_python(std::string_view json, std::string_view bytes_member) {
  Reader reader(json);
  reader.value(bytes_member, true);
  return reader.end();
}

}  // namespace cutting_data_python
