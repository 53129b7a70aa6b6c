#include "record_to_python.hpp"

#include "python_values.hpp"
#include "writing/record_fields.hpp"

namespace py = pybind11;

namespace cutting_data_python {
namespace {

// record_fields as Python objects: each value what json.loads reads from
// the JSON the same field is written as (a string's bytes each one
// character, as their \u00XX escapes read; a number from its digits).
class PythonFields {
 public:
  void integer(std::string_view key, long value) { put(key, made(PyLong_FromLong(value))); }
  void text(std::string_view key, std::string_view bytes) {
    put(key, made(PyUnicode_DecodeLatin1(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                                         nullptr)));
  }
  void bytes(std::string_view key, std::string_view bytes) {
    put(key, made(PyBytes_FromStringAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()))));
  }
  void lower_case_text(std::string_view key, std::string_view text) {
    PyObject* lower = made(PyUnicode_New(static_cast<Py_ssize_t>(text.size()), 0x7f));
    auto* to = static_cast<char*>(PyUnicode_DATA(lower));
    for (const char c : text) *to++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    put(key, lower);
  }
  void number(std::string_view key, std::string_view digits) {
    PyObject* value = number_object(digits);
    if (!value) throw py::value_error("a figure that is no number");
    put(key, value);
  }
  void flag(std::string_view key, bool value) { put(key, Py_NewRef(value ? Py_True : Py_False)); }
  void null(std::string_view key) { put(key, Py_NewRef(Py_None)); }
  void begin_object(std::string_view key) { open(key); }
  void end_object() { values_.make_dict(marks_[--depth_]); }
  void begin_list(std::string_view key) { open(key); }
  void end_list() { values_.make_list(marks_[--depth_]); }
  void machine(const cutdata::JobOutcome&) { with_machine_ = true; }
  void warning(const cutdata::Warning& warning) { cutdata::warning_fields(*this, warning); }
  void end_record() { values_.make_dict(0); }

  bool with_machine() const { return with_machine_; }
  py::object record() { return values_.take_last(); }

 private:
  // The key goes first, the value after it; an item of a list has none.
  void put(std::string_view key, PyObject* value) {
    if (!key.empty()) {
      try {
        values_.push(interned_key(key));
      } catch (...) {
        Py_DECREF(value);
        throw;
      }
    }
    values_.push(value);
  }
  void open(std::string_view key) {
    if (!key.empty()) values_.push(interned_key(key));
    marks_[depth_++] = values_.size();
  }

  ValueStack values_;
  std::size_t marks_[8] = {};  // where each open dict or list starts
  int depth_ = 0;
  bool with_machine_ = false;
};

}  // namespace

std::optional<py::object> record_to_python(const cutdata::JobOutcome& outcome,
                                           const std::vector<std::string_view>& words) {
  PythonFields fields;
  cutdata::record_fields(fields, outcome, words);
  if (fields.with_machine()) return std::nullopt;
  return fields.record();
}

}  // namespace cutting_data_python
