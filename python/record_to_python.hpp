#pragma once

// A job's record as the dict json.loads makes of its JSON (the report as
// bytes), built straight from the record's fields, which the JSON is
// written from. Needs the interpreter lock.
#include <pybind11/pybind11.h>

#include <string_view>
#include <vector>

#include "running/job_outcome.hpp"

namespace cutting_data_python {

// A machine's fields included. (A record in millimetres gains fields after
// these, and is read from its JSON: cutdata does not offer it.)
pybind11::object record_to_python(const cutdata::JobOutcome& outcome,
                                  const std::vector<std::string_view>& words);

}  // namespace cutting_data_python
