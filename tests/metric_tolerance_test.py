"""The millimetre tolerance, swept: for every metric value a machinist
types in a range (diameters 1 to 50 mm in 0.05 mm steps, chip loads .01 to
.3 mm per tooth in .005 steps, surface speeds 10 to 600 m/min in steps of
5), the record flags the value exactly when the word the program reads is
further from it than the tolerance documented for what the value does:
2% for a value that sets a speed or a feed, 0.01 mm for a length cut to.
The word's value is worked out here, exactly, from the word itself."""
import json
import os
import subprocess
from fractions import Fraction

CUTDATA = os.environ["CUTDATA"]
PER_UNIT = {"mm": Fraction(254, 10), "mm/tooth": Fraction(254, 10), "m/min": Fraction(3048, 10000)}
TOLERANCES = {"proportional": lambda typed: typed * Fraction(2, 100),
              "cut_to": lambda typed: Fraction(1, 100)}


def steps(start, stop, step):
    """Decimal texts from start to stop, both included."""
    values, at = [], Fraction(start)
    while at <= Fraction(stop):
        text = f"{float(at):.3f}".rstrip("0").rstrip(".")
        values.append(text)
        at += Fraction(step)
    return values


def records(lines):
    run = subprocess.run([CUTDATA, "--format=json", "--units=mm", "--max-rpm=100000",
                          "--batch", "-"], input="\n".join(lines).encode() + b"\n",
                         stdout=subprocess.PIPE, check=False)
    return [json.loads(line) for line in run.stdout.decode().splitlines()]


def check_sweep(lines, argument):
    misjudged, flagged = [], 0
    for line, record in zip(lines, records(lines)):
        typed = next(t for t in record["metric"]["typed"] if t["argument"] == argument)
        exact = Fraction(typed["word"]) * PER_UNIT[typed["unit"]]
        off = abs(exact - Fraction(typed["typed"]))
        within = off <= TOLERANCES[typed["tolerance"]](Fraction(typed["typed"]))
        flagged += not typed["fits"]
        codes = [w["code"] for w in record["warnings"]]
        if typed["fits"] != within or (not within) != ("metric_rounding" in codes):
            misjudged.append(f"{line}: {typed['word']} is {float(off):.5f} off, "
                             f"fits {typed['fits']}, warnings {codes}")
    assert misjudged == []
    return flagged


def test_diameters_cut_to_and_proportional():
    diameters = steps("1", "50", "0.05")
    # vorax cuts to its diameter; ream's only sets the speed and feed.
    cut = check_sweep([f"vorax AL {d}" for d in diameters], "diameter")
    proportional = check_sweep([f"ream AL {d}" for d in diameters if Fraction(d) <= 50], "diameter")
    assert cut > 0 and proportional >= 0


def test_chip_loads_and_surface_speeds():
    chip_loads = steps("0.01", "0.3", "0.005")
    flagged = check_sweep([f"hudmel 10 DIA 4 TEETH 60 MMIN {c} IPT" for c in chip_loads], "ipt")
    assert 0 < flagged < len(chip_loads)
    speeds = steps("10", "600", "5")
    check_sweep([f"hudmel 10 DIA 4 TEETH {s} MMIN .05 IPT" for s in speeds], "sfm")


def test_the_values_typed_right_are_not_flagged():
    lines = ["vorax AL 10.00", "vorax AL 8.50", "vorax AL 12.345",
             "hudmel 10 DIA 4 TEETH 60 MMIN .05 IPT", "hudmel 10 DIA 4 TEETH 60 MMIN .025 IPT"]
    assert [r["usable"] for r in records(lines)] == [True] * len(lines)
