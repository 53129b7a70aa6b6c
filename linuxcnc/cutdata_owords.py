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

LinuxCNC loads this through the configuration's python/oword.py
(`from cutdata_owords import *`); see linuxcnc/example/.
"""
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


def words_of_call(program, args, metric=False):
    """The program's words for an O-word call's numbers: in mm under G21
    for the lengths and speeds."""
    arguments = {a["name"]: a for a in program["arguments"]}
    order = program["forms"][-1]
    if len(args) > len(order):
        raise Refused(f"takes at most {len(order)} arguments ({' '.join(order)}), "
                      f"not {len(args)}")
    given = {}
    for name, value in zip(order, args):
        argument = arguments[name]
        if argument["kind"] == "number":
            converted = METRIC.get((program["name"], name)) if metric else None
            if converted:
                word = metric_word(value)
                if word is None:
                    raise Refused(f"{name} {value!r} {converted['metric_unit']}: not a value "
                                  "of at most four decimals")
            else:
                word = word_for_number(value)
                if word is None:
                    raise Refused(f"{name} {value!r}: no word of four characters carries it, "
                                  "and the program reads four")
            given[name] = word
            continue
        if value != int(value) or value < 0:
            raise Refused(f"{name} {value!r}: a code's number is a whole number")
        number = int(value)
        if number == 0:
            continue  # left out
        if argument["kind"] == "flute_digit":
            low, high = argument["range"]
            if not low <= number <= high:
                raise Refused(f"{name} {number}: {low} to {high}")
            given[name] = str(number)
            continue
        codes = codes_of(argument["kind"])
        chosen = [c for c in codes if c["number"] == number]
        if not chosen:
            raise Refused(f"{name} {number}: one of "
                          + ", ".join(f"{c['number']} {c['code']}" for c in codes))
        given[name] = chosen[0]["code"]
    # A code left out before one that is given takes the word the program
    # assumes for it.
    last = max((order.index(n) for n in given), default=-1)
    for name in order[:last + 1]:
        if name not in given and arguments[name]["default"] is not None:
            given[name] = arguments[name]["default"]
    for form in program["forms"]:
        if sorted(form) == sorted(given):
            words = []
            for name in form:
                words.append(given[name])
                converted = METRIC.get((program["name"], name)) if metric else None
                keyword = (converted and converted["metric_keyword"]) or arguments[name]["keyword"]
                if keyword:
                    words.append(keyword)
            return words
    raise Refused("no command line of " + program["name"] + " takes "
                  + (" ".join(n for n in order if n in given) or "no arguments")
                  + "; it takes " + "; ".join(" ".join(f) for f in program["forms"]))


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


def machine_of(interp):
    """The machine cutdata runs the job on: the INI's spindle as a profile
    (its ceiling, and its floor when given), else the profile that
    [CUTDATA]MACHINE names, else none (the programs' own ceiling)."""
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
    return machine


def figures_of_call(interp, program, args):
    """(rpm, ipm, depth, what the call ran) of the call's job, in the part
    program's units, or Refused."""
    metric = bool(interp.params["_metric"])
    words = words_of_call(program, args, metric)
    try:
        record = cutting_data.run(program["name"], words, machine=machine_of(interp),
                                  strict=True, units="mm" if metric else "in")
    except ValueError as refusal:
        raise Refused(str(refusal)) from None
    shown = " ".join(words)
    if not record["usable"]:
        why = "; ".join(w["text"] for w in record["warnings"] if w["flags"])
        raise Refused(f"{shown}: not usable: {why}")
    rpm, ipm = record["rpm"], record["ipm"]
    if not rpm or not ipm:
        raise Refused(f"{shown}: a spindle speed or feed of 0")
    depth_name = depth_figure(program)
    figures = record["metric"]["figures"] if metric else record
    ipm = figures["ipm"]
    depth = figures[depth_name] if depth_name else 0.0
    ran = (f"{program['name']} {shown} ({'mm' if metric else 'in'}): {rpm} rpm, {ipm} "
           f"{'mm/min' if metric else 'ipm'}" + (f", depth {depth}" if depth_name else ""))
    return rpm, ipm, depth, ran


def make_oword(program):
    name = "cutdata_" + program["name"]

    def oword(self, *args):
        try:
            rpm, ipm, depth, ran = figures_of_call(self, program, args)
        except Refused as refusal:
            from interpreter import INTERP_ERROR  # only inside the controller
            self.set_errormsg(f"o<{name}>: {refusal}")
            return INTERP_ERROR
        import emccanon  # only inside the controller
        emccanon.MESSAGE(f"o<{name}>: {ran}")
        self.params["_cutdata_rpm"] = rpm
        self.params["_cutdata_ipm"] = ipm
        self.params["_cutdata_depth"] = depth
        self.params["_cutdata_status"] = 0
        return 0.0

    oword.__name__ = name
    oword.__doc__ = f"o<{name}> call " + " ".join(f"[{a}]" for a in program["forms"][-1])
    return name, oword


for _program in DESCRIPTION["programs"]:
    _name, _oword = make_oword(_program)
    globals()[_name] = _oword
    __all__.append(_name)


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
