#include "python_to_json.hpp"

#include <cmath>

namespace cutting_data_python {
namespace {

constexpr int deepest = 32;

// As json's ascii_escape_unicode: printable ASCII but '"' and '\' as it
// is, the short escapes, the rest as \u and four lowercase hex digits (a
// character past U+FFFF as its two surrogates).
bool append_text(PyObject* text, std::string& json) {
  if (PyUnicode_READY(text) < 0) {
    PyErr_Clear();
    return false;
  }
  static constexpr char hex[] = "0123456789abcdef";
  const auto append_u = [&json](Py_UCS4 code) {
    json += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) json += hex[(code >> shift) & 0xf];
  };
  const int kind = PyUnicode_KIND(text);
  const void* data = PyUnicode_DATA(text);
  const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
  json += '"';
  for (Py_ssize_t i = 0; i < length; ++i) {
    const Py_UCS4 c = PyUnicode_READ(kind, data, i);
    if (c >= ' ' && c <= '~' && c != '\\' && c != '"') {
      json += static_cast<char>(c);
      continue;
    }
    switch (c) {
      case '\\': json += "\\\\"; break;
      case '"': json += "\\\""; break;
      case '\b': json += "\\b"; break;
      case '\f': json += "\\f"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (c >= 0x10000) {
          append_u(Py_UNICODE_HIGH_SURROGATE(c));
          append_u(Py_UNICODE_LOW_SURROGATE(c));
        } else {
          append_u(c);
        }
    }
  }
  json += '"';
  return true;
}

// int and float as json writes them: int.__repr__ and float.__repr__, and
// NaN, Infinity and -Infinity for the floats repr would not give it.
bool append_number(PyObject* number, std::string& json) {
  if (PyFloat_CheckExact(number)) {
    const double value = PyFloat_AS_DOUBLE(number);
    if (std::isnan(value)) {
      json += "NaN";
      return true;
    }
    if (std::isinf(value)) {
      json += value > 0 ? "Infinity" : "-Infinity";
      return true;
    }
  }
  PyObject* text = PyObject_Repr(number);
  if (!text) {  // an int of more digits than Python writes: json.dumps says so
    PyErr_Clear();
    return false;
  }
  Py_ssize_t size = 0;
  const char* digits = PyUnicode_AsUTF8AndSize(text, &size);
  if (digits) json.append(digits, static_cast<std::size_t>(size));
  Py_DECREF(text);
  if (!digits) PyErr_Clear();
  return digits != nullptr;
}

bool append_value(PyObject* value, std::string& json, int depth) {
  if (value == Py_None) {
    json += "null";
    return true;
  }
  if (value == Py_True || value == Py_False) {
    json += value == Py_True ? "true" : "false";
    return true;
  }
  if (PyUnicode_CheckExact(value)) return append_text(value, json);
  if (PyLong_CheckExact(value) || PyFloat_CheckExact(value)) return append_number(value, json);
  if (depth >= deepest) return false;
  if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) {
    const bool list = PyList_CheckExact(value);
    const Py_ssize_t size = list ? PyList_GET_SIZE(value) : PyTuple_GET_SIZE(value);
    json += '[';
    for (Py_ssize_t i = 0; i < size; ++i) {
      if (i > 0) json += ", ";
      // Exact types run no Python code here, so the list stays as it is.
      PyObject* item = list ? PyList_GET_ITEM(value, i) : PyTuple_GET_ITEM(value, i);
      if (!append_value(item, json, depth + 1)) return false;
    }
    json += ']';
    return true;
  }
  if (PyDict_CheckExact(value)) {
    json += '{';
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* item = nullptr;
    bool first = true;
    while (PyDict_Next(value, &position, &key, &item)) {
      if (!PyUnicode_CheckExact(key)) return false;  // json.dumps writes 1 as "1"
      if (!first) json += ", ";
      first = false;
      if (!append_text(key, json)) return false;
      json += ": ";
      if (!append_value(item, json, depth + 1)) return false;
    }
    json += '}';
    return true;
  }
  return false;
}

}  // namespace

bool python_to_json(PyObject* value, std::string& json) {
  const std::size_t start = json.size();
  if (append_value(value, json, 0)) return true;
  json.resize(start);
  return false;
}

}  // namespace cutting_data_python
