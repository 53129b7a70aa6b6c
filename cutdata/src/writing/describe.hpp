#pragma once

#include <string>

namespace cutdata {

// cutdata --describe: every registered program (its arguments, command
// lines and figures with their layouts) and the material and tool codes,
// as one JSON object. One program to a line, and one kind of code to a
// line, so that a shell script can take it apart with grep.
std::string describe_json();

// A number of a description as printf's "%.10g" writes it.
std::string number_text(double value);

}  // namespace cutdata
