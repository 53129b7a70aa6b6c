"""cutdata hole: each program's step is byte for byte the record of
`cutdata --format json PROGRAM WORDS` under the same options; the sizes
chosen are the known ones; a drill's and a tap's figures come from the
user's own and nothing else; a size outside the data is refused saying
what is covered."""
import json
import math
import os
import subprocess
from pathlib import Path

import pytest

CUTDATA = os.environ["CUTDATA"]
MACHINES = Path(os.environ["SOURCE_DIR"]) / "cutdata" / "machines"


def run(*words):
    return subprocess.run([CUTDATA, *words], capture_output=True, check=False)


def hole_json(options, kind, size, *material):
    done = run("--format", "json", *options, "hole", kind, size, *material)
    # (2 where --strict refuses a step's words: its record says so.)
    assert done.returncode in (0, 1, 2), done.stderr.decode()
    line = done.stdout.decode()
    assert line.endswith("\n") and line.count("\n") == 1
    return line, json.loads(line), done.returncode


# One hole of each kind over sizes of both systems, under the options
# that change a program's record: millimetres, a machine profile, --strict.
HOLES = [
    ("counterbore", "#10", "AL"), ("counterbore", "1/4", "FE"), ("counterbore", "1", ""),
    ("counterbore", "M6", "AL"), ("counterbore", "M24", "TI"),
    ("countersink", "#4", "AL"), ("countersink", "1/2", ""), ("countersink", "M8", "FE"),
    ("ream", ".500", "AL"), ("ream", ".25", "FE"),
    ("tap", "1/4-20", "AL"), ("tap", "#10-32", ""), ("tap", "M8", "FE"), ("tap", "M8x1", "AL"),
    ("tap", "9/16-18", "AL"),
    ("spot", ".25", "AL"),
]
OPTIONS = [
    [],
    ["--units", "mm"],
    ["--machine", str(MACHINES / "drill-press.json")],
    ["--units", "mm", "--machine", str(MACHINES / "small-mill-mm.json"), "--strict"],
    ["--max-rpm", "6000", "--fit", "loose", "--thread-percent", "65"],
]


def metric_size(kind, size, options):
    """A ream or a spot is sized in the job's units: a figure in mm there."""
    if "mm" in options and kind in ("ream", "spot"):
        return str(round(float(size) * 25.4))
    return size


@pytest.mark.parametrize("options", OPTIONS, ids=lambda o: " ".join(o) or "inches")
def test_every_program_step_is_the_programs_own_record(options):
    mismatched = []
    for kind, size, material in HOLES:
        size = metric_size(kind, size, options)
        # The hole's own options are no program's.
        program_options = [o for o in options if o not in ("--fit", "loose", "--thread-percent", "65")]
        line, hole, _ = hole_json(options, kind, size, *([material] if material else []))
        programs = [step for step in hole["steps"] if step["program"]]
        assert programs, f"{kind} {size}: no program step"
        for step in programs:
            record = step["record"]
            depth = ["--depth", str(step["depth"])] if step["depth"] is not None else []
            alone = run("--format", "json", *program_options, *depth, step["program"],
                        *record["words"])
            # The record's bytes as they stand in the hole's line.
            if b'"record":' + alone.stdout.rstrip(b"\n") + b"}" not in line.encode():
                mismatched.append(f"{kind} {size} step {step['step']}: "
                                  f"{step['program']} {' '.join(record['words'])} {depth}")
    assert mismatched == []


KNOWN_SIZES = [
    # options, kind, size: the sizes the shop knows by heart
    ([], "counterbore", "1/4", {"clearance_drill": ("9/32", "0.28125"),
                                "counterbore": ("13/32", "0.40625")}),
    (["--fit", "close"], "counterbore", "1/4", {"clearance_drill": ("17/64", "0.265625")}),
    ([], "counterbore", "M6", {"clearance_drill": ("6.6 mm", "0.2598"),
                               "counterbore": ("11 mm", "0.4331")}),
    (["--units", "mm"], "counterbore", "M6", {"clearance_drill": ("6.6 mm", "6.6"),
                                              "counterbore_depth": (None, "6.8")}),
    # An inch size in mm exactly (x 25.4), a metric one in inches to 0.0001.
    (["--units", "mm"], "counterbore", "1/4", {"clearance_drill": ("9/32", "7.14375"),
                                               "counterbore": ("13/32", "10.31875")}),
    ([], "countersink", "1/4", {"countersink": (None, "0.531")}),
    ([], "ream", ".500", {"drill": ("31/64", "0.484375"), "stock": (None, "0.0156")}),
    (["--units", "mm"], "ream", "12", {"drill": ("11.8 mm", "11.8"), "stock": (None, "0.20")}),
    ([], "tap", "1/4-20", {"tap_drill": ("#7", "0.2010")}),
    (["--units", "mm"], "tap", "M8", {"tap_drill": ("6.8 mm", "6.8")}),
    ([], "tap", "9/16-18", {"tap_drill": ("12.9 mm", "0.5079")}),
    ([], "tap", "5/8-18", {"tap_drill": ("14.5 mm", "0.5709")}),
]


@pytest.mark.parametrize("options,kind,size,expected", KNOWN_SIZES)
def test_the_sizes_chosen_are_the_known_ones(options, kind, size, expected):
    _, hole, _ = hole_json(options, kind, size)
    chosen = {s["size"]: (s["tool"], s["value"]) for s in hole["sizes"]}
    for what, (tool, value) in expected.items():
        assert chosen[what][1] == value, what
        if tool is not None:
            assert chosen[what][0] == tool, what
    for size_row in hole["sizes"]:
        assert size_row["source"], size_row


def test_steps_in_order_with_their_depths():
    _, hole, _ = hole_json(["--depth", "1.2"], "counterbore", "1/4", "AL")
    assert [s["operation"] for s in hole["steps"]] == ["spot", "drill", "counterbore"]
    spot, drill, bore = hole["steps"]
    assert (drill["depth"], drill["tool"], bore["depth"]) == (1.2, "9/32 drill", 0.25)
    assert bore["record"]["words"] == ["AL", ".406"] and spot["record"]["words"] == ["AL", ".281"]
    # A program reads four characters of an inch length; in mm, to 0.01 mm.
    _, metric, _ = hole_json(["--units", "mm"], "counterbore", "1/4", "AL")
    assert metric["steps"][2]["record"]["words"] == ["AL", "10.31"]
    _, tapped, _ = hole_json([], "tap", "1/4-20")
    assert [s["operation"] for s in tapped["steps"]] == ["spot", "drill", "tap"]
    # Full thread 1.5 D deep by default; the drill 3 pitches and its point deeper.
    assert tapped["depth"] == 0.375 and tapped["steps"][2]["depth"] == 0.375
    assert tapped["steps"][1]["depth"] == pytest.approx(0.375 + 3 * 0.05 + 0.3 * 0.201, abs=1e-4)
    assert tapped["real_thread_percent"] == 75


def test_a_drill_and_a_tap_have_figures_only_from_the_users_own():
    _, bare, status = hole_json([], "tap", "1/4-20")
    drill, tap = bare["steps"][1], bare["steps"][2]
    assert (drill["rpm"], drill["feed"], tap["rpm"], tap["feed"]) == (None, None, None, None)
    assert status == 0 and bare["usable"]
    cases = [
        # options, tap rpm, the drill's speed from its surface speed and diameter
        (["--drill-sfm", "80", "--drill-ipr", ".004", "--tap-rpm", "300"], "1/4-20", 0.201, 0.05),
        (["--drill-sfm", "60", "--drill-ipr", ".003", "--tap-rpm", "250"], "#10-32", 0.159, 1 / 32),
        (["--drill-sfm", "80", "--drill-ipr", ".004", "--tap-rpm", "200"], "M8", 6.8 / 25.4,
         1.25 / 25.4),
    ]
    for options, thread, diameter, pitch in cases:
        _, hole, _ = hole_json(options, "tap", thread)
        drill, tap = hole["steps"][1], hole["steps"][2]
        sfm, ipr, tap_rpm = float(options[1]), float(options[3]), float(options[5])
        assert drill["rpm"] == round(12 * sfm / (math.pi * diameter)), thread
        assert drill["feed"] == pytest.approx(drill["rpm"] * ipr, abs=0.005), thread
        assert tap["rpm"] == tap_rpm and tap["pitch"] == pytest.approx(pitch, abs=1e-6)
        assert tap["feed"] == pytest.approx(tap_rpm * tap["pitch"], abs=1e-4), thread
    # In mm: m/min and mm per revolution, a metric tap's pitch exactly.
    _, metric, _ = hole_json(["--units", "mm", "--drill-sfm", "25", "--drill-ipr", ".1",
                              "--tap-rpm", "200"], "tap", "M8")
    drill, tap = metric["steps"][1], metric["steps"][2]
    assert drill["rpm"] == round(1000 * 25 / (math.pi * 6.8)) and tap["feed"] == 250
    assert (tap["pitch"], tap["feed_unit"]) == (1.25, "mm/min")


def test_the_machine_holds_a_drill_and_a_tap_over_it_flags_the_hole():
    press = ["--machine", str(MACHINES / "drill-press.json")]
    _, held, _ = hole_json(press + ["--drill-sfm", "300", "--drill-ipr", ".004"], "tap", "#4-40")
    assert held["steps"][1]["rpm"] == 1500 and held["steps"][1]["notes"]
    done = run("--format", "json", *press, "--tap-rpm", "2000", "hole", "tap", "1/4-20")
    hole = json.loads(done.stdout)
    assert done.returncode == 1 and not hole["usable"] and not hole["steps"][2]["usable"]
    assert b"NOT FOR CUTTING" in done.stderr
    # The words a hole gives its programs are four characters, as they read
    # them: --strict finds nothing to refuse in an inch hole.
    strict = run("--format", "json", "--strict", "hole", "counterbore", "1/4")
    assert strict.returncode == 0 and json.loads(strict.stdout)["usable"]
    # A program's step that is not usable makes the hole not usable: the
    # router's floor is above the center drill's and the counterbore's
    # speeds in steel.
    router = run("--format", "json", "--machine", str(MACHINES / "router.json"),
                 "hole", "counterbore", "1", "FE")
    hole = json.loads(router.stdout)
    assert router.returncode == 1 and not hole["usable"]
    assert not hole["steps"][0]["record"]["usable"] and not hole["steps"][2]["record"]["usable"]
    # In mm a step's words are the millimetres of the inch word its program
    # reads, so the millimetre rule finds nothing off: the 1 in screw's
    # 1-3/32 clearance drill (27.78 mm) is spotted as 27.69, pimsot's 1.09.
    metric = run("--format", "json", "--units", "mm", "hole", "counterbore", "1")
    hole = json.loads(metric.stdout)
    assert metric.returncode == 0 and hole["usable"]
    assert hole["steps"][0]["record"]["words"] == ["27.69"]


def test_every_format_gives_the_steps():
    text = run("hole", "ream", ".500", "AL")
    assert text.returncode == 0
    assert b"Step 3: ream, .500 reamer" in text.stdout and b" REAM AL  .500(DIA)" in text.stdout
    csv = run("--format", "csv", "hole", "tap", "1/4-20")
    rows = csv.stdout.decode().split("\r\n")
    header = rows[0].split(",")
    assert header[:4] == ["hole", "size", "hole_units", "step"] and "program" in header
    steps = [r for r in rows[1:] if r.startswith("tap,1/4-20,")]
    assert [r.split(",")[4] for r in steps] == ["spot", "drill", "tap"]


REFUSALS = [
    (["hole", "tap", "1/4-21"], "hole tap: no thread '1/4-21'; covered: unified #0-80 to 1-14 "
     "(UNC, UNF), ISO metric M2 to M24 coarse and fine (M8, M8x1)"),
    (["hole", "counterbore", "M7"], "covered: inch #0 to 1, metric M2 to M24"),
    (["hole", "countersink", "M24"], "covered: inch #0 to 1, metric M2 to M20"),
    (["hole", "ream", "1.5"], "covered: finished diameters over 0 up to 1 in"),
    (["--units", "mm", "hole", "ream", "60"], "over 0 up to 50 mm"),
    (["hole", "ream", "1/2"], "no finished diameter '1/2'"),
    (["hole", "spot", "3"], "covered: 0.03 to 1.5 in"),
    (["hole", "drill", ".25"], "no kind 'drill' (counterbore, countersink, ream, tap, spot)"),
    (["hole", "tap"], "hole takes KIND SIZE [MATERIAL]"),
    (["--depth", ".2", "hole", "counterbore", "1/4"], "not below the counterbore's 0.2500 in"),
    (["--fit", "snug", "hole", "counterbore", "1/4"], "--fit takes close, normal or loose"),
    (["--thread-percent", "40", "hole", "tap", "M8"], "--thread-percent takes a thread percentage"),
    (["--tap-rpm", "0", "hole", "tap", "M8"], "--tap-rpm takes"),
    (["--fit", "close", "talven", "AL", ".5"], "--fit is for hole KIND SIZE"),
    (["--drill-ipr", ".5", "hole", "ream", ".5"], "--drill-ipr takes a feed per revolution"),
    (["--depth", ".5", "hole", "spot", ".25"], "hole spot: takes no --depth"),
    (["--format", "tbl", "hole", "ream", ".5", "AL"], "not a hole's steps"),
    (["hole", "counterbore", "1/4", "AL", "--fit", "close"],
     "'--fit' after the program's name: options go before PROGRAM"),
    (["--format", "fusion", "hole", "ream", ".5", "AL"], "not a hole's steps"),
]


@pytest.mark.parametrize("words,message", REFUSALS, ids=lambda w: " ".join(w) if isinstance(w, list) else "")
def test_a_size_outside_the_data_is_refused_saying_what_is_covered(words, message):
    done = run(*words)
    assert done.returncode == 2 and done.stdout == b""
    assert message in done.stderr.decode()


def test_a_batch_answers_hole_lines_among_jobs():
    lines = b"talven AL .5\nhole tap 1/4-20 AL\nhole tap 1/4-21\nream AL .5\n"
    done = subprocess.run([CUTDATA, "--format", "json", "--batch", "-"], input=lines,
                          capture_output=True, check=False)
    records = [json.loads(line) for line in done.stdout.decode().splitlines()]
    assert [r.get("program", r.get("hole")) for r in records] == ["talven", "tap", "ream"]
    assert records[1]["line"] == 2 and done.returncode == 2
    assert b"line 3: hole tap: no thread '1/4-21'" in done.stderr


def test_a_hole_line_in_a_library_batch_leaves_the_library_whole():
    lines = b"ream AL .5\nhole ream .5 AL\n"
    done = subprocess.run([CUTDATA, "--format", "fusion", "--batch", "-"], input=lines,
                          capture_output=True, check=False)
    library = json.loads(done.stdout)
    assert [tool["description"] for tool in library["data"]] == ["ream AL .5"]
    assert done.returncode == 2 and b"line 2: hole: a tool table or library" in done.stderr
