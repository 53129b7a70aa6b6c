#!/usr/bin/python3
"""The Python module against the other ways a script gets the same figures,
each measured in one run, the ways interleaved:

- a batch of 100,000 jobs through cutting_data.run in-process, and a few
  hundred of the same jobs each by its own `cutdata --format json` process
  (what a script without the module does), read with json.loads;
- the talven jobs of the golden cases through cutting_data.run, and the
  same jobs through a plain Python talven written from the program's
  tables and formulas (naive_talven below), which must give the same rpm
  and ipm on every one of them. Calling the library is to be the fast
  way: the status is 1 when a call of the module takes more than half the
  time of the Python calculation.

  PYTHONPATH=build/python/module GOLDEN_DIR=tests/golden \\
    bench/python_module.py build/bin/cutdata
"""
import json
import math
import struct
import subprocess
import sys
import time
from pathlib import Path

# A call of the module against the Python calculation of the same job.
max_module_to_python = 0.5


def measure(cutdata, jobs, in_process_jobs=100_000, spawned_jobs=300, rounds=10):
    """Seconds a job each way, the two interleaved in rounds so that a load
    that comes and goes on the machine weighs on both alike."""
    import cutting_data
    in_process = spawned = 0.0
    done = 0
    for round in range(rounds):
        started = time.perf_counter()
        for i in range(in_process_jobs * round // rounds, in_process_jobs * (round + 1) // rounds):
            program, words = jobs[i % len(jobs)]
            cutting_data.run(program, words)
        in_process += time.perf_counter() - started
        started = time.perf_counter()
        for i in range(spawned_jobs * round // rounds, spawned_jobs * (round + 1) // rounds):
            program, words = jobs[i % len(jobs)]
            output = subprocess.run([cutdata, "--format", "json", program, *words],
                                    capture_output=True, check=False).stdout
            json.loads(output)
        spawned += time.perf_counter() - started
    in_process /= in_process_jobs
    spawned /= spawned_jobs
    return {"in_process_s": in_process, "spawned_s": spawned, "ratio": spawned / in_process,
            "in_process_jobs": in_process_jobs, "spawned_jobs": spawned_jobs}


def summary(figures):
    return ("in-process {in_process_s:.2e} s a job ({in_process_jobs} jobs), "
            "spawned {spawned_s:.2e} s a job ({spawned_jobs} jobs): {ratio:.0f} times faster"
            .format(**figures))


# What a script's author writes to get talven's rpm and ipm without the
# module: the program's table and formulas, each step stored in single
# precision as the program stores it, the figures rounded as its report
# shows them. Plainly, with nothing worked out ahead.

def single(value):
    """The value as a C float holds it."""
    return struct.unpack("f", struct.pack("f", value))[0]


# SFM and inches per tooth for a one-inch counterbore.
TALVEN_CUTTING = {
    ("AL", "HSS"): (350.0, 0.004), ("AL", "COB"): (600.0, 0.006),
    ("AL", "CRB"): (700.0, 0.006), ("AL", "MCR"): (800.0, 0.007),
    ("FE", "HSS"): (40.0, 0.002), ("FE", "COB"): (50.0, 0.003),
    ("FE", "CRB"): (60.0, 0.003), ("FE", "MCR"): (100.0, 0.003),
    ("NI", "HSS"): (20.0, 0.001), ("NI", "COB"): (35.0, 0.0015),
    ("NI", "CRB"): (40.0, 0.0015), ("NI", "MCR"): (60.0, 0.002),
    ("CU", "HSS"): (150.0, 0.003), ("CU", "COB"): (400.0, 0.004),
    ("CU", "CRB"): (500.0, 0.004), ("CU", "MCR"): (600.0, 0.006),
    ("TI", "HSS"): (30.0, 0.003), ("TI", "COB"): (100.0, 0.004),
    ("TI", "CRB"): (125.0, 0.004), ("TI", "MCR"): (150.0, 0.005),
}
# The cutter a material alone is cut with.
TALVEN_USUAL_CUTTER = {"AL": "HSS", "FE": "CRB", "NI": "MCR", "CU": "HSS", "TI": "COB"}
BUILD_MAX_RPM = 3000.0


def typed_code(word, length, codes):
    """A code from the word's first `length` characters, all upper or all
    lower case; None for none."""
    typed = word[:length].decode("latin-1").rstrip(" ")
    if typed.upper() in codes and typed in (typed.upper(), typed.lower()):
        return typed.upper()
    return None


def four_character_number(word):
    """The number the word's first four characters give: digits in their
    places from the last point (or after the last character), anything
    else a zero, the fraction's place values single-precision."""
    field = word[:4].ljust(4, b" ")
    point = field.rfind(b".") + 1 or len(field.rstrip(b" ")) + 1
    value = 0.0
    for i, c in enumerate(field):
        if 48 <= c <= 57:
            power = point - 2 - i if i < point - 1 else point - 1 - i
            place = 10.0 ** power if power >= 0 else single(10.0 ** power)
            value += place * (c - 48)
    return single(value)


def shown(value, decimals):
    """The figure as the report shows it: rounded half up (the figures are
    never negative). A float's 24 bits times a power of ten up to 10^4
    and the half are exact in a double, so this rounds the exact value."""
    scale = 10 ** decimals
    return math.floor(value * scale + 0.5) / scale


def naive_talven(words):
    """(rpm, ipm) of `talven WORD...` (words as bytes), None without figures."""
    material, cutter, flutes = "AL", "HSS", 2.0
    if len(words) == 1 or len(words) == 2:
        if words[-1][:4].ljust(4, b" ") > b"9   ":
            return None  # not a number
        if len(words) == 2:
            material = typed_code(words[0], 2, TALVEN_USUAL_CUTTER)
            if material is None:
                return None
            cutter = TALVEN_USUAL_CUTTER[material]
            if cutter != "HSS":
                flutes = 4.0
        diameter = four_character_number(words[-1])
    elif len(words) == 4:
        material = typed_code(words[0], 2, TALVEN_USUAL_CUTTER)
        cutter = typed_code(words[3], 3, ("HSS", "COB", "CRB", "MCR"))
        if material is None or cutter is None:
            return None
        diameter = four_character_number(words[1])
        flutes = float(words[2][0] - 48) if words[2][:1].isdigit() else 0.0
    else:
        return None
    if diameter == 0.0:
        return None
    sfm, chip_load = TALVEN_CUTTING[material, cutter]
    sfm, chip_load = single(sfm), single(chip_load)
    rpm = sfm * 12.0 / (single(3.1416) * diameter)
    rpm = BUILD_MAX_RPM if rpm >= BUILD_MAX_RPM else single(rpm)
    factor = diameter ** single(1.1) if diameter <= 2.0 else 2.0
    chip_load = single(factor * chip_load)
    ipm = single(chip_load * rpm * flutes / 3.0)
    return shown(rpm, 3), shown(ipm, 2)


def talven_jobs(jobs):
    """The jobs of talven that give figures."""
    import cutting_data
    return [words for program, words in jobs
            if program == "talven" and cutting_data.run(program, words)["rpm"] is not None]


def module_against_python(jobs, calls=200_000, rounds=20):
    """Seconds a talven job by the module and by naive_talven, interleaved
    in rounds, after checking that both give the same rpm and ipm on each."""
    import cutting_data
    for words in jobs:
        record = cutting_data.run("talven", words)
        figures = (record["rpm"], record["ipm"])
        if naive_talven(words) != figures:
            raise AssertionError(f"talven {b' '.join(words)!r}: the module gives {figures}, "
                                 f"the Python calculation {naive_talven(words)}")
    module = python = 0.0
    for round in range(rounds):
        chosen = [jobs[i % len(jobs)] for i in range(calls * round // rounds,
                                                     calls * (round + 1) // rounds)]
        started = time.perf_counter()
        for words in chosen:
            cutting_data.run("talven", words)
        module += time.perf_counter() - started
        started = time.perf_counter()
        for words in chosen:
            naive_talven(words)
        python += time.perf_counter() - started
    return {"module_s": module / calls, "python_s": python / calls,
            "ratio": module / python, "calls": calls, "jobs": len(jobs)}


def python_summary(figures):
    return ("talven: the module {module_s:.3e} s a call, the Python calculation "
            "{python_s:.3e} s ({calls} calls over {jobs} jobs): {ratio:.2f} of its time"
            .format(**figures))


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
    from golden_jobs import golden_jobs
    jobs = golden_jobs()
    print(summary(measure(sys.argv[1], jobs)))
    figures = module_against_python(talven_jobs(jobs))
    print(python_summary(figures))
    if figures["ratio"] > max_module_to_python:
        print(f"above {max_module_to_python}")
        sys.exit(1)
