"""Every golden job's G-code block, run through LinuxCNC's own interpreter
(rs274 -g): it must run without an error, and the canonical calls it makes
must be the record's: the spindle speed its rpm, the feed rate its ipm, the
deepest feed move its depth, X and Y never moved. A job whose record is not
usable must give no motion at all. The grbl form must hold no canned cycle
and reach the same depth. Each job runs as it is and on a stepped drill
press (cutdata/machines/drill-press.json), whose record's speed is a step.

    gcode_interpreter_test.py CUTDATA GOLDEN_DIR

Exits 77 (skipped) when rs274 is not installed (Debian: linuxcnc-uspace).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from golden_jobs import golden_jobs  # beside this file

# The depth given to the jobs whose report has none, so that every job
# gets its cycle.
GIVEN_DEPTH = "0.5"
CALL = re.compile(r"^\s*\d+ N\.\.\.\.\. ([A-Z_]+)\((.*)\)$")
CANNED_CYCLE = re.compile(r"\bG8[0-9]\b|\bG7[36]\b")


def cutdata(binary, options, program, words):
    return subprocess.run([binary, *options, "--", program, *words],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)


def private_home(folder):
    """rs274 keeps its tool table in $HOME/.tool.mmap, emptied at each
    start: two at once in one home upset each other."""
    return dict(os.environ, HOME=str(folder))


def canonical_calls(block, folder):
    """(name, arguments) of each call rs274 makes for the block, or the
    interpreter's error."""
    program = Path(folder) / "block.ngc"
    program.write_bytes(block + b"M2\n")
    run = subprocess.run(["rs274", "-g", str(program)], cwd=folder, env=private_home(folder),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if run.returncode != 0:
        return None, run.stderr.decode(errors="replace")
    calls = []
    for line in run.stdout.decode().splitlines():
        match = CALL.match(line)
        if match:
            calls.append((match.group(1), [a.strip() for a in match.group(2).split(",")]))
    return calls, ""


def motion(calls):
    """The calls up to the program's end that run the machine."""
    moving = []
    for name, arguments in calls:
        if name == "PROGRAM_END":
            break
        if name in ("STRAIGHT_FEED", "STRAIGHT_TRAVERSE", "START_SPINDLE_CLOCKWISE",
                    "START_SPINDLE_COUNTERCLOCKWISE", "DWELL", "ARC_FEED"):
            moving.append((name, arguments))
    return moving


def check_job(binary, program, words, folder, machine):
    """The faults found in one job's blocks, as lines: in both dialects, and
    on a stepped machine (`machine`, a profile)."""
    shown = program + " " + " ".join(w.decode(errors="replace") for w in words)
    faults = []
    usable_as_is = None
    for dialect, on in (("linuxcnc", []), ("grbl", []), ("linuxcnc", ["--machine=" + machine])):
        record = json.loads(cutdata(binary, ["--format=json"] + on, program, words).stdout)
        # The verdict; and no controller feeds at 0 (zero teeth give a feed
        # of 0 that the record does not flag).
        usable = record["usable"] and record["rpm"] != 0 and record["ipm"] != 0
        if usable_as_is is None:
            usable_as_is = usable
        depth = record.get("depth", record.get("feed_depth", GIVEN_DEPTH))
        options = ["--format=gcode", "--depth=" + GIVEN_DEPTH, "--dialect=" + dialect] + on
        if on:
            dialect += " on the machine"
        block = cutdata(binary, options, program, words).stdout
        calls, error = canonical_calls(block, folder)
        if calls is None:
            faults.append(f"{shown} ({dialect}): rs274 refused the block: {error.strip()}")
            continue
        moving = motion(calls)
        if not usable:
            if moving:
                faults.append(f"{shown} ({dialect}): a record that is not usable gave motion")
            continue
        if dialect.startswith("grbl") and CANNED_CYCLE.search(block.decode()):
            faults.append(f"{shown} (grbl): a canned cycle in the block")
        speeds = [float(a[1]) for n, a in calls if n == "SET_SPINDLE_SPEED"]
        feeds = [float(a[0]) for n, a in calls if n == "SET_FEED_RATE" and float(a[0]) > 0]
        feed_z = [float(a[2]) for n, a in moving if n == "STRAIGHT_FEED"]
        xy_moved = [a for n, a in moving
                    if n.startswith("STRAIGHT") and (float(a[0]) != 0 or float(a[1]) != 0)]
        if speeds[:1] != [round(float(record["rpm"]), 4)]:
            faults.append(f"{shown} ({dialect}): spindle speed {speeds}, record {record['rpm']}")
        if feeds[:1] != [round(float(record["ipm"]), 4)]:
            faults.append(f"{shown} ({dialect}): feed rate {feeds}, record {record['ipm']}")
        if not feed_z or min(feed_z) != -round(float(depth), 4):
            faults.append(f"{shown} ({dialect}): deepest feed move {feed_z}, depth {depth}")
        if xy_moved:
            faults.append(f"{shown} ({dialect}): X or Y moved: {xy_moved}")
    return faults, usable_as_is


def main():
    binary, golden = sys.argv[1], sys.argv[2]
    machine = str(Path(golden).resolve().parent.parent / "cutdata" / "machines" /
                  "drill-press.json")
    if not shutil.which("rs274"):
        print("SKIPPED: rs274, LinuxCNC's standalone interpreter, is not installed "
              "(apt-get install linuxcnc-uspace)")
        return 77
    os.environ["GOLDEN_DIR"] = golden
    faults, usable_jobs, jobs = [], 0, golden_jobs()
    with tempfile.TemporaryDirectory() as folder:
        for program, words in jobs:
            found, usable = check_job(binary, program, words, folder, machine)
            faults += found
            usable_jobs += usable
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(jobs)} golden jobs, {usable_jobs} with motion, through rs274 in both "
          "dialects and on a drill press")
    # A check that no job reaches would pass on anything.
    if usable_jobs == 0 or usable_jobs == len(jobs):
        print("FAIL: the golden jobs should hold both usable records and others")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
