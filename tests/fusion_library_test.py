"""cutdata --format fusion against the relations a Fusion 360 tool
library's presets keep with their tool, as Fusion's own exports show them
(v_c = pi * DC * n / 12 in ft/min from inches, / 1000 in m/min from mm;
v_f = n * f_z * NOF; f_n = v_f_plunge / n).

For every golden job, in inches and in mm, run as one batch: the output is
one JSON library; each usable record has its tool, in order, numbered by
its line, and no other record has one; the preset's n and the rpm worked
out from v_c and DC are the record's rpm, v_f from f_z and NOF and
v_f_plunge from f_n are the record's feed to its last digit, and a hole
tool plunges at its full feed; DC is the record's diameter; a chamfer
mill's TA is half the record's included angle. A batch with no usable job
is still a library, with no tool.

    fusion_library_test.py CUTDATA GOLDEN_DIR
"""
import json
import math
import os
import subprocess
import sys
from decimal import Decimal

from golden_jobs import golden_jobs  # beside this file

# The tool types of Fusion's tool libraries.
FUSION_TYPES = {"drill", "spot drill", "center drill", "chamfer mill", "counter sink",
                "counter bore", "flat end mill", "reamer"}
# Per unit of a library: its name, the record's feed, the divisor of v_c,
# mm in one of its lengths.
UNITS = {
    "in": ("inches", lambda r: r["ipm"], 12.0, 25.4),
    "mm": ("millimeters", lambda r: r["metric"]["figures"]["ipm"], 1000.0, 1.0),
}


def half_a_digit(text):
    """Half a unit of the last digit of a figure's text."""
    return Decimal(1).scaleb(Decimal(text).as_tuple().exponent) / 2


def run(cutdata, fmt, units, batch):
    return subprocess.run([cutdata, "--format", fmt, "--units", units, "--batch", "-"],
                          input=batch, capture_output=True, check=False).stdout.decode()


def check_tool(units, record, tool):
    """What is wrong with a usable record's tool, as a list of texts."""
    unit_name, record_feed, vc_divisor, mm_per_unit = UNITS[units]
    rpm, feed = record["rpm"], record_feed(record)
    geometry = tool["geometry"]
    preset = tool["start-values"]["presets"][0]
    problems = []
    if tool["unit"] != unit_name or tool["type"] not in FUSION_TYPES:
        problems.append(f"a tool of type {tool['type']!r} in {tool['unit']!r}")
    number = tool["post-process"]["number"]
    if number != record["line"] or tool["post-process"]["diameter-offset"] != number:
        problems.append(f"tool number {number} on line {record['line']}")
    dc, nof = float(geometry["DC"]), geometry["NOF"]
    n = float(preset["n"])
    derived = {
        "n": (preset["n"], rpm),
        "rpm from v_c and DC": (float(preset["v_c"]) * vc_divisor / (math.pi * dc), rpm),
        "v_f": (preset["v_f"], feed),
        "v_f from n, f_z and NOF": (n * float(preset["f_z"]) * nof, feed),
        "plunge feed from n and f_n": (n * float(preset["f_n"]), feed),
        "v_f_plunge": (preset["v_f_plunge"], feed),
    }
    for what, (value, wanted) in derived.items():
        if abs(Decimal(value) - Decimal(wanted)) > half_a_digit(wanted):
            problems.append(f"{what} {value}, the record's {wanted}")
    if abs(dc * mm_per_unit - float(record["diameter"]) * 25.4) > 1e-9:
        problems.append(f"DC {geometry['DC']} {unit_name}, the record's {record['diameter']} in")
    if tool["type"] == "chamfer mill":
        if Decimal(geometry.get("TA", -1)) * 2 != Decimal(record["included_angle"]):
            problems.append(f"TA {geometry.get('TA')}, an included angle of "
                            f"{record['included_angle']}")
    return problems


def main():
    cutdata, golden = sys.argv[1:3]
    os.environ["GOLDEN_DIR"] = golden
    jobs = golden_jobs()
    batch = b"".join(p.encode() + b" " + b" ".join(w) + b"\n" for p, w in jobs)
    failures, checked = [], 0
    for units in UNITS:
        records = [json.loads(line, parse_float=str) for line in
                   run(cutdata, "json", units, batch).splitlines()]
        library = json.loads(run(cutdata, "fusion", units, batch), parse_float=str)
        usable = [r for r in records if r["usable"]]
        if len(library["data"]) != len(usable) or len(usable) == len(records):
            failures.append(f"{units}: {len(library['data'])} tools for {len(usable)} usable "
                            f"records of {len(records)}")
            continue
        for record, tool in zip(usable, library["data"]):
            job = " ".join([record["program"], *record["words"]])
            checked += 1
            if tool["description"] != job:
                failures.append(f"{units}: {job}: the tool of {tool['description']!r}")
                continue
            failures += [f"{units}: {job}: {problem}" for problem in check_tool(units, record,
                                                                                 tool)]
    # Not one usable job: the library stands, empty.
    empty = json.loads(run(cutdata, "fusion", "in", b"ream FE 9 COB\nnot_a_program 1\n"))
    if empty["data"] != [] or "version" not in empty:
        failures.append(f"a batch without a usable job gives {empty!r}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{checked} tools through Fusion's relations, {len(failures)} failures")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
