"""Every golden job's G-code block, run through LinuxCNC's own interpreter
(rs274 -g): it must run without an error, and the canonical calls it makes
must be the record's: the spindle speed its rpm, the feed rate its ipm, the
deepest feed move its depth, X and Y never moved. A job whose record is not
usable must give no motion at all. The grbl form must hold no canned cycle
and reach the same depth. Each job runs as it is and on a stepped drill
press (cutdata/machines/drill-press.json), whose record's speed is a step.

Then the blocks inside host programs: every block with motion pasted
between the moves of a host in each of its modes (G20 and G21, G90 and
G91, G94 and G95, and for LinuxCNC G98 and G99; grbl told the host's with
--program-units and --host-modes). After each block the host's modes, read
back from the interpreter, and the calls its next moves make are exactly
those of the same host without the block; inside it the speed, feed (in
the block's units) and deepest Z are the record's, no rapid goes below
the R plane and the tool ends where it started. And --program, for every
job and for a batch of one job of each program: a whole program that runs
with no error and ends with the spindle stopped.

    gcode_interpreter_test.py CUTDATA GOLDEN_DIR

Exits 77 (skipped) when rs274 is not installed (Debian: linuxcnc-uspace).
"""
import json
import os
from concurrent.futures import ThreadPoolExecutor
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
# Each program's figure that means a depth to cut to (cutdata --describe),
# filled by main.
DEPTH_FIGURES = {}
CALL = re.compile(r"^\s*\d+ N\.\.\.\.\. ([A-Z_]+)\((.*)\)$")
CANNED_CYCLE = re.compile(r"\bG8[0-9]\b|\bG7[36]\b")


def cutdata(binary, options, program, words):
    return subprocess.run([binary, *options, "--", program, *words],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)


def private_home(folder):
    """rs274 keeps its tool table in $HOME/.tool.mmap, emptied at each
    start: two at once in one home upset each other."""
    return dict(os.environ, HOME=str(folder))


def canonical_calls(block, folder, end=b"M2\n"):
    """(name, arguments) of each call rs274 makes for the block, or the
    interpreter's error."""
    program = Path(folder) / "block.ngc"
    program.write_bytes(block + end)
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


def depth_to_cut(record):
    """The depth the block must reach: the record's own, else the given one."""
    name = DEPTH_FIGURES.get(record["program"])
    return record[name] if name else GIVEN_DEPTH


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
        depth = depth_to_cut(record)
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
        # The tool follows the cycle: no rapid below the R plane, and it
        # ends at or above where it started (Z0, the interpreter's start).
        rapid_z = [float(a[2]) for n, a in moving if n == "STRAIGHT_TRAVERSE"]
        if any(z < 0.1 - 1e-4 for z in rapid_z):
            faults.append(f"{shown} ({dialect}): a rapid below the R plane: {rapid_z}")
        last_z = [float(a[2]) for n, a in moving if n.startswith("STRAIGHT")][-1:]
        if last_z and last_z[0] < 0:
            faults.append(f"{shown} ({dialect}): the tool ends at Z{last_z[0]}, below its start")
    return faults, usable_as_is


# The host programs: (dialect, units, distance, feed, return mode). The
# host travels at HEIGHT above the work; grbl is told so with --clearance.
HOSTS = [("linuxcnc", u, d, f, r) for u in ("G20", "G21") for d in ("G90", "G91")
         for f in ("G94", "G95") for r in ("G98", "G99")] + \
        [("grbl", u, d, f, "") for u in ("G20", "G21") for d in ("G90", "G91")
         for f in ("G94", "G95")]
HEIGHT = {"G20": "1.0", "G21": "25.4"}
# What the interpreter says of its modes, after each block.
MODES = ("(debug,modes #<_metric> #<_absolute> #<_units_per_minute> #<_units_per_rev> "
         "#<_retract_old_z> #<_plane> #<_motion_mode>)\n")


def host_moves(units, distance, feed, dialect):
    """The host's lines after each block: its modes read back, then moves
    in its own units and modes (a bare axis word in its motion mode)."""
    step = "1.0" if units == "G20" else "25.0"
    rate = ("0.004" if units == "G20" else "0.1") if feed == "G95" else \
        ("20.0" if units == "G20" else "500.0")
    to = step if distance == "G91" else None
    lines = [MODES]
    if dialect == "linuxcnc":
        lines.append(f"X{to or '{x}'}\n")  # G1, the host's motion mode
    lines.append(f"G0 X{to or '{x}'} Y{to or '1.0'}\n")
    lines.append(f"G1 X{to or '{x}'} F{rate}\n")
    return "".join(lines), step


def host_program(host, blocks):
    """The host with each block (None: none) between its moves."""
    dialect, units, distance, feed, ret = host
    start = (f"{units} G17 G90 G94 {ret}\nS500 M3\nG0 Z{HEIGHT[units]}\nG0 X0 Y0\n"
             f"{distance} {feed}\nG1 X0 F{'0.1' if feed == 'G95' else '10.0'}\n")
    moves, step = host_moves(units, distance, feed, dialect)
    text, x = start, 0.0
    for i, block in enumerate(blocks):
        text += f"(host {i})\n"
        if block is not None:
            text += block
        text += f"(after {i})\n"
        x += float(step)
        text += moves.replace("{x}", f"{x:.1f}")
    return (text + "M5\nM2\n").encode()


def segments(calls):
    """The calls of each block (between its host markers) and those of the
    host after it, by the block's number."""
    inside, after, current, where = {}, {}, None, None
    for name, arguments in calls:
        if name == "COMMENT" and arguments and re.fullmatch(r'"(host|after) \d+"', arguments[0]):
            kind, number = arguments[0].strip('"').split()
            current, where = int(number), (inside if kind == "host" else after)
            where[current] = []
            continue
        if where is not None:
            where[current].append((name, arguments))
    return inside, after


def block_options(host):
    dialect, units, distance, feed, _ = host
    options = ["--format=gcode", "--depth=" + GIVEN_DEPTH, "--dialect=" + dialect,
               "--program-units=" + ("in" if units == "G20" else "mm")]
    if dialect == "grbl":
        # The host feeds in G1 when the block comes.
        options += ["--host-modes=" + distance + " " + feed + " G1", "--clearance=1"]
    return options


def last_digit(digits):
    """Half a unit of a figure's last digit: 7.33 gives 0.005."""
    text = str(digits)
    return 0.5 * 10 ** -(len(text) - text.index(".") - 1) if "." in text else 0.5


def check_inside(shown, host, calls, record):
    """Faults of the calls a block made: speed, feed and depth the
    record's (in mm its figures converted, within half the last digit's
    unit), no rapid below R, the tool back where it started."""
    scale = 25.4 if host[1] == "G21" else 1.0
    faults = []
    depth = str(depth_to_cut(record))
    speeds = [float(a[1]) for n, a in calls if n == "SET_SPINDLE_SPEED"]
    feeds = [float(a[0]) for n, a in calls if n == "SET_FEED_RATE" and float(a[0]) > 0]
    moves = [(n, [float(v) for v in a[:3]]) for n, a in calls
             if n in ("STRAIGHT_FEED", "STRAIGHT_TRAVERSE")]

    def same(written, figure):
        if scale == 1.0:
            return written == round(float(figure), 4)
        return abs(written / scale - float(figure)) <= last_digit(figure) + 1e-9

    if speeds[:1] != [round(float(record["rpm"]), 4)]:
        faults.append(f"spindle speed {speeds[:1]}, record {record['rpm']}")
    if not feeds or not same(feeds[0], record["ipm"]):
        faults.append(f"feed {feeds[:1]}, record {record['ipm']} ipm")
    feed_z = [p[2] for n, p in moves if n == "STRAIGHT_FEED"]
    if not feed_z or not same(-min(feed_z), depth):
        faults.append(f"deepest feed {feed_z and min(feed_z)}, depth {depth} in")
    if len({(round(p[0], 3), round(p[1], 3)) for _, p in moves}) > 1:
        faults.append("X or Y moved")
    if any(n == "STRAIGHT_TRAVERSE" and p[2] < 0.1 * scale - 1e-4 for n, p in moves):
        faults.append("a rapid below the R plane")
    if moves and abs(moves[-1][1][2] - float(HEIGHT[host[1]])) > 1e-4:
        faults.append(f"ends at Z{moves[-1][1][2]}, not at the host's height")
    return [f"{shown} in host {' '.join(filter(None, host))}: {f}" for f in faults]


def run_hosts(binary, jobs, home):
    """Every block with motion in every host: the faults found, and how
    many blocks."""
    records = {}
    for program, words in jobs:
        out = cutdata(binary, ["--format=json", "--depth=" + GIVEN_DEPTH], program, words).stdout
        records[(program, tuple(words))] = json.loads(out)
    usable = [(p, w) for p, w in jobs if records[(p, tuple(w))]["usable"]
              and records[(p, tuple(w))]["rpm"] and records[(p, tuple(w))]["ipm"]]

    def one_host(index_host):
        index, host = index_host
        name = " ".join(filter(None, host))
        folder = Path(home) / f"host{index}"
        folder.mkdir()
        blocks = [cutdata(binary, block_options(host), p, w).stdout.decode() for p, w in usable]
        bare, error = canonical_calls(host_program(host, [None] * len(blocks)), folder, b"")
        pasted, error_pasted = canonical_calls(host_program(host, blocks), folder, b"")
        if bare is None or pasted is None:
            return [f"host {name}: rs274 refused it: {(error or error_pasted).strip()}"]
        _, expected = segments(bare)
        inside, after = segments(pasted)
        found = []
        for i, (program, words) in enumerate(usable):
            shown = program + " " + " ".join(w.decode(errors="replace") for w in words)
            if after.get(i) != expected.get(i):
                found.append(f"{shown} in host {name}: after the block {after.get(i)}, "
                             f"without it {expected.get(i)}")
            found += check_inside(shown, host, inside.get(i, []), records[(program, tuple(words))])
        return found

    faults = []
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        for found in pool.map(one_host, enumerate(HOSTS)):
            faults += found
    return faults, len(usable)


def run_programs(binary, jobs, home):
    """--program for every job, and for a batch of one job of each program,
    in both dialects: the faults found."""
    def spindle_stopped(calls):
        state = None
        for name, _ in calls:
            if name.startswith("START_SPINDLE"):
                state = "on"
            elif name == "STOP_SPINDLE_TURNING":
                state = "off"
            elif name == "PROGRAM_END":
                return state == "off"
        return False

    first_of_each = {}
    for program, words in jobs:
        if b" " not in b"".join(words) and all(words):
            first_of_each.setdefault(program, (program, words))
    batch = "".join(p + " " + " ".join(w.decode() for w in ws) + "\n"
                    for p, ws in first_of_each.values()).encode()
    runs = [(d, j) for d in ("linuxcnc", "grbl") for j in jobs + [None]]

    def one(index_run):
        index, (dialect, job) = index_run
        folder = Path(home) / f"program{index}"
        folder.mkdir()
        options = ["--format=gcode", "--program", "--depth=" + GIVEN_DEPTH, "--dialect=" + dialect]
        if job is None:
            shown = "a batch of " + ", ".join(first_of_each)
            text = subprocess.run([binary, *options, "--batch", "-"], input=batch,
                                  stdout=subprocess.PIPE, check=False).stdout
        else:
            shown = job[0] + " " + " ".join(w.decode(errors="replace") for w in job[1])
            text = cutdata(binary, options, *job).stdout
        calls, error = canonical_calls(text, folder, b"")
        if calls is None:
            return [f"--program {shown} ({dialect}): rs274 refused it: {error.strip()}"]
        if not spindle_stopped(calls):
            return [f"--program {shown} ({dialect}): the spindle is not stopped at its end"]
        if job is None and text.count(b"M0\n") != len(first_of_each) - 1:
            return [f"--program {shown} ({dialect}): not one tool change between two jobs"]
        return []

    faults = []
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        for found in pool.map(one, enumerate(runs)):
            faults += found
    return faults


def main():
    binary, golden = sys.argv[1], sys.argv[2]
    machine = str(Path(golden).resolve().parent.parent / "cutdata" / "machines" /
                  "drill-press.json")
    if not shutil.which("rs274"):
        print("SKIPPED: rs274, LinuxCNC's standalone interpreter, is not installed "
              "(apt-get install linuxcnc-uspace)")
        return 77
    os.environ["GOLDEN_DIR"] = golden
    described = json.loads(subprocess.run([binary, "--describe"], stdout=subprocess.PIPE,
                                          check=True).stdout)
    for described_program in described["programs"]:
        for figure in described_program["figures"]:
            if figure["meaning"] == "depth_to_cut":
                DEPTH_FIGURES[described_program["name"]] = figure["name"]
    faults, usable_jobs, jobs = [], 0, golden_jobs()
    with tempfile.TemporaryDirectory() as folder:
        for program, words in jobs:
            found, usable = check_job(binary, program, words, folder, machine)
            faults += found
            usable_jobs += usable
        found, pasted = run_hosts(binary, jobs, folder)
        faults += found
        faults += run_programs(binary, jobs, folder)
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(jobs)} golden jobs, {usable_jobs} with motion, through rs274 in both "
          f"dialects and on a drill press; {pasted} blocks in each of {len(HOSTS)} host "
          "programs; --program for each job and a batch")
    # A check that no job reaches would pass on anything.
    if usable_jobs == 0 or usable_jobs == len(jobs):
        print("FAIL: the golden jobs should hold both usable records and others")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
