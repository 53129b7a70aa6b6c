#include "record_to_python.hpp"

#include <cstdint>
#include <cstring>

#include "json_to_python.hpp"
#include "python_values.hpp"
#include "writing/machine_record.hpp"
#include "writing/record_fields.hpp"

namespace py = pybind11;

namespace cutting_data_python {
namespace {

// The interned str of a record's key, looked up by where its text is: the
// keys are the layout's own texts, met at the same places record after
// record (checked against the text, should a place hold another). A few
// slots from the place's hash are tried, so that the keys of one record
// never push each other out. Read under the interpreter lock alone; a
// borrowed reference, the table's.
PyObject* key_object(std::string_view key) {
  struct Slot {
    const char* data;
    std::size_t size;
    PyObject* key;
  };
  constexpr std::size_t slot_count = 256;
  constexpr std::size_t tried = 4;
  static Slot slots[slot_count];
  const std::uintptr_t place = reinterpret_cast<std::uintptr_t>(key.data()) + key.size();
  const std::size_t first = static_cast<std::size_t>((place * 0x9e3779b97f4a7c15u) >> 56);
  Slot* free_slot = nullptr;
  for (std::size_t i = 0; i < tried; ++i) {
    Slot& slot = slots[(first + i) % slot_count];
    if (slot.data == key.data() && slot.size == key.size() &&
        std::memcmp(PyUnicode_DATA(slot.key), key.data(), key.size()) == 0) {
      return slot.key;
    }
    if (!slot.key && !free_slot) free_slot = &slot;
  }
  Slot& slot = free_slot ? *free_slot : slots[first % slot_count];
  PyObject* found = interned_key(key);
  Py_XDECREF(slot.key);
  slot = {key.data(), key.size(), found};
  return found;
}

// record_fields as Python objects: each value what json.loads reads from
// the JSON the same field is written as (a string's bytes each one
// character, as their \u00XX escapes read; a number from its digits), put
// straight into its dict or list.
class PythonFields {
 public:
  // `size`: how many keys the record is likely to have.
  explicit PythonFields(std::size_t size)
      : record_(py::reinterpret_steal<py::object>(
            made(_PyDict_NewPresized(static_cast<Py_ssize_t>(size))))) {
    open_[0] = record_.ptr();
  }

  void integer(std::string_view key, long value) { add(key, made(PyLong_FromLong(value))); }
  void text(std::string_view key, std::string_view bytes) { add(key, latin1_text(bytes)); }
  void bytes(std::string_view key, std::string_view bytes) {
    add(key, made(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()))));
  }
  void lower_case_text(std::string_view key, std::string_view text) {
    PyObject* lower = made(PyUnicode_New(static_cast<Py_ssize_t>(text.size()), 0x7f));
    auto* to = static_cast<char*>(PyUnicode_DATA(lower));
    for (const char c : text) *to++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    add(key, lower);
  }
  void number(std::string_view key, std::string_view digits) {
    PyObject* value = number_object(digits);
    if (!value) throw py::value_error("a figure that is no number");
    add(key, value);
  }
  void flag(std::string_view key, bool value) { add(key, Py_NewRef(value ? Py_True : Py_False)); }
  void null(std::string_view key) { add(key, Py_NewRef(Py_None)); }
  void begin_object(std::string_view key) { open(key, made(PyDict_New())); }
  void end_object() { --depth_; }
  void begin_list(std::string_view key) { open(key, made(PyList_New(0))); }
  void end_list() { --depth_; }
  void machine(const cutdata::JobOutcome& outcome) { cutdata::machine_fields(*this, outcome); }
  // The machine's name: read from the JSON the record writes it as, so
  // that it is the same value whichever way the record comes.
  void json_value(std::string_view key, std::string_view json) {
    add(key, json_to_python(json).release().ptr());
  }
  void warning(const cutdata::Warning& warning) { cutdata::warning_fields(*this, warning); }
  void end_record() {}

  py::object record() { return std::move(record_); }

 private:
  // Takes `value` into the open dict under `key`, or onto the open list.
  void add(std::string_view key, PyObject* value) {
    PyObject* into = open_[depth_];
    const int failed = PyList_CheckExact(into) ? PyList_Append(into, value)
                                               : PyDict_SetItem(into, key_object(key), value);
    Py_DECREF(value);
    if (failed != 0) throw py::error_already_set();
  }
  // A dict or list of its own, filled until its end; its container holds it.
  void open(std::string_view key, PyObject* container) {
    add(key, container);
    open_[++depth_] = container;
  }

  py::object record_;
  PyObject* open_[4] = {};  // the record, then the dict or list open in it
  int depth_ = 0;
};

}  // namespace

py::object record_to_python(const cutdata::JobOutcome& outcome,
                            const std::vector<std::string_view>& words) {
  // Made at the last record's size: records come in few shapes.
  static std::size_t last_size = 24;
  PythonFields fields(last_size);
  cutdata::record_fields(fields, outcome, words);
  py::object record = fields.record();
  last_size = static_cast<std::size_t>(PyDict_GET_SIZE(record.ptr()));
  return record;
}

}  // namespace cutting_data_python
