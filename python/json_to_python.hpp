#pragma once

// cutdata's JSON as Python objects, read the way Python's json.loads reads
// it (int for a number without a fraction or exponent, float otherwise,
// correctly rounded), with the report's string as the bytes it stands for.
// Made for cutdata's own output: each record is small, and its keys repeat
// from record to record, so the keys are made once and kept.
#include <pybind11/pybind11.h>

#include <string_view>

namespace cutting_data_python {

// The one JSON value `json` holds; a string member named `bytes_member` of
// the outermost object comes as bytes (each character one byte, Latin-1).
// Raises ValueError for text that is not JSON. Needs the interpreter lock.
pybind11::object json_to_python(std::string_view json, std::string_view bytes_member = {});

}  // namespace cutting_data_python
