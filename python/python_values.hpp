#pragma once

// The Python objects of a record, made as json.loads makes them from
// cutdata's JSON: keys interned once, figures from their digits, dicts and
// lists made at their size. Shared by the module's two ways to a record
// (from the record's fields, from JSON text). Needs the interpreter lock.
#include <pybind11/pybind11.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace cutting_data_python {

// A new reference, or the Python error that made it fail.
PyObject* made(PyObject* object);

// A new reference to the interned str of an ASCII key.
PyObject* interned_key(std::string_view text);

// A str of one character a byte, as json.loads reads bytes written as
// \u00XX (every byte outside printable ASCII is).
PyObject* latin1_text(std::string_view bytes);

// The int or float json.loads reads from a JSON number's spelling (an int
// when it has no fraction and no exponent); nullptr for a spelling no
// number has.
PyObject* number_object(std::string_view spelled);

// The values made so far and not yet in their container, as new
// references: a dict or a list is made once its size is known, at its
// end, and takes its items from the top of this stack.
class ValueStack {
 public:
  ValueStack() { items_.reserve(64); }
  ValueStack(const ValueStack&) = delete;
  ValueStack& operator=(const ValueStack&) = delete;
  ~ValueStack() { drop(0); }

  // Takes the reference.
  void push(PyObject* item) { items_.push_back(item); }
  std::size_t size() const { return items_.size(); }
  // The items from `mark` on, keys and values in turn, become one dict
  // (a key given twice keeps its first place and its last value, as
  // json.loads has it); or all of them become one list.
  void make_dict(std::size_t mark);
  void make_list(std::size_t mark);
  // The one value left, handed over.
  pybind11::object take_last();

 private:
  void drop(std::size_t mark);

  std::vector<PyObject*> items_;
};

}  // namespace cutting_data_python
