"""The cutdata O-words inside LinuxCNC's own interpreter (rs274 -i INI -g
PROGRAM), over every golden case of the hole programs that G-code's numbers
can express: the spindle speed, feed rate and depth the interpreter acts on
are those of cutdata's JSON for the same job, on the INI's spindle (its
ceiling and floor as a machine profile); a job
whose record is not usable, or a number that no four-character word
carries (1.125), stops the program with the O-word's message. Calls one
after another give what each gives alone. Then the example part program
runs clean.

    owords_test.py CUTDATA CONFIGURATION GOLDEN_DIR

CONFIGURATION is the example folder as the build copies it; the build's
cutting_data module is on PYTHONPATH. Exits 77 (skipped) without rs274.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from golden_jobs import golden_jobs  # noqa: E402

import cutting_data  # noqa: E402

CALL = re.compile(r"^\s*\d+ N\.\.\.\.\. ([A-Z_]+)\((.*)\)$")
NUMBER = re.compile(r"^-?[0-9]*\.?[0-9]*$")
DESCRIPTION = cutting_data.describe()
PROGRAMS = {p["name"]: p for p in DESCRIPTION["programs"]}


def code_number(kind, word):
    """The O-word number of a code the program takes as typed, or None."""
    for code in DESCRIPTION["codes"][kind]:
        if word in (code["code"], code["lower"]):
            return code["number"]
    return None


def four_characters(value):
    """A word of at most four characters that reads as `value`, or None."""
    for decimals in range(4):
        text = f"{value:.{decimals}f}"
        text = text[1:] if text.startswith("0.") else text
        if float(text) == value and len(text) <= 4:
            return text
    return None


def numbers_for(program, words):
    """The O-word's arguments for a golden job's words, or None when
    G-code's numbers cannot say the same job (a code no number stands for,
    a word that is no number, a number typed longer than its value needs:
    the program reads its first four characters, the O-word the value)."""
    arguments = {a["name"]: a for a in program["arguments"]}
    order = program["forms"][-1]
    for form in program["forms"]:
        if len(form) != len(words):
            continue
        given = {}
        for name, word in zip(form, words):
            kind = arguments[name]["kind"]
            text = word.decode("latin-1")
            if kind == "number":
                if not NUMBER.match(text) or not re.search(r"\d", text):
                    break
                if len(text) > 4 and four_characters(float(text)) is not None:
                    break
                given[name] = float(text)
            elif kind == "flute_digit":
                digits = re.match(r"[0-9]*", text).group(0)
                if not digits:
                    break
                given[name] = float(digits)  # 12FL is 12, which no digit carries
            else:
                number = code_number(kind, text)
                if number is None:
                    break
                given[name] = float(number)
        else:
            last = max(order.index(n) for n in given)
            return [given.get(name, 0.0) for name in order[:last + 1]]
    return None


def interpret(configuration, part, folder, ini="example.ini", units="G20"):
    """The calls a part program makes, in inches (G20) unless told."""
    (Path(folder) / "part.ngc").write_text(units + "\n" + part)
    run = subprocess.run(["rs274", "-i", str(Path(configuration) / ini), "-g",
                          str(Path(folder) / "part.ngc")],
                         cwd=configuration, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         check=False,
                         # rs274 keeps its tool table in $HOME/.tool.mmap,
                         # emptied at each start: one home a run of tests.
                         env=dict(os.environ, HOME=str(folder)))
    calls = []
    for line in run.stdout.decode().splitlines():
        match = CALL.match(line)
        if match:
            calls.append((match.group(1), [a.strip() for a in match.group(2).split(",")]))
    return run.returncode, calls, run.stderr.decode(errors="replace")


def block_for(name, args):
    return (f"o<cutdata_{name}> call " + " ".join(f"[{a!r}]" for a in args) + "\n"
            "S#<_cutdata_rpm> M3\nF#<_cutdata_ipm>\nG1 Z[-#<_cutdata_depth>]\n"
            "(debug, status #<_cutdata_status>)\n")


def part_for(name, args):
    return block_for(name, args) + "M2\n"


def block_depth(binary, profile, name, words, units="in"):
    """The depth cutdata's own G-code block cuts the job to, in the job's
    units, or 0 when its report gives none (the block then has no cycle):
    the O-word must agree with the G-code, which finds the depth its own way."""
    block = subprocess.run(
        [binary, "--format=gcode", f"--units={units}", f"--machine={profile}", "--", name, *words],
        stdout=subprocess.PIPE, check=False).stdout.decode("latin-1")
    cycle = re.search(r"^G9[89] G8\d .*Z-([0-9.]+)", block, re.M)
    return float(cycle.group(1)) if cycle else 0.0


def main():
    binary, configuration, golden, manual = sys.argv[1:5]
    if not shutil.which("rs274"):
        print("SKIPPED: rs274, LinuxCNC's standalone interpreter, is not installed "
              "(apt-get install linuxcnc-uspace)")
        return 77
    os.environ["GOLDEN_DIR"] = golden
    # example.ini's [SPINDLE_0], which the O-words give cutdata as a profile,
    # with its [AXIS_Z]MAX_VELOCITY of 1 in/s as the feed limit.
    spindle = {"name": "[SPINDLE_0] of the INI", "max_rpm": 3000, "min_rpm": 100,
               "max_feed_ipm": 60}
    faults, counts = [], {"set": 0, "stopped": 0, "not expressible": 0}
    # cutdata_owords(7) shows --codes and the example part program as they are.
    codes = subprocess.run([sys.executable, str(Path(__file__).parent / "cutdata_owords.py"),
                            "--codes"], stdout=subprocess.PIPE, check=True).stdout.decode()
    part = (Path(configuration) / "part.ngc").read_text()
    page = Path(manual).read_text().replace("\\-", "-")
    for command, shown in (("cutdata_owords.py --codes", codes), ("cat part.ngc", part)):
        if f".nf\n$ {command}\n{shown}.fi\n" not in page:
            faults.append(f"cutdata_owords(7) does not show '$ {command}' as it is:\n{shown}")
    with tempfile.TemporaryDirectory() as folder:
        profile = Path(folder) / "spindle.json"
        profile.write_text(json.dumps(spindle))
        for name, words in golden_jobs():
            program = PROGRAMS[name]
            shown = name + " " + b" ".join(words).decode("latin-1")
            args = numbers_for(program, words)
            if args is None:
                counts["not expressible"] += 1
                continue
            record = json.loads(subprocess.run(
                [binary, "--format=json", f"--machine={profile}", "--", name, *words],
                stdout=subprocess.PIPE, check=False).stdout)
            # Four characters are all the program reads: a longer number is
            # one the O-word must refuse, whatever the record says.
            too_long = any(four_characters(a) is None for a in args)
            runs = record["usable"] and not too_long and record["rpm"] and record["ipm"]
            status, calls, errors = interpret(configuration, part_for(name, args), folder)
            if not runs:
                counts["stopped"] += 1
                if status == 0 or f"o<cutdata_{name}>:" not in errors:
                    faults.append(f"{shown} {args}: not stopped with the O-word's message "
                                  f"(status {status}): {errors.strip()}")
                continue
            counts["set"] += 1
            if status != 0:
                faults.append(f"{shown} {args}: stopped: {errors.strip()}")
                continue
            speeds = [float(a[1]) for n, a in calls if n == "SET_SPINDLE_SPEED"]
            feeds = [float(a[0]) for n, a in calls if n == "SET_FEED_RATE" and float(a[0]) > 0]
            feed_z = [float(a[2]) for n, a in calls if n == "STRAIGHT_FEED"]
            if speeds[:1] != [round(record["rpm"], 4)]:
                faults.append(f"{shown} {args}: spindle speed {speeds}, JSON {record['rpm']}")
            if feeds[:1] != [round(record["ipm"], 4)]:
                faults.append(f"{shown} {args}: feed rate {feeds}, JSON {record['ipm']}")
            depth = block_depth(binary, profile, name, words)
            if feed_z[:1] != [-round(depth, 4)]:
                faults.append(f"{shown} {args}: depth {feed_z}, the G-code block's {depth}")
            if ("MESSAGE", ['" status 0.000000"']) not in calls:
                faults.append(f"{shown} {args}: #<_cutdata_status> is not 0")

        # Numbers no word of the program carries, and codes out of range.
        for part, message in [
            ("o<cutdata_ream> call [1] [1.125] [1]\nM2\n", "diameter 1.125: no word"),
            ("o<cutdata_ream> call [1] [0.5] [5]\nM2\n", "tool 5: one of 1 HSS"),
            ("o<cutdata_pimsot> call [1.5] [0.5]\nM2\n", "whole number"),
            ("o<cutdata_vorax> call [1] [0.5] [82] [0] [1]\nM2\n", "at most 4 arguments"),
            ("o<cutdata_hudmel> call [0.5]\nM2\n", "no command line of hudmel"),
            # 64 rpm, below example.ini's MIN_FORWARD_VELOCITY.
            ("o<cutdata_hudmel> call [6] [4] [100] [0.002]\nM2\n",
             "slower than the machine runs"),
        ]:
            status, calls, errors = interpret(configuration, part, folder)
            if status == 0 or message not in errors:
                faults.append(f"{part.splitlines()[0]}: not stopped with '{message}': "
                              f"{errors.strip()}")
            if any(n == "SET_SPINDLE_SPEED" for n, _ in calls):
                faults.append(f"{part.splitlines()[0]}: a spindle speed was set")

        # A slower spindle in the INI holds the speed to its ceiling.
        slow = (Path(configuration) / "example.ini").read_text().replace(
            "MAX_FORWARD_VELOCITY = 3000", "MAX_FORWARD_VELOCITY = 1000")
        (Path(configuration) / "slow.ini").write_text(slow)
        profile.write_text(json.dumps(dict(spindle, max_rpm=1000)))
        held = json.loads(subprocess.run(
            [binary, "--format=json", f"--machine={profile}", "ream", "AL", ".5", "HSS"],
            stdout=subprocess.PIPE, check=False).stdout)
        status, calls, errors = interpret(
            configuration, "o<cutdata_ream> call [1] [0.5] [1]\nS#<_cutdata_rpm> M3\n"
            "F#<_cutdata_ipm>\nM2\n", folder, ini="slow.ini")
        speeds = [float(a[1]) for n, a in calls if n == "SET_SPINDLE_SPEED"]
        feeds = [float(a[0]) for n, a in calls if n == "SET_FEED_RATE" and float(a[0]) > 0]
        if held["limited_by"] != ["ceiling"] or (speeds, feeds) != ([held["rpm"]], [held["ipm"]]):
            faults.append(f"a 1000 rpm spindle: {speeds} {feeds}, JSON {held['rpm']} "
                          f"{held['ipm']}: {errors.strip()}")

        # No spindle in the INI: the profile [CUTDATA]MACHINE names, a drill
        # press whose belt steps give 350 rpm for this job.
        press = str(Path(golden).resolve().parent.parent / "cutdata" / "machines" /
                    "drill-press.json")
        stepped = re.sub(r"(MAX|MIN)_FORWARD_VELOCITY = \d+\n", "",
                         (Path(configuration) / "example.ini").read_text())
        stepped = stepped.replace("#MACHINE = machine.profile", "MACHINE = " + press)
        (Path(configuration) / "press.ini").write_text(stepped)
        expected = json.loads(subprocess.run(
            [binary, "--format=json", f"--machine={press}", "ream", "FE", ".5", "COB"],
            stdout=subprocess.PIPE, check=False).stdout)
        status, calls, errors = interpret(
            configuration, "o<cutdata_ream> call [2] [0.5] [2]\nS#<_cutdata_rpm> M3\n"
            "F#<_cutdata_ipm>\nM2\n", folder, ini="press.ini")
        speeds = [float(a[1]) for n, a in calls if n == "SET_SPINDLE_SPEED"]
        if expected["limited_by"] != ["speed_step"] or speeds != [expected["rpm"]]:
            faults.append(f"[CUTDATA]MACHINE: {speeds}, JSON {expected['rpm']}: {errors.strip()}")

        # Under G21 the lengths are mm and the figures mm and mm/min, as
        # cutdata --units mm gives them; each call says what it ran.
        profile.write_text(json.dumps(spindle))
        for name, args, words in [
            ("pimsot", [1, 6.35], ["AL", "6.35"]),
            ("ream", [2, 12.7, 2], ["FE", "12.7", "COB"]),
            ("vorax", [1, 12.7, 82], ["AL", "12.7", "82"]),
            ("talven", [1, 12.7], ["AL", "12.7"]),
            ("hudmel", [10, 4, 60, 0.05], ["10", "DIA", "4", "TEETH", "60", "MMIN", "0.05", "IPT"]),
        ]:
            record = json.loads(subprocess.run(
                [binary, "--format=json", "--units=mm", f"--machine={profile}", "--", name, *words],
                stdout=subprocess.PIPE, check=False).stdout)
            figures = record["metric"]["figures"]
            status, calls, errors = interpret(configuration, part_for(name, args), folder,
                                              units="G21")
            speeds = [float(a[1]) for n, a in calls if n == "SET_SPINDLE_SPEED"]
            feeds = [float(a[0]) for n, a in calls if n == "SET_FEED_RATE" and float(a[0]) > 0]
            feed_z = [float(a[2]) for n, a in calls if n == "STRAIGHT_FEED"]
            depth = block_depth(binary, profile, name, words, units="mm")
            told = [a[0] for n, a in calls if n == "MESSAGE" and a[0].startswith(f'"o<cutdata_{name}>: ')]
            if (status, speeds, feeds, feed_z) != (0, [record["rpm"]], [figures["ipm"]], [-depth]):
                faults.append(f"G21 {name} {args}: status {status}, S {speeds} F {feeds} Z {feed_z}; "
                              f"cutdata --units mm: {record['rpm']} {figures['ipm']} {depth}: "
                              f"{errors.strip()}")
            if not told or " ".join(words) not in told[0] or "(mm)" not in told[0]:
                faults.append(f"G21 {name} {args}: the call does not say what it ran: {told}")

        # A call's figures and message are its own, whatever ran before it
        # in the part program: the same numbers under G20 and G21 are two
        # jobs, a code left out another, and -0, which strict reading
        # refuses, still stops the program after 0 ran.
        sequence = [("G20", "ream", [1, 1, 1]), ("G21", "ream", [1, 1, 1]),
                    ("G21", "ream", [1, 1]), ("G20", "ream", [1, 1, 1]),
                    ("G20", "vorax", [1, 0.5, 82, 0]), ("G21", "vorax", [1, 12.7, 82, 0]),
                    ("G20", "vorax", [1, 0.5, 82, 0]), ("G20", "ream", [1, 1])]
        def acted(calls):  # what the calls told and set, but the feed M2 resets
            return [(n, a) for n, a in calls if n in ("MESSAGE", "SET_SPINDLE_SPEED",
                                                       "STRAIGHT_FEED", "SET_FEED_RATE")
                    and (n != "SET_FEED_RATE" or float(a[0]) > 0)]
        alone = []
        for units, name, args in sequence:
            status, calls, errors = interpret(configuration, part_for(name, args), folder,
                                              units=units)
            alone += acted(calls) if status == 0 else [errors]
        part = "".join(units + "\n" + block_for(name, args) for units, name, args in sequence)
        status, calls, errors = interpret(configuration, part + "M2\n", folder, units="")
        together = acted(calls)
        if status != 0 or together != alone:
            faults.append(f"calls one after another: status {status}, {together}; "
                          f"each alone: {alone}: {errors.strip()}")
        status, calls, errors = interpret(
            configuration, block_for("vorax", [1, 0.5, 82, 0]) + block_for("vorax", [1, 0.5, 82, -0.0])
            + "M2\n", folder)
        if status == 0 or "'-0' would be read as 0" not in errors:
            faults.append(f"tip -0 after tip 0: not stopped (status {status}): {errors.strip()}")

        # A spindle setting the O-words cannot read stops the program,
        # naming the key, rather than leave the spindle unlimited.
        for value in ["1000 rpm", "3,000", "3000;comment", ""]:
            bad = (Path(configuration) / "example.ini").read_text().replace(
                "MAX_FORWARD_VELOCITY = 3000", "MAX_FORWARD_VELOCITY = " + value)
            (Path(configuration) / "bad.ini").write_text(bad)
            status, calls, errors = interpret(configuration, part_for("ream", [1, 0.5]), folder,
                                              ini="bad.ini")
            if status == 0 or "[SPINDLE_0]MAX_FORWARD_VELOCITY" not in errors:
                faults.append(f"MAX_FORWARD_VELOCITY = {value!r}: not stopped naming the key "
                              f"(status {status}): {errors.strip()}")

        status, calls, errors = interpret(configuration,
                                          (Path(configuration) / "part.ngc").read_text(), folder)
        if status != 0 or len([n for n, _ in calls if n == "SET_SPINDLE_SPEED"]) != 3:
            faults.append(f"the example part program: status {status}: {errors.strip()}")

    for fault in faults:
        print("FAIL:", fault)
    print(f"golden jobs of {', '.join(PROGRAMS)}: {counts}")
    if counts["set"] == 0 or counts["stopped"] == 0:
        print("FAIL: the golden jobs should give both figures and stops")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
