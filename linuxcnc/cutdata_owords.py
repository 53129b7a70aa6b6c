"""LinuxCNC O-word subroutines over the cutting_data module: one per program
of cutting_data.describe(), named o<cutdata_PROGRAM>, so that a part
program asks for the speed and feed of its own job:

    o<cutdata_ream> call [1] [0.5] [1]     (aluminium, 1/2 in, HSS)
    S#<_cutdata_rpm> M3
    F#<_cutdata_ipm>

Each takes the arguments of the program's longest command line, in its
order (cutdata_owords.py --codes lists them). G-code passes numbers only:
a code is its number, fixed in the description for good (0 or no
argument: left out, as the program allows); a number
becomes the exact word of at most four characters that carries it, as the
program reads only four (0.5 is ".5", 82 is "82"); a number no such word
carries (1.125, 1/3) stops the part program with the controller's error,
as does a job whose record is not usable or whose words cutdata's strict
reading refuses, so that no flagged figure reaches the machine.

They work in the part program's units: under G21 the lengths given are
millimetres (a surface speed m/min), run as cutdata --units mm runs them,
and the figures set are in mm and mm/min; under G20 inches. They set
#<_cutdata_rpm>, #<_cutdata_ipm>, #<_cutdata_depth> (the depth the report
gives, 0 when it gives none) and #<_cutdata_status> (0: the record is
usable), and each call tells the operator the job it ran (the program,
its words, the figures) as a message. cutdata runs the job on the INI's spindle, as a
machine profile: its ceiling [SPINDLE_0]MAX_FORWARD_VELOCITY and its floor
MIN_FORWARD_VELOCITY (a job slower than the floor is flagged, and so
stops the program); a value there that is no plain number (1000 rpm,
3,000, an empty one) stops the program naming the key. Without a ceiling
in the INI, [CUTDATA]MACHINE names a profile file (relative to the INI).
These are read at the first call, and each job's figures kept from then
on, as the controller keeps its INI until it restarts.

LinuxCNC loads this through the configuration's python/oword.py
(`from cutdata_owords import *`); see linuxcnc/example/.
"""
import decimal
import os
import re
import sys

import cutting_data

__all__ = []

DESCRIPTION = cutting_data.describe()
# The arguments that are lengths or speeds, with the unit and keyword a
# millimetre job gives them.
METRIC = {(a["program"], a["argument"]): a for a in DESCRIPTION["units"]["arguments"]}
# A value the INI and a millimetre word may hold: digits, at most one point.
PLAIN_NUMBER = re.compile(r"^(\d+\.?\d*|\.\d+)$")


def codes_of(kind):
    """The codes of one kind, each with its fixed number (the registry's,
    never its place in the list)."""
    return DESCRIPTION["codes"][kind]


def decimal_text(value):
    """A finite number as Python writes it exactly, without a trailing
    ".0" or an exponent, or None (1e-05, inf and nan have no such text)."""
    if value != value or value in (float("inf"), float("-inf")):
        return None
    text = repr(float(value))
    if "e" in text or "E" in text:
        return None
    return text[:-2] if text.endswith(".0") else text


def word_for_number(value):
    """The shortest word of at most four characters that reads as `value`
    exactly, or None."""
    text = decimal_text(value)
    if text is None:
        return None
    sign = ""
    if text.startswith("-"):
        sign, text = "-", text[1:]
    if text.startswith("0.") and len(text) > 2:
        text = text[1:]
    text = sign + text
    return text if len(text) <= 4 else None


class Refused(Exception):
    """A call that must stop the part program, with the controller's error."""


def metric_word(value):
    """A length in mm (or a speed in m/min) as cutdata --units mm takes it:
    digits with at most four decimals, or None."""
    text = decimal_text(value)
    if text is None or text.startswith("-"):
        return None
    return text if len(text.partition(".")[2]) <= 4 else None


# The word each number made, in inches and as a length in mm, kept: a part
# program gives the same few diameters and angles job after job, and
# Python's exact text of a float is most of what a new job's words cost.
KNOWN_WORDS = 4096
_INCH_WORDS = {}
_MM_WORDS = {}


class ProgramCalls:
    """A program's O-word as its calls need it: the description read once
    (each argument's kind, codes and keywords, the command line each set of
    arguments makes, the depth figure), not at every call."""

    def __init__(self, program):
        self.name = program["name"]
        self.forms = program["forms"]
        self.order = program["forms"][-1]
        arguments = {a["name"]: a for a in program["arguments"]}
        # (name, kind, what it is read as) in the call's order: a number's
        # millimetre reading (None: the same in either unit), a flute
        # digit's range, the codes by number with the list a wrong one is
        # told.
        self.readings = []
        for name in self.order:
            argument = arguments[name]
            kind = argument["kind"]
            if kind == "number":
                reading = METRIC.get((self.name, name))
            elif kind == "flute_digit":
                reading = argument["range"]
            else:
                codes = codes_of(kind)
                reading = ({c["number"]: c["code"] for c in reversed(codes)},
                           ", ".join(f"{c['number']} {c['code']}" for c in codes))
            self.readings.append((name, kind, reading))
        self.defaults = [(i, name, arguments[name]["default"]) for i, name in enumerate(self.order)
                         if arguments[name]["default"] is not None]
        # The first command line of each set of arguments.
        self.form_of = {}
        for form in self.forms:
            self.form_of.setdefault(frozenset(form), form)
        # Each argument's keyword, in inches (False) and under G21 (True).
        self.keywords = {}
        for metric in (False, True):
            self.keywords[metric] = {}
            for name, argument in arguments.items():
                converted = METRIC.get((self.name, name)) if metric else None
                self.keywords[metric][name] = ((converted and converted["metric_keyword"])
                                               or argument["keyword"])
        self.depth_name = depth_figure(program)

    def words(self, args, metric):
        """The program's words for a call's numbers: in mm under G21 for
        the lengths and speeds."""
        order = self.order
        if len(args) > len(order):
            raise Refused(f"takes at most {len(order)} arguments ({' '.join(order)}), "
                          f"not {len(args)}")
        given = {}
        last = -1
        for place, ((name, kind, reading), value) in enumerate(zip(self.readings, args)):
            if kind == "number":
                in_mm = metric and reading
                made = _MM_WORDS if in_mm else _INCH_WORDS
                word = made.get(value)
                if word is None:
                    word = metric_word(value) if in_mm else word_for_number(value)
                    if word is None and in_mm:
                        raise Refused(f"{name} {value!r} {reading['metric_unit']}: not a value "
                                      "of at most four decimals")
                    if word is None:
                        raise Refused(f"{name} {value!r}: no word of four characters carries it, "
                                      "and the program reads four")
                    # 0 and -0 are one key, but "0" and "-0" two words.
                    if value != 0 and len(made) < KNOWN_WORDS:
                        made[value] = word
                given[name] = word
                last = place
                continue
            if value != int(value) or value < 0:
                raise Refused(f"{name} {value!r}: a code's number is a whole number")
            number = int(value)
            if number == 0:
                continue  # left out
            if kind == "flute_digit":
                low, high = reading
                if not low <= number <= high:
                    raise Refused(f"{name} {number}: {low} to {high}")
                given[name] = str(number)
                last = place
                continue
            code_of, listed = reading
            if number not in code_of:
                raise Refused(f"{name} {number}: one of " + listed)
            given[name] = code_of[number]
            last = place
        # A code left out before one that is given takes the word the program
        # assumes for it.
        for place, name, default in self.defaults:
            if place < last and name not in given:
                given[name] = default
        form = self.form_of.get(frozenset(given))
        if form is None:
            raise Refused("no command line of " + self.name + " takes "
                          + (" ".join(n for n in order if n in given) or "no arguments")
                          + "; it takes " + "; ".join(" ".join(f) for f in self.forms))
        keywords = self.keywords[metric]
        words = []
        for name in form:
            words.append(given[name])
            if keywords[name]:
                words.append(keywords[name])
        return words


def depth_figure(program):
    """The name of the figure that is a depth to reach, or None."""
    for figure in program["figures"]:
        if figure["meaning"] == "depth_to_cut":
            return figure["name"]
    return None


def ini_text(path, section, name):
    """The text of section/name in the INI file, stripped ("" for a key
    given no value), or None when the INI has no such key. Read here, not
    by the controller's reader, which takes an empty value for none."""
    inside = False
    try:
        with open(path, encoding="utf-8", errors="replace") as ini:
            for line in ini:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    inside = line[1:-1].strip() == section
                elif inside and "=" in line and not line.startswith(("#", ";")):
                    key, _, value = line.partition("=")
                    if key.strip() == name:
                        return value.strip()
    except OSError:
        return None
    return None


def ini_number(interp, section, name):
    """A number of the controller's INI, or None when the INI has no such
    key. A value that is no plain number stops the program, naming the
    key: a ceiling read as none would leave the spindle unlimited."""
    path = ini_file()
    if not path:
        try:
            return interp.params[f"_ini[{section.lower()}]{name.lower()}"]
        except (RuntimeError, KeyError):
            return None
    text = ini_text(path, section, name)
    if text is None:
        return None
    if not PLAIN_NUMBER.match(text.strip()):
        raise Refused(f"[{section}]{name} = {text!r} in {os.path.basename(path)}: not a number "
                      "the O-words can read; write digits with at most one point (3000)")
    return float(text)


def ini_file():
    """The INI the controller runs: linuxcnc sets INI_FILE_NAME; rs274 -i
    has it on its command line."""
    if os.environ.get("INI_FILE_NAME"):
        return os.environ["INI_FILE_NAME"]
    try:
        with open("/proc/self/cmdline", "rb") as command_line:
            words = command_line.read().split(b"\0")
        return os.fsdecode(words[words.index(b"-i") + 1])
    except (OSError, ValueError, IndexError):
        return None


def machine_profile():
    """[CUTDATA]MACHINE of the INI, relative to the INI's folder, or None."""
    path = ini_file()
    if not path:
        return None
    import linuxcnc  # only inside the controller
    value = linuxcnc.ini(path).find("CUTDATA", "MACHINE")
    if not value:
        return None
    return os.path.join(os.path.dirname(os.path.abspath(path)), value)


# [TRAJ]LINEAR_UNITS as LinuxCNC takes it: the machine's units, those of
# its axes' velocities and of its tool table.
LINEAR_UNITS = {"in": "in", "inch": "in", "imperial": "in",
                "mm": "mm", "metric": "mm", "millimeter": "mm"}


def machine_units(interp, why):
    """"in" or "mm" from the INI's [TRAJ]LINEAR_UNITS; stops the program,
    saying `why` it needs them, when the INI gives none it can read."""
    path = ini_file()
    text = ini_text(path, "TRAJ", "LINEAR_UNITS") if path else None
    if text is None and not path:
        try:
            text = interp.params["_ini[traj]linear_units"]
        except (RuntimeError, KeyError):
            text = None
    units = LINEAR_UNITS.get(str(text).strip().lower()) if text is not None else None
    if units is None:
        raise Refused(f"[TRAJ]LINEAR_UNITS = {text!r}: {why} needs the machine's units, "
                      "inch or mm" if text is not None else
                      f"no [TRAJ]LINEAR_UNITS in the INI: {why} needs the machine's units, "
                      "inch or mm")
    return units


def machine_of(interp):
    """The machine cutdata runs the job on: the INI's spindle as a profile
    (its ceiling, and its floor when given, and [AXIS_Z]MAX_VELOCITY as its
    feed limit, a hole being fed along Z), else the profile that
    [CUTDATA]MACHINE names, whole, else none (the programs' own ceiling)."""
    ceiling = ini_number(interp, "SPINDLE_0", "MAX_FORWARD_VELOCITY")
    floor = ini_number(interp, "SPINDLE_0", "MIN_FORWARD_VELOCITY")
    if ceiling is None:
        if floor is not None:
            raise Refused("[SPINDLE_0]MIN_FORWARD_VELOCITY without MAX_FORWARD_VELOCITY: "
                          "give the spindle's ceiling too, or [CUTDATA]MACHINE")
        return machine_profile()
    machine = {"name": "[SPINDLE_0] of the INI", "max_rpm": ceiling}
    if floor:
        machine["min_rpm"] = floor
    z_velocity = ini_number(interp, "AXIS_Z", "MAX_VELOCITY")
    if z_velocity is not None:
        # Machine units a second, exactly, as a profile's feed a minute.
        per_minute = format((decimal.Decimal(repr(z_velocity)) * 60).normalize(), "f")
        if machine_units(interp, "[AXIS_Z]MAX_VELOCITY") == "mm":
            machine.update(units="mm", max_feed_mm_per_min=float(per_minute))
        else:
            machine["max_feed_ipm"] = float(per_minute)
    return machine


# The machine of the first call, or why the INI gives none: the controller
# reads its INI once, as it starts, and so do the O-words, not at each call.
_machine_read = []


def machine_once(interp):
    """machine_of(interp) as the first call found it (the same Refused
    again when it found none)."""
    if not _machine_read:
        try:
            _machine_read.append((machine_of(interp), None))
        except Refused as refusal:
            _machine_read.append((None, str(refusal)))
    machine, refusal = _machine_read[0]
    if refusal is not None:
        raise Refused(refusal)
    return machine


def figures_of_call(interp, calls, args, metric):
    """(rpm, ipm, depth, what the call ran) of the call's job, in the part
    program's units (metric: G21), or Refused."""
    return figures_of_words(interp, calls, calls.words(args, metric), metric)[:4]


def figures_of_words(interp, calls, words, metric):
    """(rpm, ipm, depth, what the call ran, the record) of the program's
    job of these words, typed in mm when metric, or Refused."""
    try:
        # Inches are the module's own units: no --units to read for them,
        # unless a machine is in force, which may be in millimetres.
        machine = machine_once(interp)
        units = "mm" if metric else ("in" if machine is not None else None)
        record = cutting_data.run(calls.name, words, machine=machine, strict=True, units=units)
    except ValueError as refusal:
        raise Refused(str(refusal)) from None
    shown = " ".join(words)
    if not record["usable"]:
        why = "; ".join(w["text"] for w in record["warnings"] if w["flags"])
        raise Refused(f"{shown}: not usable: {why}")
    rpm, ipm = record["rpm"], record["ipm"]
    if not rpm or not ipm:
        raise Refused(f"{shown}: a spindle speed or feed of 0")
    depth_name = calls.depth_name
    figures = record["metric"]["figures"] if metric else record
    ipm = figures["ipm"]
    depth = figures[depth_name] if depth_name else 0.0
    ran = (f"{calls.name} {shown} ({'mm' if metric else 'in'}): {rpm} rpm, {ipm} "
           f"{'mm/min' if metric else 'ipm'}" + (f", depth {depth}" if depth_name else ""))
    return rpm, ipm, depth, ran, record


# How many calls of one O-word keep their figures in each unit: a part
# program repeats its few jobs hole after hole, and a job's figures on the
# INI's machine never change while the controller runs.
KNOWN_CALLS = 4096


# emccanon's MESSAGE, which tells the operator: only inside the
# controller, imported at the first call, as a part program that calls no
# O-word should not pay for it, and kept, as an import statement at every
# call costs a repeated job's call a fiftieth of what it costs.
_message = None


def _import_message():
    global _message
    import emccanon
    _message = emccanon.MESSAGE
    return _message


# The interpreter's length_units under G21 (1 under G20).
MILLIMETRES = 2
# The interpreter of the last call, and its parameters.
_last_params = [None, None]


def make_oword(program):
    name = "cutdata_" + program["name"]
    calls = ProgramCalls(program)
    # (rpm, ipm, depth, the message) of the calls made so far, by their
    # numbers, in inches and under G21.
    known_in = {}
    known_mm = {}

    def oword(self, *args):
        # Each self.params is a call into the controller, for an object of
        # the same parameters: the one of the interpreter's last call is kept.
        if _last_params[0] is self:
            params = _last_params[1]
        else:
            params = self.params
            _last_params[:] = self, params
        # G21 (what #<_metric> says), read from the interpreter itself:
        # cheaper than a named parameter, which the controller looks up.
        metric = self.length_units == MILLIMETRES
        known = known_mm if metric else known_in
        figures = known.get(args)
        if figures is None:
            try:
                rpm, ipm, depth, ran = figures_of_call(self, calls, args, metric)
            except Refused as refusal:
                from interpreter import INTERP_ERROR  # only inside the controller
                self.set_errormsg(f"o<{name}>: {refusal}")
                return INTERP_ERROR
            figures = rpm, ipm, depth, f"o<{name}>: {ran}"
            # 0 and -0 are one key, but "0" and "-0" two words.
            if len(known) < KNOWN_CALLS and 0 not in args:
                known[args] = figures
        rpm, ipm, depth, told = figures
        (_message or _import_message())(told)
        params["_cutdata_rpm"] = rpm
        params["_cutdata_ipm"] = ipm
        params["_cutdata_depth"] = depth
        params["_cutdata_status"] = 0
        return 0.0

    oword.__name__ = name
    oword.__doc__ = f"o<{name}> call " + " ".join(f"[{a}]" for a in calls.order)
    return name, oword


# Each program's calls, by its name, for the tool in the spindle.
PROGRAM_CALLS = {}
for _program in DESCRIPTION["programs"]:
    _name, _oword = make_oword(_program)
    globals()[_name] = _oword
    __all__.append(_name)
    PROGRAM_CALLS[_program["name"]] = ProgramCalls(_program)

# How far the loaded tool's diameter (#5410) may be from its job's before
# the call stops: half the last digit of the programs' diameters (.500 in).
DIAMETER_TOLERANCE = {"in": 0.0005, "mm": 0.0127}


def tool_table_file():
    """[EMCIO]TOOL_TABLE of the INI, relative to the INI's folder."""
    path = ini_file()
    table = ini_text(path, "EMCIO", "TOOL_TABLE") if path else None
    if not table:
        raise Refused("no [EMCIO]TOOL_TABLE in the INI: the tool's job is its comment there")
    return os.path.join(os.path.dirname(os.path.abspath(path)), table)


def tool_comment(path, tool):
    """The comment of tool `tool`'s line in the table ("" for a line
    without one), or Refused when no line is that tool's."""
    try:
        with open(path, encoding="utf-8", errors="replace") as table:
            lines = table.read().splitlines()
    except OSError as error:
        raise Refused(f"the tool table {path} cannot be read: {error.strerror}") from None
    for line in lines:
        data, _, comment = line.partition(";")
        words = data.split()
        # LinuxCNC reads T01 as T1.
        if words and words[0][:1] in "Tt" and words[0][1:].isdigit() and int(words[0][1:]) == tool:
            return comment.strip()
    raise Refused(f"T{tool} is not in the tool table {os.path.basename(path)}")


def job_of_comment(tool, comment):
    """(program, words) of the job a tool's comment names: all of it
    before " = ", or the whole comment; Refused when it names none."""
    job = comment.split(" = ", 1)[0].split()
    if not job or job[0] not in PROGRAM_CALLS:
        raise Refused(f"T{tool}'s comment names no job of cutdata ({comment!r}): "
                      "write the table with cutdata --format tbl")
    return job[0], job[1:]


def cutdata_tool(self, *args):
    """o<cutdata_tool> call: the figures of the job the loaded tool's
    comment names, run in the tool table's units (the machine's), the
    tool's diameter (#5410) checked against the job's."""
    from interpreter import INTERP_ERROR  # only inside the controller
    params = self.params
    try:
        if args:
            raise Refused("takes no arguments: the tool is the one loaded (T<n> M6)")
        tool = int(params[5400])
        if tool <= 0:
            raise Refused("no tool in the spindle (#5400 is 0): T<n> M6 first")
        units = machine_units(self, "the tool table")
        metric = params["_metric"] != 0
        if metric != (units == "mm"):
            raise Refused(f"the tool table is in {'mm' if units == 'mm' else 'inches'} "
                          f"([TRAJ]LINEAR_UNITS) and the part program in "
                          f"{'G21' if metric else 'G20'}: its figures are set in the table's "
                          f"units, so call it under {'G21' if units == 'mm' else 'G20'}")
        program, words = job_of_comment(tool, tool_comment(tool_table_file(), tool))
        rpm, ipm, depth, ran, record = figures_of_words(self, PROGRAM_CALLS[program], words,
                                                        metric)
        diameter = record["metric"]["figures"]["diameter"] if metric else record["diameter"]
        loaded = params[5410]
        if diameter is None or abs(loaded - diameter) > DIAMETER_TOLERANCE[units]:
            raise Refused(f"T{tool}'s diameter (#5410) is {loaded:g}, its job's {diameter}: "
                          "the table's D no longer fits the comment's job")
    except Refused as refusal:
        self.set_errormsg(f"o<cutdata_tool>: {refusal}")
        return INTERP_ERROR
    import emccanon  # only inside the controller
    emccanon.MESSAGE(f"o<cutdata_tool>: T{tool} {ran}")
    params["_cutdata_rpm"] = rpm
    params["_cutdata_ipm"] = ipm
    params["_cutdata_depth"] = depth
    params["_cutdata_status"] = 0
    return 0.0


__all__.append("cutdata_tool")


def codes_text():
    """The O-words' arguments and the numbers of the codes, from the
    description."""
    lines = []
    for program in DESCRIPTION["programs"]:
        lines.append(globals()["cutdata_" + program["name"]].__doc__)
    kinds = []
    for program in DESCRIPTION["programs"]:
        for argument in program["arguments"]:
            if argument["kind"] in DESCRIPTION["codes"] and argument["kind"] not in kinds:
                kinds.append(argument["kind"])
    for kind in kinds:
        lines.append(kind + ": " + ", ".join(f"{c['number']} {c['code']}" for c in codes_of(kind)))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    if sys.argv[1:] != ["--codes"]:
        sys.exit("usage: cutdata_owords.py --codes")
    sys.stdout.write(codes_text())
