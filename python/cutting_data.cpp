// The calculations for Python: cutdata's own record of one job, made
// in-process, as the dict json.loads makes of `cutdata --format json`:
// exactly its fields, values and types, the report as the program's bytes.
// A job in inches is built from the record's fields (record_to_python), a
// job in millimetres read from its JSON (json_to_python).
// Nothing here knows a field but the report and --strict's refusal.
#include <pybind11/pybind11.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cutdata/cutdata.hpp"
#include "cutdata/profile_file.hpp"
#include "json_to_python.hpp"
#include "python_to_json.hpp"
#include "reading/option_table.hpp"
#include "record_to_python.hpp"

namespace py = pybind11;

namespace {

// Without the interpreter's lock until it is wanted again: a record made
// of Python objects takes it back, and holds it from then on.
class Unlocked {
 public:
  Unlocked() : state_(PyEval_SaveThread()) {}
  ~Unlocked() { lock(); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

  void lock() {
    if (state_) PyEval_RestoreThread(state_);
    state_ = nullptr;
  }

 private:
  PyThreadState* state_;
};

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

  // With `unlocked` (the run's), a record is made a dict here, under the
  // lock taken back.
  bool take_record(const cutdata::JobOutcome& outcome,
                   const std::vector<std::string_view>& words) override {
    if (!unlocked) return false;
    unlocked->lock();
    try {
      record = cutting_data_python::record_to_python(outcome, words);
    } catch (...) {
      failure = std::current_exception();  // raised once cutdata has returned
    }
    return true;
  }

  std::string output;
  std::string first_error;
  Unlocked* unlocked = nullptr;
  std::optional<py::object> record;
  std::exception_ptr failure;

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
  std::optional<py::object> record;  // made of the record's fields
  std::exception_ptr failure;        // of making it
};

// Runs `cutdata WORD...` without the interpreter's lock: the calculation
// shares nothing between calls, so threads run their jobs side by side.
// The words are the caller's own, which no other thread can change. With
// `as_objects`, a job's record comes as Python objects, else as JSON.
Outcome run_cutdata_words(std::span<const std::string_view> words, const Profile& profile = {},
                          bool as_objects = false) {
  Unlocked unlocked;
  MemoryIo io(profile.path, profile.text);
  if (as_objects) io.unlocked = &unlocked;
  const int status = cutdata::run_cutdata(words, io);
  return {status, std::move(io.output), std::move(io.first_error), std::move(io.record),
          io.failure};
}

std::string type_name(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__"));
}

// A word as the command line would carry it: bytes as they are, text as
// os.fsencode gives it (UTF-8, undecodable bytes given back as they were).
// The view is into the word, or into `encoded` when its bytes had to be made.
std::string_view word_view(py::handle word, const char* what, py::object& encoded) {
  std::string_view bytes;
  if (PyBytes_Check(word.ptr())) {
    bytes = {PyBytes_AS_STRING(word.ptr()), static_cast<std::size_t>(PyBytes_GET_SIZE(word.ptr()))};
  } else if (PyUnicode_Check(word.ptr())) {
    // Python keeps a str's UTF-8 once made (an ASCII one is its own); a
    // str that is no UTF-8 (a byte given back as a lone surrogate) is
    // encoded as os.fsencode does.
    Py_ssize_t size = 0;
    if (const char* utf8 = PyUnicode_AsUTF8AndSize(word.ptr(), &size)) {
      bytes = {utf8, static_cast<std::size_t>(size)};
    } else {
      PyErr_Clear();
      PyObject* made = PyUnicode_AsEncodedString(word.ptr(), "utf-8", "surrogateescape");
      if (!made) throw py::error_already_set();
      encoded = py::reinterpret_steal<py::object>(made);
      bytes = {PyBytes_AS_STRING(made), static_cast<std::size_t>(PyBytes_GET_SIZE(made))};
    }
  } else {
    throw py::type_error(std::string(what) + " must be str or bytes, not " + type_name(word));
  }
  if (bytes.find('\0') != std::string_view::npos) {
    throw py::value_error(std::string(what) + " holds a NUL byte, which no command line can");
  }
  return bytes;
}

// The same, appended to `bytes`.
void append_word_bytes(std::string& bytes, py::handle word, const char* what) {
  py::object encoded;
  bytes += word_view(word, what, encoded);
}

// The bytes of a call's words one after the other: in place for a few
// short words (a call's usual), in a string of their own past that.
class CommandBytes {
 public:
  CommandBytes() = default;
  CommandBytes(const CommandBytes&) = delete;
  CommandBytes& operator=(const CommandBytes&) = delete;

  void append(std::string_view word) {
    if (word.empty()) return;
    if (more_.empty() && size_ + word.size() <= sizeof few_) {
      std::memcpy(few_ + size_, word.data(), word.size());
    } else {
      if (more_.empty()) more_.assign(few_, size_);
      more_ += word;
    }
    size_ += word.size();
  }
  std::size_t size() const { return size_; }
  std::string_view view() const {
    return more_.empty() ? std::string_view(few_, size_) : std::string_view(more_);
  }

 private:
  char few_[256];
  std::string more_;
  std::size_t size_ = 0;
};

std::string word_bytes(py::handle word, const char* what) {
  std::string bytes;
  append_word_bytes(bytes, word, what);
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
    std::string text;
    if (!cutting_data_python::python_to_json(machine.ptr(), text)) {
      text = word_bytes(py::module_::import("json").attr("dumps")(machine), "machine");
    }
    return {"<the machine profile given as a dict>", std::move(text)};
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
  // The options given; then the words' bytes one after the other in one
  // string, each word's end kept. The command line is views into both,
  // made once they are whole: in place for a call of a few words.
  constexpr std::size_t few = 32;
  std::array<std::string, 4> options;  // --machine, --max-rpm, --rpm, --units
  std::size_t option_count = 0;
  Profile profile;
  if (!machine.is_none()) {
    profile = machine_profile(machine);
    options[option_count++] = "--machine=" + profile.path;
  }
  if (!max_rpm.is_none()) options[option_count++] = "--max-rpm=" + ceiling_word(max_rpm);
  if (!rpm.is_none()) options[option_count++] = "--rpm=" + ceiling_word(rpm, "rpm");
  if (!units.is_none()) options[option_count++] = "--units=" + units_word(units);
  CommandBytes bytes;
  std::array<std::size_t, few> few_ends;
  std::vector<std::size_t> more_ends;
  std::size_t word_count = 0;
  const auto add_word = [&](py::handle word, const char* what) {
    py::object encoded;
    bytes.append(word_view(word, what, encoded));
    if (word_count < few) {
      few_ends[word_count] = bytes.size();
    } else {
      if (more_ends.empty()) more_ends.assign(few_ends.begin(), few_ends.end());
      more_ends.push_back(bytes.size());
    }
    ++word_count;
  };
  add_word(program, "program");
  if (PyList_Check(words.ptr()) || PyTuple_Check(words.ptr())) {
    // Read in place: nothing here runs Python code that could change them.
    PyObject* const* items = PySequence_Fast_ITEMS(words.ptr());
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(words.ptr());
    for (Py_ssize_t i = 0; i < count; ++i) add_word(items[i], "each word");
  } else {
    const py::sequence sequence = py::reinterpret_borrow<py::sequence>(words);
    for (std::size_t i = 0; i < sequence.size(); ++i) add_word(sequence[i], "each word");
  }
  const std::size_t* ends = word_count <= few ? few_ends.data() : more_ends.data();
  std::array<std::string_view, few + 8> few_views;
  std::vector<std::string_view> more_views;
  std::string_view* command = few_views.data();
  if (word_count > few) {
    more_views.resize(word_count + 8);
    command = more_views.data();
  }
  std::size_t length = 0;
  command[length++] = "cutdata";
  command[length++] = "--format=json";
  for (std::size_t i = 0; i < option_count; ++i) command[length++] = options[i];
  if (strict.ptr() == Py_True) command[length++] = "--strict";
  // The program's name after "--", so that no name reads as an option.
  command[length++] = "--";
  for (std::size_t i = 0, start = 0; i < word_count; start = ends[i++]) {
    command[length++] = bytes.view().substr(start, ends[i] - start);
  }

  // In inches, the record's fields; in millimetres its JSON, whose
  // report's string is bytes written as \u00XX and comes back as them.
  Outcome outcome = run_cutdata_words({command, length}, profile, true);
  if (outcome.failure) std::rethrow_exception(outcome.failure);
  if (!outcome.record && outcome.output.empty()) refused(outcome);
  py::object record = outcome.record ? std::move(*outcome.record)
                                     : cutting_data_python::json_to_python(outcome.output, "report");
  // A job --strict refused is a record of its own; here it is an error
  // with the refusal's text.
  if (strict.ptr() != Py_True) return record;
  const py::list warnings = record["warnings"];
  if (warnings.size() > 0 && py::str(warnings[0]["code"]).cast<std::string>() == "strict_refusal") {
    std::string text = py::str(warnings[0]["text"]).cast<std::string>();
    constexpr std::string_view prefix = "refused by --strict: ";
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    throw py::value_error(text);
  }
  return record;
}

// hole(kind, size, material=None, *, options...): `cutdata --format json
// [OPTIONS] hole KIND SIZE [MATERIAL]`, the hole's record as json.loads
// makes it; a size cutdata refuses is a ValueError with its message.
constexpr const char* hole_doc =
    "hole(kind, size, material=None, *, max_rpm=None, machine=None, strict=False,\n"
    "     units=None, rpm=None, depth=None, fit=None, thread_percent=None,\n"
    "     drill_sfm=None, drill_ipr=None, tap_rpm=None) -> dict\n\n"
    "A hole's steps as cutdata hole KIND SIZE [MATERIAL] gives them, as the dict\n"
    "json.loads makes of its --format json record: kind is counterbore,\n"
    "countersink, ream, tap or spot. Each option is cutdata's of the same name.";

// An option's value as its word: text as it is, a number as Python writes it.
std::string option_value(py::handle value, const char* name) {
  if (PyBool_Check(value.ptr())) {
    throw py::type_error(std::string(name) + " must be a number or str, not bool");
  }
  if (PyLong_Check(value.ptr()) || PyFloat_Check(value.ptr())) return py::str(value);
  if (PyUnicode_Check(value.ptr())) return word_bytes(value, name);
  throw py::type_error(std::string(name) + " must be a number or str, not " + type_name(value));
}

// The option hole() gives for one of its own keywords (the table's of
// that library name, LibraryCall::hole); the Python test holds every
// keyword to the table.
const cutdata::OptionDescription* hole_option(std::string_view keyword) {
  for (const cutdata::OptionDescription& option : cutdata::option_table) {
    if (option.library_call == cutdata::LibraryCall::hole && option.library_name == keyword) {
      return &option;
    }
  }
  std::string message = "hole(): no option of the library name ";
  message += keyword;
  throw std::logic_error(message);
}

py::object hole(py::handle kind, py::handle size, py::handle material, py::handle max_rpm,
                py::handle machine, py::handle strict, py::handle units, py::handle rpm,
                py::handle depth, py::handle fit, py::handle thread_percent,
                py::handle drill_sfm, py::handle drill_ipr, py::handle tap_rpm) {
  if (!PyBool_Check(strict.ptr())) {
    throw py::type_error("strict must be True or False, not " + type_name(strict));
  }
  std::vector<std::string> words{"cutdata", "--format=json"};
  Profile profile;
  if (!machine.is_none()) {
    profile = machine_profile(machine);
    words.push_back("--machine=" + profile.path);
  }
  if (!max_rpm.is_none()) words.push_back("--max-rpm=" + ceiling_word(max_rpm));
  if (!rpm.is_none()) words.push_back("--rpm=" + ceiling_word(rpm, "rpm"));
  if (!units.is_none()) words.push_back("--units=" + units_word(units));
  if (strict.ptr() == Py_True) words.push_back("--strict");
  // Each by its keyword, the option of that library name in cutdata's table.
  const std::array<std::pair<py::handle, std::string_view>, 6> options{{
      {depth, "depth"}, {fit, "fit"}, {thread_percent, "thread_percent"},
      {drill_sfm, "drill_sfm"}, {drill_ipr, "drill_ipr"}, {tap_rpm, "tap_rpm"}}};
  for (const auto& [value, keyword] : options) {
    if (value.is_none()) continue;
    const cutdata::OptionDescription* option = hole_option(keyword);
    const std::string name(option->name.substr(2));  // "thread-percent"
    words.push_back(std::string(option->name) + "=" + option_value(value, name.c_str()));
  }
  words.push_back("--");
  words.push_back("hole");
  words.push_back(option_value(kind, "kind"));
  words.push_back(option_value(size, "size"));
  if (!material.is_none()) words.push_back(option_value(material, "material"));
  const std::vector<std::string_view> views(words.begin(), words.end());
  const Outcome outcome = run_cutdata_words(views, profile);
  if (outcome.output.empty()) refused(outcome);
  return py::module_::import("json").attr("loads")(py::bytes(outcome.output));
}

py::object describe() {
  constexpr std::array<std::string_view, 2> command{"cutdata", "--describe"};
  const Outcome outcome = run_cutdata_words(command);
  if (outcome.status != 0) refused(outcome);
  return cutting_data_python::json_to_python(outcome.output);
}

// run's parameters in their order, with the default of each one after
// the first two: pybind11 is given them, and so is the fast way in below.
constexpr std::array<const char*, 7> run_parameters{"program", "words", "max_rpm", "machine",
                                                    "strict",  "units", "rpm"};
constexpr std::size_t run_positions = run_parameters.size();
constexpr std::size_t strict_position = [] {
  std::size_t at = 0;
  while (std::string_view(run_parameters[at]) != "strict") ++at;
  return at;
}();
PyObject* run_default(std::size_t parameter) {
  return parameter == strict_position ? Py_False : Py_None;
}

constexpr const char* run_doc =
    "run(program: str, words: Sequence[str | bytes], max_rpm: int | float | str | None\n"
    "    = None, machine: str | bytes | os.PathLike | dict | None = None, strict: bool =\n"
    "    False, units: str | None = None, rpm: int | float | str | None = None) -> dict\n\n"
    "One job of a program: the record cutdata --format json writes for it, as\n"
    "json.loads reads it (figures as int or float), the report as bytes.\n"
    "machine is a machine profile: its file's path, or the profile as a dict.\n"
    "units is 'in' or 'mm' (the words' lengths), rpm the operator's speed.\n"
    "Raises TypeError for an argument of the wrong type, ValueError for a job\n"
    "cutdata refuses (an unknown program, a ceiling out of range, a profile it\n"
    "cannot read, a word that --strict refuses), with cutdata's message.";

// run as Python calls it, its arguments as they come (vectorcall): a call
// that gives each parameter at most once, by position or by its name,
// goes straight to run, without pybind11's matching of every argument
// against its signature; any other is handed to pybind11's own function
// (`self`), which answers with its own TypeError.
PyObject* run_called(PyObject* self, PyObject* const* arguments, Py_ssize_t count,
                     PyObject* keywords) {
  std::array<PyObject*, run_positions> given{};
  const Py_ssize_t keyword_count = keywords ? PyTuple_GET_SIZE(keywords) : 0;
  bool plain = count <= static_cast<Py_ssize_t>(run_positions);
  for (Py_ssize_t i = 0; plain && i < count; ++i) given[static_cast<std::size_t>(i)] = arguments[i];
  for (Py_ssize_t k = 0; plain && k < keyword_count; ++k) {
    PyObject* name = PyTuple_GET_ITEM(keywords, k);
    std::size_t at = 0;
    while (at < run_positions && PyUnicode_CompareWithASCIIString(name, run_parameters[at]) != 0) {
      ++at;
    }
    plain = at < run_positions && !given[at];
    if (plain) given[at] = arguments[count + k];
  }
  plain = plain && given[0] && given[1];
  if (!plain) {
    return PyObject_Vectorcall(self, arguments, static_cast<std::size_t>(count), keywords);
  }
  for (std::size_t i = 2; i < run_positions; ++i) {
    if (!given[i]) given[i] = run_default(i);
  }
  try {
    return run(given[0], given[1], given[2], given[3], given[4], given[5], given[6]).release().ptr();
  } catch (...) {
    // As pybind11 turns a function's exception into Python's.
    if (py::detail::apply_exception_translators(
            py::detail::get_local_internals().registered_exception_translators) ||
        py::detail::apply_exception_translators(
            py::detail::get_internals().registered_exception_translators)) {
      return nullptr;
    }
    PyErr_SetString(PyExc_SystemError, "Exception escaped from default exception translator!");
    return nullptr;
  }
}

PyMethodDef run_method{"run", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(run_called)),
                       METH_FASTCALL | METH_KEYWORDS, run_doc};

}  // namespace

PYBIND11_MODULE(cutting_data, module) {
  module.doc() =
      "Spindle speed and feed of the cutting-data programs, as cutdata's JSON records.";
  // The signatures below are written with the types a caller passes;
  // pybind11's own would show its handles.
  py::options options;
  options.disable_function_signatures();
  const py::cpp_function matched(
      &run, py::name("run"), py::scope(module), py::sibling(py::none()),
      py::arg(run_parameters[0]), py::arg(run_parameters[1]),
      py::arg(run_parameters[2]) = py::handle(run_default(2)),
      py::arg(run_parameters[3]) = py::handle(run_default(3)),
      py::arg(run_parameters[4]) = py::handle(run_default(4)),
      py::arg(run_parameters[5]) = py::handle(run_default(5)),
      py::arg(run_parameters[6]) = py::handle(run_default(6)), run_doc);
  PyObject* fast = PyCFunction_NewEx(&run_method, matched.ptr(), module.attr("__name__").ptr());
  if (!fast) throw py::error_already_set();
  module.add_object("run", py::reinterpret_steal<py::object>(fast));
  module.def("hole", &hole, py::arg("kind"), py::arg("size"), py::arg("material") = py::none(),
             py::kw_only(), py::arg("max_rpm") = py::none(), py::arg("machine") = py::none(),
             py::arg("strict") = false, py::arg("units") = py::none(),
             py::arg("rpm") = py::none(), py::arg("depth") = py::none(),
             py::arg("fit") = py::none(), py::arg("thread_percent") = py::none(),
             py::arg("drill_sfm") = py::none(), py::arg("drill_ipr") = py::none(),
             py::arg("tap_rpm") = py::none(), hole_doc);
  module.def("describe", &describe,
             "describe() -> dict\n\n"
             "The programs (arguments, figures, layouts) and the material and tool\n"
             "codes, as cutdata --describe gives them.");
}
