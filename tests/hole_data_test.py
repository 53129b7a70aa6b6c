"""The data `cutdata hole` stands on (cutdata/data/holes/*.csv), every row
checked against the standards' own limits rather than trusted: the sizes the
command takes are all there, every row says where it comes from, a clearance
hole passes the screw and a counterbore the head, a countersink takes the
largest head, a thread's minor-diameter limits are its standard's formulas,
the drill for a 75 % thread lands inside them, and a reaming band always
leaves the reamer a drill to follow. A failure names the file, the line and
what is wrong.

    hole_data_test.py DATA_DIR
"""
import csv
import re
import sys
from decimal import ROUND_HALF_UP, Decimal
from fractions import Fraction
from pathlib import Path

NUMBER = re.compile(r"^[0-9]+(\.[0-9]+)?$")
FITS = ("close", "normal", "loose")
# The sizes the hole command takes: socket head and
# flat head cap screws #0 to 1 (ASME B18.3 has no #12 socket head), the
# ISO 4762 sizes M2 to M24 and the ISO 10642 90 degree heads up to M20.
INCH_SCREWS = ["#0", "#1", "#2", "#3", "#4", "#5", "#6", "#8", "#10", "1/4", "5/16", "3/8",
               "7/16", "1/2", "5/8", "3/4", "7/8", "1"]
METRIC_SCREWS = ["M2", "M2.5", "M3", "M4", "M5", "M6", "M8", "M10", "M12", "M14", "M16",
                 "M20", "M24"]
METRIC_FLAT_HEADS = ["M2", "M2.5", "M3", "M4", "M5", "M6", "M8", "M10", "M12", "M16", "M20"]
# Threads: every unified size #0 to 1 and ISO size M2 to M24 in both pitch
# series (#0 has only its fine 80).
INCH_THREAD_SIZES = INCH_SCREWS[:9] + ["#12", "1/4", "5/16", "3/8", "7/16", "1/2", "9/16", "5/8",
                                       "3/4", "7/8", "1"]
METRIC_THREAD_SIZES = ["M2", "M2.5", "M3", "M4", "M5", "M6", "M8", "M10", "M12", "M14", "M16",
                       "M18", "M20", "M22", "M24"]
# ISO 965-1 rounds its minor-diameter tolerances to the R40 preferred numbers.
R40 = {Decimal(r).scaleb(k) for r in
       (100, 106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 190, 200, 212, 224, 236, 250,
        265, 280, 300, 315, 335, 355, 375, 400, 425, 450, 475, 500, 530, 560, 600, 630, 670,
        710, 750, 800, 850, 900, 950) for k in (-1, 0, 1)}
THREAD_HEIGHT = 1.299038  # 1.5 H: the full thread engagement on diameter, per pitch


class Data:
    """The CSV files, each row with its line number, and the faults found."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.faults = []
        self.tables = {}

    def rows(self, name):
        """The file's rows as (line number, row), read once."""
        if name not in self.tables:
            with open(self.folder / name, newline="") as file:
                self.tables[name] = [(number, row) for number, row
                                     in enumerate(csv.DictReader(file), start=2)]
        return self.tables[name]

    def fault(self, name, line, row, what):
        key = row.get("screw") or row.get("name") or row.get("diameter_over", "")
        self.faults.append(f"{name}:{line} ({key}): {what}")


def number(text):
    return Decimal(text)


def fraction_of_size(size):
    """An inch size's basic diameter: #N is .060 + .013 N, else the
    fraction as written (1/4, 1-5/32)."""
    if size.startswith("#"):
        return Fraction(60 + 13 * int(size[1:]), 1000)
    whole, _, part = size.partition("-")
    return Fraction(whole) if not part else Fraction(whole) + Fraction(part)


def rounded(value, places):
    return Decimal(repr(value)).quantize(Decimal(1).scaleb(-places), ROUND_HALF_UP)


def check_every_row_is_well_formed(data):
    """Numbers as plain decimal text, a unit, and a source on every row."""
    text_columns = {"series", "name", "unit", "fit", "drill", "tool", "screw", "class", "source"}
    for path in sorted(data.folder.glob("*.csv")):
        for line, row in data.rows(path.name):
            if not row.get("source", "").strip():
                data.fault(path.name, line, row, "no source")
            if row.get("unit") not in ("in", "mm"):
                data.fault(path.name, line, row, f"unit {row.get('unit')!r} is not in or mm")
            for column, value in row.items():
                if column in text_columns or (value == "" and column in ("threads_per_inch", "pitch")):
                    continue
                if value is None or not NUMBER.match(value):
                    data.fault(path.name, line, row, f"{column} {value!r} is not a decimal number")


def drills(data):
    """Every standard drill by system: name -> (series, diameter)."""
    found = {"in": {}, "mm": {}}
    for line, row in data.rows("drills.csv"):
        if row["name"] in found[row["unit"]]:
            data.fault("drills.csv", line, row, "the same drill twice")
        found[row["unit"]][row["name"]] = (row["series"], number(row["diameter"]))
    return found


def check_drill_series(data):
    """Each series whole and in order: 1/64 steps from 1/64 to 1 in at
    least, each exactly its fraction, #1 to #80 getting smaller, A to Z
    getting larger, millimetres from 0.5 to 25 at least in steps no coarser
    than 0.25."""
    series = {}
    for line, row in data.rows("drills.csv"):
        series.setdefault(row["series"], []).append((line, row))
    fractional = [fraction_of_size(row["name"]) for _, row in series.get("fractional", [])]
    if fractional != [Fraction(n, 64) for n in range(1, len(fractional) + 1)] or len(fractional) < 64:
        data.faults.append("drills.csv: the fractional series is not 1/64 to 1 in or more in 1/64 steps")
    for line, row in series.get("fractional", []):
        if Fraction(row["diameter"]) != fraction_of_size(row["name"]):
            data.fault("drills.csv", line, row, f"diameter {row['diameter']} is not {row['name']}")
    expected = {"number": [f"#{n}" for n in range(1, 81)],
                "letter": [chr(c) for c in range(ord("A"), ord("Z") + 1)]}
    for name, names in expected.items():
        if [row["name"] for _, row in series.get(name, [])] != names:
            data.faults.append(f"drills.csv: the {name} series is not {names[0]} to {names[-1]}")
    ordered = {"number": -1, "letter": 1, "metric": 1, "fractional": 1}
    for name, sign in ordered.items():
        rows = series.get(name, [])
        for (_, before), (line, row) in zip(rows, rows[1:]):
            step = (number(row["diameter"]) - number(before["diameter"])) * sign
            if step <= 0:
                data.fault("drills.csv", line, row, f"not {'smaller' if sign < 0 else 'larger'} "
                           f"than {before['name']}")
            if name == "metric" and step > Decimal("0.25"):
                data.fault("drills.csv", line, row, f"a {step} mm gap after {before['name']}")
    metric = [number(row["diameter"]) for _, row in series.get("metric", [])]
    if not metric or metric[0] > Decimal("0.5") or metric[-1] < 25:
        data.faults.append("drills.csv: the metric series does not run from 0.5 to 25 mm")


def by_screw(data, name):
    return {row["screw"]: (line, row) for line, row in data.rows(name)}


def check_sizes_are_covered(data):
    for name, sizes in (("socket_head_cap_screws.csv", INCH_SCREWS + METRIC_SCREWS),
                        ("flat_head_screws.csv", INCH_SCREWS + METRIC_FLAT_HEADS),
                        ("countersinks.csv", INCH_SCREWS + METRIC_FLAT_HEADS)):
        missing = [size for size in sizes if size not in by_screw(data, name)]
        if missing:
            data.faults.append(f"{name}: no row for {', '.join(missing)}")
    for name in ("clearance_holes.csv", "counterbores.csv"):
        rows = {(row["screw"], row["fit"]) for _, row in data.rows(name)}
        missing = [f"{size} {fit}" for size in INCH_SCREWS + METRIC_SCREWS for fit in FITS
                   if (size, fit) not in rows]
        if missing:
            data.faults.append(f"{name}: no row for {', '.join(missing)}")
    series = {}
    for _, row in data.rows("threads.csv"):
        size = row["name"].split("-")[0] if row["unit"] == "in" else row["name"].split("x")[0]
        series.setdefault(size, set()).add(row["series"])
    for size in INCH_THREAD_SIZES:
        wanted = {"UNF"} if size == "#0" else {"UNC", "UNF"}
        if not wanted <= series.get(size, set()):
            data.faults.append(f"threads.csv: {size} lacks {' and '.join(sorted(wanted))}")
    for size in METRIC_THREAD_SIZES:
        if not {"iso_metric_coarse", "iso_metric_fine"} <= series.get(size, set()):
            data.faults.append(f"threads.csv: {size} lacks a coarse or a fine pitch")


def check_screw_sizes(data):
    """A screw's body is its size's basic diameter; its head is larger;
    a flat head has its standard's angle (82 deg inch, 90 deg metric)."""
    for name, head in (("socket_head_cap_screws.csv", "head_diameter_max"),
                       ("flat_head_screws.csv", "head_diameter_sharp_max")):
        for line, row in data.rows(name):
            size = row["screw"]
            basic = Fraction(size[1:]) if row["unit"] == "mm" else fraction_of_size(size)
            if Fraction(row["body_diameter"]) != basic:
                data.fault(name, line, row, f"body {row['body_diameter']} is not {size}'s "
                           f"basic {float(basic)}")
            if number(row[head]) <= number(row["body_diameter"]):
                data.fault(name, line, row, f"head {row[head]} is no larger than the body")
            if name == "flat_head_screws.csv":
                angle = "82" if row["unit"] == "in" else "90"
                if row["head_angle"] != angle:
                    data.fault(name, line, row, f"head angle {row['head_angle']}, not {angle}")


def clearance_holes(data, drill_sizes):
    """(screw, fit) -> the hole's clearance on diameter over the body, after
    checking each hole is a standard drill, larger than the body, and
    close < normal < loose."""
    bodies = {screw: number(row["body_diameter"])
              for screw, (_, row) in by_screw(data, "socket_head_cap_screws.csv").items()}
    holes, clearance = {}, {}
    for line, row in data.rows("clearance_holes.csv"):
        hole, screw = number(row["hole_diameter"]), row["screw"]
        drill = drill_sizes[row["unit"]].get(row["drill"])
        # B18.2.8 gives each hole as its drill to three places.
        if drill is None or abs(drill[1] - hole) > Decimal("0.0005"):
            data.fault("clearance_holes.csv", line, row,
                       f"drill {row['drill']} is not a standard drill of {row['hole_diameter']}")
        if screw not in bodies:
            continue
        if hole <= bodies[screw]:
            data.fault("clearance_holes.csv", line, row,
                       f"hole {hole} does not clear the body {bodies[screw]}")
        holes.setdefault(screw, {})[row["fit"]] = (line, row, hole)
        clearance[(screw, row["fit"])] = hole - bodies[screw]
    for screw, fits in holes.items():
        present = [fits[fit] for fit in FITS if fit in fits]
        for (_, before, smaller), (line, row, larger) in zip(present, present[1:]):
            if larger <= smaller:
                data.fault("clearance_holes.csv", line, row,
                           f"{row['fit']} {larger} is not larger than {before['fit']} {smaller}")
    return clearance


def check_counterbores(data, clearance):
    """A clearance hole lets the screw sit off centre by half its clearance,
    and the head goes with it: the counterbore must be larger than the
    head's largest diameter by at least the fit's clearance (hole - body),
    and at least as deep as the tallest head."""
    heads = by_screw(data, "socket_head_cap_screws.csv")
    for line, row in data.rows("counterbores.csv"):
        screw, fit = row["screw"], row["fit"]
        if screw not in heads or (screw, fit) not in clearance:
            data.fault("counterbores.csv", line, row, f"no screw or clearance hole for {fit}")
            continue
        head = heads[screw][1]
        bore, head_max = number(row["counterbore_diameter"]), number(head["head_diameter_max"])
        if bore - head_max < clearance[(screw, fit)]:
            data.fault("counterbores.csv", line, row,
                       f"counterbore {bore} leaves {bore - head_max} round a {head_max} head, "
                       f"less than the {fit} fit's clearance {clearance[(screw, fit)]}")
        if number(row["depth"]) < number(head["head_height_max"]):
            data.fault("counterbores.csv", line, row,
                       f"depth {row['depth']} is less than the head's {head['head_height_max']}")
        if row["unit"] == "in" and fraction_of_size(row["tool"]) != Fraction(row["counterbore_diameter"]):
            data.fault("counterbores.csv", line, row,
                       f"tool {row['tool']} is not {row['counterbore_diameter']}")


def check_countersinks(data):
    """The countersink takes the largest head: at least the theoretical
    sharp head diameter, at the head's own angle."""
    heads = by_screw(data, "flat_head_screws.csv")
    for line, row in data.rows("countersinks.csv"):
        if row["screw"] not in heads:
            data.fault("countersinks.csv", line, row, "no flat head screw of this size")
            continue
        head = heads[row["screw"]][1]
        if number(row["countersink_diameter"]) < number(head["head_diameter_sharp_max"]):
            data.fault("countersinks.csv", line, row,
                       f"{row['countersink_diameter']} is smaller than the sharp head "
                       f"{head['head_diameter_sharp_max']}")
        if row["angle"] != head["head_angle"]:
            data.fault("countersinks.csv", line, row,
                       f"angle {row['angle']} is not the head's {head['head_angle']}")


def unified_minor_tolerance(major, pitch):
    """ASME B1.1, classes 1B and 2B: 0.25P - 0.40P^2 from 1/4 in up; below,
    0.05P^(2/3) + 0.03P/D - 0.002, held between that and 0.394P."""
    larger_sizes = 0.25 * pitch - 0.40 * pitch ** 2
    if major >= 0.25:
        return larger_sizes
    smaller_sizes = 0.05 * pitch ** (2 / 3) + 0.03 * pitch / major - 0.002
    return min(0.394 * pitch, max(larger_sizes, smaller_sizes))


def metric_minor_tolerance(pitch):
    """ISO 965-1 TD1 for grade 6, in micrometres, before its rounding."""
    if pitch < 1:
        return 433 * pitch - 190 * pitch ** 1.22
    return 230 * pitch ** 0.7


def has_its_pitch(row):
    """Threads per inch for a unified thread, a pitch for a metric one."""
    return (row["threads_per_inch"] != "") == (row["unit"] == "in") and \
        (row["pitch"] != "") == (row["unit"] == "mm")


def thread_pitch(row):
    if row["unit"] == "in":
        return 1 / int(row["threads_per_inch"])
    return float(row["pitch"])


def check_thread_limits(data):
    """Each row's minor-diameter limits are the formula's: the basic minor
    D - 1.082532 P and the class's tolerance (unified: both to 4 places;
    ISO: D1 to 3 places and the tolerance one of the two R40 numbers
    either side of the formula, as ISO 965-1's table rounds it, to either
    side: 140 for 134.9 at 0.5 mm, 265 for 268.9 at 1.25 mm)."""
    names = set()
    for line, row in data.rows("threads.csv"):
        major = float(row["major_diameter"])
        if row["name"] in names:
            data.fault("threads.csv", line, row, "the same thread twice")
        names.add(row["name"])
        if not has_its_pitch(row):
            data.fault("threads.csv", line, row, "needs threads per inch (inch) or pitch (mm)")
            continue
        pitch = thread_pitch(row)
        low, high = number(row["minor_diameter_min"]), number(row["minor_diameter_max"])
        places = 4 if row["unit"] == "in" else 3
        basic_minor = rounded(major - 1.082532 * pitch, places)
        if low != basic_minor:
            data.fault("threads.csv", line, row, f"minor min {low} is not D - 1.082532 P = {basic_minor}")
        if row["unit"] == "in":
            size, _, tpi = row["name"].partition("-")
            if Fraction(row["major_diameter"]) != fraction_of_size(size) or tpi != row["threads_per_inch"]:
                data.fault("threads.csv", line, row, "name, major diameter and pitch disagree")
            expected = low + rounded(unified_minor_tolerance(major, pitch), 4)
            if row["class"] != "2B" or high != expected:
                data.fault("threads.csv", line, row, f"2B minor max {high} is not {expected}")
        else:
            name = f"M{row['major_diameter']}"
            if row["series"] == "iso_metric_fine":
                name += f"x{row['pitch']}"
            if row["name"] != name:
                data.fault("threads.csv", line, row, f"named {row['name']}, its sizes say {name}")
            tolerance = (high - low) * 1000
            formula = metric_minor_tolerance(pitch)
            below = max(r for r in R40 if r <= Decimal(repr(formula)))
            above = min(r for r in R40 if r >= Decimal(repr(formula)))
            if row["class"] != "6H" or tolerance not in (below, above):
                data.fault("threads.csv", line, row, f"6H tolerance {tolerance} um is not "
                           f"{below} or {above}, the R40 numbers either side of {formula:.1f}")


def nearest_drill(system, diameter):
    return min(system.items(), key=lambda item: (abs(float(item[1][1]) - diameter), item[1][1]))


def thread_percent(row, drill):
    return (float(row["major_diameter"]) - float(drill)) / (THREAD_HEIGHT * thread_pitch(row)) * 100


def in_unit(diameter, drill_unit, unit):
    if drill_unit == unit:
        return float(diameter)
    return float(diameter) / 25.4 if unit == "in" else float(diameter) * 25.4


def check_tap_drills(data, drill_sizes):
    """The drill for a 75 % thread, major - 0.75 x 1.299038 P, is taken as
    the nearest standard drill of the thread's own system and must lie
    within the minor-diameter limits. Where it does not, the command must
    take, of the drills inside the limits, the one nearest the asked
    percentage: of the thread's own system, else of the other one (a
    millimetre drill for an inch thread), and say the percentage it gives.
    Such threads are reported here; one with no standard drill at all
    inside its limits fails."""
    outside = []
    other = {"in": "mm", "mm": "in"}
    for line, row in data.rows("threads.csv"):
        if not has_its_pitch(row):
            continue
        low, high = float(row["minor_diameter_min"]), float(row["minor_diameter_max"])
        unit = row["unit"]
        wanted = float(row["major_diameter"]) - 0.75 * THREAD_HEIGHT * thread_pitch(row)
        name, (_, diameter) = nearest_drill(drill_sizes[unit], wanted)
        if low <= float(diameter) <= high:
            continue
        for system in (unit, other[unit]):
            inside = {n: (system, in_unit(d, system, unit)) for n, (_, d) in drill_sizes[system].items()
                      if low <= in_unit(d, system, unit) <= high}
            if inside:
                break
        if not inside:
            data.fault("threads.csv", line, row, f"no standard drill lies within [{low}, {high}]")
            continue
        instead, (system, instead_diameter) = nearest_drill(inside, wanted)
        outside.append(f"  {row['name']}: 75 % wants {wanted:.4f} {unit}, the nearest drill {name} "
                       f"{diameter} is outside [{low}, {high}]; take {instead} {system} "
                       f"({instead_diameter:.4f} {unit}), {thread_percent(row, instead_diameter):.0f} %")
    return outside


def check_known_cases(data, drill_sizes):
    """Cases known by heart in the shop: 1/4-20 at 75 % is a #7 (.2010)
    within [.1959, .2074]; M8x1.25 takes 6.8 mm within [6.647, 6.912] (the
    6.916 some charts give is the unrounded ISO formula; ISO 965-1's table
    gives 265 um)."""
    threads = {row["name"]: row for _, row in data.rows("threads.csv")}
    for name, drill, low, high in (("1/4-20", "#7", "0.1959", "0.2074"),
                                   ("M8", "6.8", "6.647", "6.912")):
        row = threads.get(name)
        if row is None:
            continue
        system = drill_sizes[row["unit"]]
        wanted = float(row["major_diameter"]) - 0.75 * THREAD_HEIGHT * thread_pitch(row)
        got = nearest_drill(system, wanted)[0]
        if got != drill or (row["minor_diameter_min"], row["minor_diameter_max"]) != (low, high):
            data.faults.append(f"threads.csv: {name} gives {got} within [{row['minor_diameter_min']}, "
                               f"{row['minor_diameter_max']}], the known case is {drill} within [{low}, {high}]")


def reaming_bands(data):
    """Per unit, the bands in order: from zero up, each starting where the
    one before ends (over its lower diameter, up to and including its
    upper), stock min < max."""
    bands = {}
    for line, row in data.rows("reaming_allowance.csv"):
        bands.setdefault(row["unit"], []).append((line, row))
    for unit, rows in bands.items():
        end = Decimal(0)
        for line, row in rows:
            over, up_to = number(row["diameter_over"]), number(row["diameter_up_to"])
            if over != end:
                data.fault("reaming_allowance.csv", line, row,
                           f"starts at {over}, the band before ends at {end} (a gap or an overlap)")
            if up_to <= over:
                data.fault("reaming_allowance.csv", line, row, "ends before it starts")
            if number(row["stock_min"]) >= number(row["stock_max"]):
                data.fault("reaming_allowance.csv", line, row, "stock min is not below max")
            end = up_to
    return bands


def band_for(bands, diameter):
    for line, row in bands:
        if number(row["diameter_over"]) < diameter <= number(row["diameter_up_to"]):
            return line, row
    return None, None


def reaming_drill(system, diameter, stock_min):
    """The largest standard drill leaving at least the band's minimum."""
    fitting = [(d, name) for name, (_, d) in system.items() if diameter - d >= stock_min]
    return max(fitting) if fitting else (None, None)


def check_reaming(data, drill_sizes):
    """Every fractional size 1/8 to 1 in (inch drills) and every whole
    millimetre 3 to 25 (metric drills) gets a drill whose stock is inside
    its band; the known .500 after a 31/64 leaves .0156."""
    bands = reaming_bands(data)
    sizes = [("in", Decimal(n) / 64) for n in range(8, 65)] + \
            [("mm", Decimal(n)) for n in range(3, 26)]
    for unit, diameter in sizes:
        line, band = band_for(bands.get(unit, []), diameter)
        if band is None:
            data.faults.append(f"reaming_allowance.csv: no band holds {diameter} {unit}")
            continue
        drill, name = reaming_drill(drill_sizes[unit], diameter, number(band["stock_min"]))
        if drill is None or diameter - drill > number(band["stock_max"]):
            left = "nothing" if drill is None else f"{name} leaves {diameter - drill}"
            data.fault("reaming_allowance.csv", line, band,
                       f"for {diameter} {unit} {left}, above the band's {band['stock_max']}")
    _, band = band_for(bands.get("in", []), Decimal("0.5"))
    if band is not None:
        drill, name = reaming_drill(drill_sizes["in"], Decimal("0.5"), number(band["stock_min"]))
        if name != "31/64" or round(Decimal("0.5") - drill, 4) != Decimal("0.0156"):
            data.faults.append(f"reaming_allowance.csv: .500 takes {name}, the known case is 31/64 "
                               f"leaving .0156")


def main():
    data = Data(sys.argv[1])
    check_every_row_is_well_formed(data)
    if data.faults:  # the checks below read the numbers
        print("\n".join(data.faults))
        return 1
    drill_sizes = drills(data)
    check_drill_series(data)
    check_sizes_are_covered(data)
    check_screw_sizes(data)
    check_counterbores(data, clearance_holes(data, drill_sizes))
    check_countersinks(data)
    check_thread_limits(data)
    outside = check_tap_drills(data, drill_sizes)
    check_known_cases(data, drill_sizes)
    check_reaming(data, drill_sizes)
    if outside:
        print("Threads whose nearest 75 % drill falls outside the minor limits "
              "(the command takes the drill given instead):")
        print("\n".join(outside))
    print("\n".join(data.faults) if data.faults else
          f"{sum(len(rows) for rows in data.tables.values())} rows of "
          f"{len(data.tables)} files hold")
    return 1 if data.faults else 0


if __name__ == "__main__":
    sys.exit(main())
