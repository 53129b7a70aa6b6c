#pragma once

// A machine profile given as a dict, as the bytes json.dumps writes for it
// (its defaults: ", " and ": " between, ASCII with \u escapes, floats as
// repr writes them), written here for the plain values a profile holds:
// importing json and running its encoder cost a job's call more than the
// job does.
#include <Python.h>

#include <string>

namespace cutting_data_python {

// Appends json.dumps(value) to `json` and gives true when value is made of
// dicts with str keys, lists, tuples, str, int, float, True, False and None
// alone (exact types, nested at most 32 deep); false for anything else,
// `json` then cut back, for json.dumps itself to write or refuse. Needs the
// interpreter lock.
bool python_to_json(PyObject* value, std::string& json);

}  // namespace cutting_data_python
