#include "python_values.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace py = pybind11;

namespace cutting_data_python {
namespace {

// The keys met so far, interned: a record's keys are a few dozen names
// that come back record after record, so each is looked up by its bytes
// (no string made to look) and a dict compares it by identity. Read under
// the interpreter lock alone; a key too long for a slot, or met once the
// table is half full, is made afresh each time.
class KeyTable {
 public:
  PyObject* key(const char* text, std::size_t length) {
    if (length > Slot::longest) return fresh(text, length);
    std::size_t at = hash(text, length) & (slot_count - 1);
    for (;; at = (at + 1) & (slot_count - 1)) {
      Slot& slot = slots_[at];
      if (!slot.key) break;
      if (slot.length == length && std::memcmp(slot.text, text, length) == 0) {
        Py_INCREF(slot.key);
        return slot.key;
      }
    }
    PyObject* key = fresh(text, length);
    if (used_ < slot_count / 2) {
      Slot& slot = slots_[at];
      std::memcpy(slot.text, text, length);
      slot.length = static_cast<unsigned char>(length);
      Py_INCREF(key);
      slot.key = key;  // kept for good
      ++used_;
    }
    return key;
  }

 private:
  struct Slot {
    static constexpr std::size_t longest = 31;
    char text[longest];
    unsigned char length;
    PyObject* key;
  };
  static constexpr std::size_t slot_count = 256;

  // From the first and the last eight bytes (fewer for a short key) and the
  // length: a few loads and multiplications, whatever the key.
  static std::size_t hash(const char* text, std::size_t length) {
    std::uint64_t first = 0, last = 0;
    if (length >= 8) {
      std::memcpy(&first, text, 8);
      std::memcpy(&last, text + length - 8, 8);
    } else {
      std::memcpy(&first, text, length);
    }
    const std::uint64_t h =
        (first * 0x9e3779b97f4a7c15u) ^ (last * 0xc2b2ae3d27d4eb4fu) ^ length;
    return static_cast<std::size_t>(h ^ (h >> 29) ^ (h >> 47));
  }

  static PyObject* fresh(const char* text, std::size_t length) {
    PyObject* key = made(PyUnicode_DecodeASCII(text, static_cast<Py_ssize_t>(length), "strict"));
    PyUnicode_InternInPlace(&key);
    return key;
  }

  std::array<Slot, slot_count> slots_{};
  std::size_t used_ = 0;
};



// The powers of ten a double holds exactly.
constexpr std::array<double, 23> exact_powers_of_ten = [] {
  std::array<double, 23> powers{};
  double power = 1.0;
  for (double& p : powers) {
    p = power;
    power *= 10.0;
  }
  return powers;
}();


// The numbers cutdata writes, a figure's few digits with or without a
// point, made without the general readers: digits that a double holds
// exactly, over a power of ten it holds exactly, give the correctly
// rounded quotient in one division, which is what float() gives.
// nullptr for any other spelling (an exponent, many digits).
PyObject* short_number(std::string_view spelled) {
  const bool negative = !spelled.empty() && spelled.front() == '-';
  const char* at = spelled.data() + (negative ? 1 : 0);
  const char* const end = spelled.data() + spelled.size();
  if (at == end || *at == '.') return nullptr;  // ".5" is not json's own form
  std::int64_t digits = 0;
  int digit_count = 0;
  int decimals = -1;  // none until the point
  for (; at < end; ++at) {
    const auto digit = static_cast<unsigned>(*at - '0');
    if (digit <= 9) {
      if (++digit_count > 15) return nullptr;
      digits = digits * 10 + digit;
      if (decimals >= 0) ++decimals;
    } else if (*at == '.' && decimals < 0) {
      decimals = 0;
    } else {
      return nullptr;
    }
  }
  if (decimals < 0) return made(PyLong_FromLongLong(negative ? -digits : digits));
  if (decimals == 0) return nullptr;  // nor is "5."
  const double quotient =
      static_cast<double>(digits) / exact_powers_of_ten[static_cast<std::size_t>(decimals)];
  return made(PyFloat_FromDouble(negative ? -quotient : quotient));
}

}  // namespace

PyObject* made(PyObject* object) {
  if (!object) throw py::error_already_set();
  return object;
}

PyObject* interned_key(std::string_view text) {
  static auto* table = new KeyTable();
  return table->key(text.data(), text.size());
}

PyObject* latin1_text(std::string_view bytes) {
  const auto size = static_cast<Py_ssize_t>(bytes.size());
  // ASCII (every word but a hostile one) as it is; one character as
  // Python's own string of it.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii || size < 2) return made(PyUnicode_DecodeLatin1(bytes.data(), size, nullptr));
  PyObject* text = made(PyUnicode_New(size, 0x7f));
  std::memcpy(PyUnicode_DATA(text), bytes.data(), bytes.size());
  return text;
}

PyObject* number_object(std::string_view spelled) {
  if (PyObject* exact = short_number(spelled)) return exact;
  const bool integral = spelled.find_first_of(".eE") == std::string_view::npos;
  const std::string terminated(spelled);
  if (integral) return made(PyLong_FromString(terminated.c_str(), nullptr, 10));
  // What float() does with the digits: correctly rounded.
  char* end = nullptr;
  const double value = PyOS_string_to_double(terminated.c_str(), &end, nullptr);
  if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
  if (end != terminated.c_str() + terminated.size()) return nullptr;
  return made(PyFloat_FromDouble(value));
}

void ValueStack::make_dict(std::size_t mark) {
  PyObject* members = made(_PyDict_NewPresized(static_cast<Py_ssize_t>((items_.size() - mark) / 2)));
  for (std::size_t i = mark; i + 1 < items_.size(); i += 2) {
    if (PyDict_SetItem(members, items_[i], items_[i + 1]) != 0) {
      Py_DECREF(members);
      throw py::error_already_set();
    }
  }
  drop(mark);
  push(members);
}

void ValueStack::make_list(std::size_t mark) {
  PyObject* list = made(PyList_New(static_cast<Py_ssize_t>(items_.size() - mark)));
  for (std::size_t i = mark; i < items_.size(); ++i) {
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i - mark), items_[i]);  // taken
  }
  items_.resize(mark);
  push(list);
}

py::object ValueStack::take_last() {
  PyObject* last = items_.back();
  items_.pop_back();
  return py::reinterpret_steal<py::object>(last);
}

void ValueStack::drop(std::size_t mark) {
  for (std::size_t i = mark; i < items_.size(); ++i) Py_DECREF(items_[i]);
  items_.resize(mark);
}

}  // namespace cutting_data_python
