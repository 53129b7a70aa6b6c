"""A hole's G-code through LinuxCNC's own interpreter (rs274 -g): one hole
of each kind, in inches and in mm, runs with no error; within each step
(the calls between two tool changes) the spindle speed is the step's, the
feed its feed, a tap's synchronised pitch times its speed its feed, and no
move goes below the step's depth, which the step's feed moves reach.

    hole_gcode_test.py CUTDATA

Exits 77 (skipped) when rs274 is not installed (Debian: linuxcnc-uspace).
"""
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

CALL = re.compile(r"^\s*\d+ N\.\.\.\.\. ([A-Z_]+)\((.*)\)$")
FIGURES = ["--drill-sfm", "80", "--drill-ipr", ".004", "--tap-rpm", "300"]
METRIC_FIGURES = ["--drill-sfm", "25", "--drill-ipr", ".1", "--tap-rpm", "300"]
HOLES = [("counterbore", "1/4", "AL"), ("countersink", "#10", "AL"), ("ream", ".500", "FE"),
         ("tap", "1/4-20", "AL"), ("tap", "M8", "AL"), ("spot", ".25", "AL"),
         ("counterbore", "M6", "AL"), ("tap", "#4-40", "AL")]
METRIC_HOLES = [("counterbore", "M6", "AL"), ("ream", "10", "AL"), ("tap", "M8", "FE"),
                ("tap", "1/4-20", "AL"), ("countersink", "M6", "AL"), ("spot", "6", "AL")]


def calls(program, folder):
    path = Path(folder) / "hole.ngc"
    path.write_bytes(program)
    done = subprocess.run(["rs274", "-g", str(path)], capture_output=True, check=False,
                          env={"HOME": folder, "PATH": "/usr/bin:/bin"})
    found = [CALL.match(line) for line in done.stdout.decode().splitlines()]
    return done, [(m.group(1), m.group(2)) for m in found if m]


def per_step(found):
    """The calls of each step: those between one PROGRAM_STOP and the next."""
    steps, current = [], []
    for name, arguments in found:
        if name == "PROGRAM_STOP":
            steps.append(current)
            current = []
        else:
            current.append((name, arguments))
    steps.append(current)
    return steps


def numbers(arguments):
    return [float(x) for x in re.findall(r"-?\d+\.\d+", arguments)]


def expected(step, metric):
    """The step's speed, feed and depth as its record gives them."""
    if step["program"] is None:
        return step["rpm"], step["feed"], step["depth"]
    record = step["record"]
    figures = record["metric"]["figures"] if metric else record
    depth = step["depth"]
    for name in ("depth", "feed_depth"):
        if depth is None and figures.get(name) is not None:
            depth = figures[name]
    feed = figures["ipm"]
    return figures["rpm"], feed, depth


def check(units, hole, figures, folder):
    options = ["--units", units] + figures
    kind, size, material = hole
    record = json.loads(subprocess.run([CUTDATA, "--format", "json", *options, "hole", kind, size,
                                        material], capture_output=True, check=False).stdout)
    program = subprocess.run([CUTDATA, "--format", "gcode", *options, "hole", kind, size,
                              material], capture_output=True, check=False)
    faults = []
    name = f"{units} {kind} {size}"
    if program.returncode != record["status"]:
        faults.append(f"{name}: G-code status {program.returncode}, record {record['status']}")
    done, found = calls(program.stdout, folder)
    if done.returncode != 0 or b"error" in done.stderr.lower():
        return faults + [f"{name}: rs274: {done.stderr.decode()[:300]}"]
    steps = per_step(found)
    if len(steps) != len(record["steps"]):
        return faults + [f"{name}: {len(steps)} steps in the program, {len(record['steps'])} in the record"]
    for step, made in zip(record["steps"], steps):
        rpm, feed, depth = expected(step, units == "mm")
        where = f"{name} step {step['step']} ({step['operation']})"
        speeds = [numbers(a)[-1] for n, a in made if n == "SET_SPINDLE_SPEED"]
        if not speeds or abs(speeds[0] - float(rpm)) > 1e-3:
            faults.append(f"{where}: speed {speeds}, the step's {rpm}")
        zs = [numbers(a)[2] for n, a in made if n in ("STRAIGHT_FEED", "STRAIGHT_TRAVERSE", "RIGID_TAP")]
        if step["operation"] == "tap":
            sync = [numbers(a)[0] for n, a in made if n == "START_SPEED_FEED_SYNC"]
            if not sync or abs(sync[0] * speeds[0] - float(feed)) > 1e-3:
                faults.append(f"{where}: pitch {sync} x {speeds} is not the feed {feed}")
        else:
            feeds = [numbers(a)[0] for n, a in made if n == "SET_FEED_RATE" and numbers(a)[0] > 0]
            if float(feed) not in [round(f, 4) for f in feeds]:
                faults.append(f"{where}: feeds {feeds}, the step's {feed}")
        deepest = min(zs)
        if abs(deepest + float(depth)) > 1e-3:
            faults.append(f"{where}: deepest Z {deepest}, the step's depth {depth}")
    return faults


def main():
    if shutil.which("rs274") is None:
        print("rs274 not found: install linuxcnc-uspace (skipped)")
        return 77
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        for hole in HOLES:
            faults += check("in", hole, FIGURES, folder)
        for hole in METRIC_HOLES:
            faults += check("mm", hole, METRIC_FIGURES, folder)
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(HOLES) + len(METRIC_HOLES)} holes through rs274 -g")
    return 1 if faults else 0


if __name__ == "__main__":
    CUTDATA = sys.argv[1]
    sys.exit(main())
