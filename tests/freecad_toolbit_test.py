"""cutdata --format fctb against FreeCAD's own derivation of a toolbit's
feeds-and-speeds preset (src/Mod/CAM/Path/Tool/FeedsSpeeds/providers.py,
_derive_from_engineering): rpm = surface_speed * 1000 / (pi * diameter in
mm); horizontal feed = rpm * flutes * chipload (flutes unknown: 1);
vertical feed = horizontal * vert_feed_ratio. For every golden job, in
inches and in mm, each usable record has its toolbit, in order, and no
other record has one; the derivation gives back the record's rpm to its
last digit and its feed to its last digit (the feed a hole tool plunges
at, the vertical one, equal to the horizontal); the diameter is the
record's; the shape is one of FreeCAD's.

    freecad_toolbit_test.py CUTDATA GOLDEN_DIR
"""
import json
import math
import os
import subprocess
import sys
from decimal import Decimal

from golden_jobs import golden_jobs  # beside this file

# FreeCAD's shapes (src/Mod/CAM/Tools/Shape/) and the shape-type each names.
SHAPES = {"drill.fcstd": "Drill", "chamfer.fcstd": "Chamfer", "reamer.fcstd": "Reamer",
          "endmill.fcstd": "Endmill"}
MM = {"mm": 1.0, "in": 25.4}


def freecad_derivation(toolbit):
    """(rpm, horizontal feed, vertical feed, diameter in mm) as FreeCAD
    works them out from the toolbit's first preset."""
    value, unit = toolbit["parameter"]["Diameter"].split(" ")
    diameter_mm = float(value) * MM[unit]
    flutes = toolbit["parameter"].get("Flutes")
    flutes = flutes if flutes and flutes > 0 else 1
    preset = toolbit["presets"][0]
    spindle = preset["surface_speed"] * 1000.0 / (math.pi * diameter_mm)
    horizontal = spindle * flutes * preset["chipload"]
    return spindle, horizontal, horizontal * preset.get("vert_feed_ratio", 0.33), diameter_mm


def half_a_digit(text):
    """Half a unit of the last digit of a figure's text."""
    return Decimal(1).scaleb(Decimal(text).as_tuple().exponent) / 2


def run(cutdata, fmt, units, batch):
    return subprocess.run([cutdata, "--format", fmt, "--units", units, "--batch", "-"],
                          input=batch, capture_output=True, check=False).stdout.decode()


def main():
    cutdata, golden = sys.argv[1:3]
    os.environ["GOLDEN_DIR"] = golden
    jobs = golden_jobs()
    batch = b"".join(p.encode() + b" " + b" ".join(w) + b"\n" for p, w in jobs)
    failures, checked = [], 0
    for units in ["in", "mm"]:
        records = [json.loads(line, parse_float=str) for line in
                   run(cutdata, "json", units, batch).splitlines()]
        toolbits = [json.loads(line) for line in run(cutdata, "fctb", units, batch).splitlines()]
        usable = [r for r in records if r["usable"]]
        if len(toolbits) != len(usable):
            failures.append(f"{units}: {len(toolbits)} toolbits for {len(usable)} usable records")
            continue
        for record, toolbit in zip(usable, toolbits):
            job = " ".join([record["program"], *record["words"]])
            checked += 1
            if toolbit["name"] != job or toolbit["version"] != 2:
                failures.append(f"{units}: {job}: the toolbit of {toolbit['name']!r}")
                continue
            if SHAPES.get(toolbit["shape"]) != toolbit["shape-type"]:
                failures.append(f"{units}: {job}: no FreeCAD shape {toolbit['shape']!r}")
            spindle, horizontal, vertical, diameter_mm = freecad_derivation(toolbit)
            feed = record["metric"]["figures"]["ipm"] if units == "mm" else record["ipm"]
            feed_derived = vertical if units == "mm" else vertical / 25.4
            if abs(Decimal(spindle) - Decimal(record["rpm"])) > half_a_digit(record["rpm"]):
                failures.append(f"{units}: {job}: FreeCAD's rpm {spindle}, the record's "
                                f"{record['rpm']}")
            if abs(Decimal(feed_derived) - Decimal(feed)) > half_a_digit(feed):
                failures.append(f"{units}: {job}: FreeCAD's plunge feed {feed_derived}, the "
                                f"record's {feed}")
            if vertical != horizontal:
                failures.append(f"{units}: {job}: plunges at {vertical}, not its full feed "
                                f"{horizontal}")
            if abs(diameter_mm - float(record["diameter"]) * 25.4) > 1e-9:
                failures.append(f"{units}: {job}: a diameter of {diameter_mm} mm, the record's "
                                f"{record['diameter']} in")
    for failure in failures:
        print("FAIL:", failure)
    print(f"{checked} toolbits through FreeCAD's derivation, {len(failures)} failures")
    return 1 if failures or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
