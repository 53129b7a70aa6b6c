// The calculations for Python: cutdata's own JSON record of one job, made
// in-process and read as Python's json module reads it, so that the dict
// holds exactly the fields, values and types a script gets from parsing
// `cutdata --format json`. Nothing here knows a field but the report,
// which Python gets as the program's bytes.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "cutdata/profile_file.hpp"
#include "json_to_python.hpp"

namespace py = pybind11;

namespace {

// cutdata with no environment and its output kept: a call's record depends
// on its arguments alone, never on CUTDATA_MAX_RPM or CUTDATA_MACHINE. The
// one input it can open is the machine profile: the file of that path, or
// the profile's text the caller gave.
class MemoryIo final : public cutdata::Io {
 public:
  MemoryIo(std::string_view profile_path, const std::optional<std::string>& profile_text)
      : profile_path_(profile_path), profile_text_(profile_text) {}

  const char* environment(const char*) override { return nullptr; }

  bool open_input(std::string_view) override { return false; }
  long read_input(char*, std::size_t) override { return -1; }

  // As the command line reads it: a regular file only, never more of it
  // than a profile may hold; or the text the caller gave.
  std::optional<std::string> read_profile(std::string_view path, std::string& why) override {
    if (profile_path_.empty() || path != profile_path_) {
      why = "cannot be opened";
      return std::nullopt;
    }
    if (profile_text_) return *profile_text_;
    return cutdata::read_profile_file(path, why);
  }

  std::size_t write_output(std::string_view bytes) override {
    output += bytes;
    return bytes.size();
  }
  void write_error(std::string_view line) override {
    if (first_error.empty()) first_error = line;
  }

  std::string output;
  std::string first_error;

 private:
  std::string_view profile_path_;
  const std::optional<std::string>& profile_text_;
};

// The machine profile of a call: a file's path, or the profile itself
// (given as a dict, handed to cutdata as its JSON under a name of its own).
struct Profile {
  std::string path;  // empty: none
  std::optional<std::string> text;
};

struct Outcome {
  int status;
  std::string output;
  std::string first_error;
};

// Runs `cutdata WORD...` without the interpreter's lock: the calculation
// shares nothing between calls, so threads run their jobs side by side.
Outcome run_cutdata_words(const std::vector<std::string>& words, const Profile& profile = {}) {
  py::gil_scoped_release unlocked;
  std::vector<std::string_view> views{"cutdata"};
  views.insert(views.end(), words.begin(), words.end());
  MemoryIo io(profile.path, profile.text);
  const int status = cutdata::run_cutdata(views, io);
  return {status, std::move(io.output), std::move(io.first_error)};
}

std::string type_name(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

// A word as the command line would carry it: bytes as they are, text as
// os.fsencode gives it (UTF-8, undecodable bytes given back as they were).
std::string word_bytes(py::handle word, const char* what) {
  std::string bytes;
  if (PyBytes_Check(word.ptr())) {
    bytes = py::reinterpret_borrow<py::bytes>(word);
  } else if (PyUnicode_Check(word.ptr())) {
    PyObject* encoded = PyUnicode_AsEncodedString(word.ptr(), "utf-8", "surrogateescape");
    if (!encoded) throw py::error_already_set();
    bytes = py::reinterpret_steal<py::bytes>(encoded);
  } else {
    throw py::type_error(std::string(what) + " must be str or bytes, not " + type_name(word));
  }
  if (bytes.find('\0') != std::string::npos) {
    throw py::value_error(std::string(what) + " holds a NUL byte, which no command line can");
  }
  return bytes;
}

// The ceiling as cutdata's --max-rpm takes it: a number of rpm (its
// decimal form as Python writes it) or the same as text.
std::string ceiling_word(py::handle max_rpm, const char* name = "max_rpm") {
  if (PyBool_Check(max_rpm.ptr())) {
    throw py::type_error(std::string(name) + " must be a number of rpm (int, float or str), not bool");
  }
  if (PyLong_Check(max_rpm.ptr()) || PyFloat_Check(max_rpm.ptr())) {
    return py::str(max_rpm);
  }
  if (PyUnicode_Check(max_rpm.ptr())) return word_bytes(max_rpm, name);
  throw py::type_error(std::string(name) + " must be a number of rpm (int, float or str), not " +
                       type_name(max_rpm));
}

// A profile's path (str, bytes or os.PathLike) as it is; a profile given
// as a dict as its JSON, under a name no file of the caller's shares.
Profile machine_profile(py::handle machine) {
  if (PyDict_Check(machine.ptr())) {
    const py::object json = py::module_::import("json").attr("dumps")(machine);
    return {"<the machine profile given as a dict>", word_bytes(json, "machine")};
  }
  if (PyUnicode_Check(machine.ptr()) || PyBytes_Check(machine.ptr()) ||
      PyObject_HasAttrString(machine.ptr(), "__fspath__")) {
    const py::object path = py::module_::import("os").attr("fsencode")(machine);
    std::string bytes = word_bytes(path, "machine");
    if (bytes.empty()) throw py::value_error("machine must name a file, not be empty");
    return {std::move(bytes), std::nullopt};
  }
  throw py::type_error("machine must be a profile's path (str, bytes or os.PathLike) or a "
                       "profile as a dict, not " + type_name(machine));
}

// cutdata's message for a job it refused, without its name in front.
[[noreturn]] void refused(const Outcome& outcome) {
  std::string_view message = outcome.first_error;
  if (message.starts_with("cutdata: ")) message.remove_prefix(9);
  if (message.empty()) message = "cutdata gave no record";
  throw py::value_error(std::string(message));
}

// --units: "in" or "mm" as cutdata takes them (it names a wrong one).
std::string units_word(py::handle units) {
  if (!PyUnicode_Check(units.ptr())) {
    throw py::type_error("units must be str ('in' or 'mm'), not " + type_name(units));
  }
  return word_bytes(units, "units");
}

py::object run(py::handle program, py::handle words, py::handle max_rpm, py::handle machine,
             py::handle strict, py::handle units, py::handle rpm) {
  if (!PyUnicode_Check(program.ptr())) {
    throw py::type_error("program must be str (a program's name), not " + type_name(program));
  }
  if (PyUnicode_Check(words.ptr()) || PyBytes_Check(words.ptr()) ||
      !PySequence_Check(words.ptr())) {
    throw py::type_error("words must be a list or tuple of str or bytes, not " +
                         type_name(words));
  }
  if (!PyBool_Check(strict.ptr())) {
    throw py::type_error("strict must be True or False, not " + type_name(strict));
  }
  std::vector<std::string> command{"--format=json"};
  Profile profile;
  if (!machine.is_none()) {
    profile = machine_profile(machine);
    command.push_back("--machine=" + profile.path);
  }
  if (!max_rpm.is_none()) command.push_back("--max-rpm=" + ceiling_word(max_rpm));
  if (!rpm.is_none()) command.push_back("--rpm=" + ceiling_word(rpm, "rpm"));
  if (!units.is_none()) command.push_back("--units=" + units_word(units));
  if (strict.ptr() == Py_True) command.push_back("--strict");
  // The program's name after "--", so that no name reads as an option.
  command.push_back("--");
  command.push_back(word_bytes(program, "program"));
  const py::sequence sequence = py::reinterpret_borrow<py::sequence>(words);
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    command.push_back(word_bytes(sequence[i], "each word"));
  }

  const Outcome outcome = run_cutdata_words(command, profile);
  if (outcome.output.empty()) refused(outcome);
  // The report's string is bytes written as \u00XX: it comes back as them.
  py::object record = cutting_data_python::json_to_python(outcome.output, "report");
  // A job --strict refused is a record of its own; here it is an error
  // with the refusal's text.
  const py::list warnings = record["warnings"];
  if (warnings.size() > 0 && py::str(warnings[0]["code"]).cast<std::string>() == "strict_refusal") {
    std::string text = py::str(warnings[0]["text"]).cast<std::string>();
    constexpr std::string_view prefix = "refused by --strict: ";
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    throw py::value_error(text);
  }
  return record;
}

py::object describe() {
  const Outcome outcome = run_cutdata_words({"--describe"});
  if (outcome.status != 0) refused(outcome);
  return cutting_data_python::json_to_python(outcome.output);
}

}  // namespace

PYBIND11_MODULE(cutting_data, module) {
  module.doc() =
      "Spindle speed and feed of the cutting-data programs, as cutdata's JSON records.";
  // The signatures below are written with the types a caller passes;
  // pybind11's own would show its handles.
  py::options options;
  options.disable_function_signatures();
  module.def("run", &run, py::arg("program"), py::arg("words"),
             py::arg("max_rpm") = py::none(), py::arg("machine") = py::none(),
             py::arg("strict") = false, py::arg("units") = py::none(), py::arg("rpm") = py::none(),
             "run(program: str, words: Sequence[str | bytes], max_rpm: int | float | str | None\n"
             "    = None, machine: str | bytes | os.PathLike | dict | None = None, strict: bool =\n"
             "    False, units: str | None = None, rpm: int | float | str | None = None) -> dict\n\n"
             "One job of a program: the record cutdata --format json writes for it, as\n"
             "json.loads reads it (figures as int or float), the report as bytes.\n"
             "machine is a machine profile: its file's path, or the profile as a dict.\n"
             "units is 'in' or 'mm' (the words' lengths), rpm the operator's speed.\n"
             "Raises TypeError for an argument of the wrong type, ValueError for a job\n"
             "cutdata refuses (an unknown program, a ceiling out of range, a profile it\n"
             "cannot read, a word that --strict refuses), with cutdata's message.");
  module.def("describe", &describe,
             "describe() -> dict\n\n"
             "The programs (arguments, figures, layouts) and the material and tool\n"
             "codes, as cutdata --describe gives them.");
}
