"""Every output of a cutdata over a fixed set of runs, into one file, so
that two builds are compared byte for byte (cmp, diff): each golden job
and a batch of all of them, in every format, in inches and in mm, on no
machine and on each example profile, with and without --strict (G-code
with a depth), then millimetre jobs the golden ones do not reach, the batch
on the machines the example profiles do not show (the operator's speed, a
ceiling below a profile's, a profile of many steps with its numbers spelt
long), then --describe, --help, --version, and G-code batches in both
dialects and units with the G-code options. Run by hand around a change
that must keep every output:

    python3 tests/every_output.py build/bin/cutdata before.txt
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
os.environ["GOLDEN_DIR"] = str(here / "golden")
from golden_jobs import golden_jobs  # noqa: E402

machines_dir = here.parent / "cutdata" / "machines"
cutdata = os.path.abspath(sys.argv[1])  # the batches on many steps run in its folder
out = open(sys.argv[2], "wb")
machines = [None, "drill-press", "router", "small-mill-mm"]
jobs = golden_jobs()
batch = b"".join(p.encode() + b" " + b" ".join(w) + b"\n" for p, w in jobs)
for fmt in ["text", "json", "csv", "gcode"]:
  for units in ["in", "mm"]:
    for machine in machines:
      for strict in [False, True]:
        opts = ["--format", fmt, "--units", units]
        if machine: opts += ["--machine", str(machines_dir / f"{machine}.json")]
        if strict: opts += ["--strict"]
        if fmt == "gcode": opts += ["--depth", ".5" if units == "in" else "12"]
        for p, w in jobs:
          r = subprocess.run([cutdata] + opts + [p] + [x.decode("latin1") for x in w], capture_output=True)
          out.write(b"$ %s\n" % " ".join(opts + [p]).encode() + b" ".join(w) + b"\n" + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
        r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=batch, capture_output=True)
        out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
# Millimetre jobs the golden ones do not reach: a value read as a word that
# does not fit and the value that does, the inch keyword and the metric
# one, a word read as two values, each kind of value refused,
# and lines refused before they run (an unknown program, an option after
# the program, a line too long), with words that need escaping.
metric_lines = [
  b"talven AL 6", b"vorax AL 12.332", b"vorax FE 25.4 82 0.1", b"vorax 12.7 90 .508",
  b"hudmel 12 DIA 4 TEETH 100 MMIN .03 IPT", b"hudmel 12.7 NONE 4 TEETH 100 mmin",
  b"hudmel 4 TEETH 100 SFM 12.7 DIA .0508 IPT", b"hudmel 2 TEETH 30000 MMIN 0.003 IPT 1 DIA",
  b"ream 50.8", b"ream 0.0001", b"ream 99999", b"ream .7", b"pimsot CU 3.175", b"pimsot NI 0.5",
  b"talven AL 3/8", b"talven AL 12,7", b"talven AL 12.7mm", b"talven AL 1.23456",
  b"talven AL 100000", b"talven AL .", b"ream \"FE 12.7\\ COB", b"ream FE\x01 12.7 \xe9",
  b"nosuch 12.7", b"talven --strict AL 6.35", b"# a comment", b"talven AL " + b"1" * 5000,
]
metric_batch = b"".join(line + b"\n" for line in metric_lines)
for fmt in ["text", "json", "csv", "gcode"]:
  for strict in [False, True]:
    opts = ["--format", fmt, "--units", "mm"] + (["--strict"] if strict else [])
    if fmt == "gcode": opts += ["--depth", "12"]
    for line in metric_lines[:-2]:
      words = line.split(b" ")
      r = subprocess.run([cutdata] + opts + [w.decode("latin1") for w in words], capture_output=True)
      out.write(b"$ %s " % " ".join(opts).encode() + line + b"\n" + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
    r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=metric_batch, capture_output=True)
    out.write(b"$ metric batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)

# Many steps, spelt every way a profile may spell a number: trailing zeros,
# more digits than a float holds, halfway between two floats and a hair
# either side of it.
steps = ["60", "80", "99.5", "135.000", "220.00000000000000000001",
         "349.99997711181640625", "350.0000152587890625", "350.00001525878906251",
         "579.999999999999999999999999999999999999999999999999"]
steps += [str(600 + 37 * i) + (".%d" % i if i % 3 else "") for i in range(180)]
steps += ["8191.9995117187500000", "8191.99975585937500001"]
long_profile = ('{"name": "Many steps", "max_rpm": 8192.0004882812500, "min_rpm": 60,'
                ' "speeds": [%s], "max_feed_ipm": 35.00000190734863281250001}' % ", ".join(steps))
profile_dir = tempfile.TemporaryDirectory()
# Named from the folder it is in, so that a message shows the same path.
Path(profile_dir.name, "many-steps.json").write_text(long_profile)
drill_press = str(machines_dir / "drill-press.json")
router = str(machines_dir / "router.json")
setups = [["--machine", "many-steps.json"], ["--machine", drill_press, "--rpm", "350"],
          ["--machine", router, "--rpm", "12000"], ["--machine", drill_press, "--max-rpm", "950"],
          ["--machine", "many-steps.json", "--rpm", "350.0000152587890625"],
          ["--rpm", "1000"], ["--rpm", "2999.5"], ["--max-rpm", "2000"]]
for setup in setups:
  for fmt in ["text", "json", "csv", "gcode"]:
    for units in ["in", "mm"]:
      opts = setup + ["--format", fmt, "--units", units]
      if fmt == "gcode": opts += ["--depth", ".5" if units == "in" else "12"]
      r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=batch, capture_output=True,
                         cwd=profile_dir.name)
      out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
for extra in [["--describe"], ["--help"], ["--version"], ["--program", "--format", "gcode", "--batch", "-"], ["--format", "gcode", "--dialect", "grbl", "--depth", ".5", "--batch", "-"]]:
  r = subprocess.run([cutdata] + extra, input=batch, capture_output=True)
  out.write(b"$ %s\n" % " ".join(extra).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)

# G-code in both dialects and both units over the golden jobs and lines
# that get a comment instead of a block: no program of that name, an
# option after the program's name, words a comment cannot hold, a comment
# cut short, a line too long to read.
refused_lines = (b"drill(M3) AL .5\n" b"talven --depth .5 AL .5\n" b"talven XX .5 )M3(\n"
                 b"vorax 0 \x1b[2J\n" + b"ream AL .5" + b" COB" * 60 + b"\n"
                 b"talven " + b"A" * 5000 + b"\n" b"# a comment\n")
gcode_batch = batch + refused_lines
for dialect in ["linuxcnc", "grbl"]:
  for units, other, depth, deep, retract, clearance in [("in", "mm", ".5", "4", ".2", "1.5"),
                                                       ("mm", "in", "12", "100", "5", "30")]:
    runs = [[], ["--depth", depth], ["--depth", deep], ["--depth", depth, "--program"],
            ["--depth", depth, "--program-units", other],
            ["--depth", depth, "--program-units", other, "--program"],
            ["--depth", depth, "--retract", retract, "--clearance", clearance, "--dwell", "1.25",
             "--spin-up", "2", "--retract-to", "r"],
            ["--depth", depth, "--strict"],
            ["--depth", depth, "--machine", str(machines_dir / "drill-press.json")],
            ["--depth", depth, "--max-rpm", "3000"]]
    if dialect == "grbl":
      runs += [["--depth", depth, "--host-modes", "g18 G91 G95 G01"], ["--depth", depth, "--host-modes", "G93"]]
    for run in runs:
      opts = ["--format", "gcode", "--dialect", dialect, "--units", units] + run
      r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=gcode_batch, capture_output=True)
      out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)

# cutdata audit: the example configuration's posted hole, its doctored
# copy and part.ngc (refused at its first O-word call), in every format,
# in both units, on no machine and on the drill press; then a program of
# every golden job's block, each with its own tool, in both dialects; and
# the audit's usage errors. Run in the example's folder, whose names the
# output shows.
example_dir = here.parent / "linuxcnc" / "example"
audit_dir = tempfile.TemporaryDirectory()
for name in ["posted.ngc", "posted.tbl", "posted-doctored.ngc", "part.ngc"]:
  Path(audit_dir.name, name).write_bytes((example_dir / name).read_bytes())
Path(audit_dir.name, "metric.ngc").write_bytes((example_dir / "posted.ngc").read_bytes().replace(b"G20", b"G21"))
for fmt in ["text", "json", "csv"]:
  for units in ["in", "mm"]:
    for machine in [None, "drill-press"]:
      opts = ["--format", fmt, "--units", units, "--tools", "posted.tbl"]
      if machine: opts += ["--machine", str(machines_dir / f"{machine}.json")]
      for program in ["posted.ngc", "posted-doctored.ngc", "metric.ngc", "part.ngc"]:
        r = subprocess.run([cutdata] + opts + ["audit", program], capture_output=True, cwd=audit_dir.name)
        out.write(b"$ %s audit %s\n" % (" ".join(opts).encode(), program.encode()) + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
sayable = [(p, w) for p, w in jobs if all(x and all(0x21 <= b <= 0x7e for b in x) and b";" not in x and not x.startswith(b"#") for x in w)]
Path(audit_dir.name, "golden.tbl").write_bytes(b"".join(b"T%d %s %s\n" % (n, p.encode(), b" ".join(w)) for n, (p, w) in enumerate(sayable, 1)))
for dialect in ["linuxcnc", "grbl"]:
  program = b"G20 G17 G90 G94\n"
  for n, (p, w) in enumerate(sayable, 1):
    r = subprocess.run([cutdata, "--format", "gcode", "--dialect", dialect, "--depth", ".5", p] + [x.decode("latin1") for x in w], capture_output=True)
    program += b"T%d M6\n" % n + r.stdout
  Path(audit_dir.name, "golden.ngc").write_bytes(program + b"M2\n")
  for fmt in ["text", "json", "csv"]:
    r = subprocess.run([cutdata, "--format", fmt, "--tools", "golden.tbl", "audit", "golden.ngc"], capture_output=True, cwd=audit_dir.name)
    out.write(b"$ %s %s audit golden.ngc\n" % (dialect.encode(), fmt.encode()) + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
for extra in [["audit", "posted.ngc"], ["--tools", "posted.tbl", "talven", "AL", ".5"],
              ["--tools", "posted.tbl", "audit"], ["--format", "gcode", "--tools", "posted.tbl", "audit", "posted.ngc"],
              ["--tools", "nosuch.tbl", "audit", "posted.ngc"], ["--tools", "posted.tbl", "audit", "nosuch.ngc"]]:
  r = subprocess.run([cutdata] + extra, capture_output=True, cwd=audit_dir.name)
  out.write(b"$ %s\n" % " ".join(extra).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
# Tool tables: the golden batch in both units on each machine, with and
# without --strict, numbered from 1 and from --first-tool; then the metric and
# refused lines, whose tools keep their numbers.
for units in ["in", "mm"]:
  for machine in machines:
    for strict in [False, True]:
      opts = ["--format", "tbl", "--units", units]
      if machine: opts += ["--machine", str(machines_dir / f"{machine}.json")]
      if strict: opts += ["--strict", "--first-tool", "20"]
      r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=batch, capture_output=True)
      out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
# FreeCAD toolbits the same way.
for units in ["in", "mm"]:
  for machine in machines:
    opts = ["--format", "fctb", "--units", units]
    if machine: opts += ["--machine", str(machines_dir / f"{machine}.json")]
    r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=batch, capture_output=True)
    out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
for opts in [["--format", "tbl", "--units", "mm"], ["--format", "tbl", "--first-tool", "99990"],
             ["--format", "fctb", "--units", "mm"]]:
  r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=metric_batch + refused_lines, capture_output=True)
  out.write(b"$ refused batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)

# A grbl controller's settings as the machine: the golden batch in each
# format and unit, then dumps refused.
grbl_dump = ("$0=10\r\n$30=10000\r\n$31=1000\r\n$110=5000.000 (x max rate, mm/min)\r\n"
             "$111=5000.000\r\n$112=500.000 (z max rate, mm/min)\r\nok\r\n")
Path(profile_dir.name, "grbl.txt").write_text(grbl_dump)
for fmt in ["text", "json", "csv", "gcode", "tbl", "fctb"]:
  for units in ["in", "mm"]:
    opts = ["--machine-grbl", "grbl.txt", "--format", fmt, "--units", units]
    if fmt == "gcode": opts += ["--depth", ".5" if units == "in" else "12"]
    r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=batch, capture_output=True,
                       cwd=profile_dir.name)
    out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
for dump in ["$30=10000\n$112=fast\n", "$30=10000\n$31=1000\n", "$112=500\n$30=1\n$31=2\n",
             "$30=10000\n$30=10000\n$112=500\n", "Grbl 1.1h\n"]:
  Path(profile_dir.name, "bad-grbl.txt").write_text(dump)
  r = subprocess.run([cutdata, "--machine-grbl", "bad-grbl.txt", "ream", "AL", ".5"],
                     capture_output=True, cwd=profile_dir.name)
  out.write(b"$ --machine-grbl %r\n" % dump.encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)

# cutdata hole: one hole of each kind in every format and both units, on a
# machine and under --strict, with the drill's and tap's figures and
# without, the G-code in both dialects, a batch with hole lines, and the
# refusals.
hole_words = [["counterbore", "1/4", "AL"], ["counterbore", "M6", "FE"], ["countersink", "#10"],
              ["countersink", "M8", "AL"], ["ream", ".500", "AL"], ["tap", "1/4-20", "AL"],
              ["tap", "M8x1"], ["tap", "9/16-18"], ["spot", ".25", "AL"]]
hole_metric = {".500": "12", ".25": "6"}
hole_figures = ["--drill-sfm", "80", "--drill-ipr", ".004", "--tap-rpm", "300"]
for fmt in ["text", "json", "csv", "gcode"]:
  for units in ["in", "mm"]:
    for extra in [[], hole_figures, ["--machine", drill_press, "--strict", "--fit", "close"] + hole_figures]:
      if fmt == "gcode" and extra and extra[0] == "--machine": extra = extra + ["--dialect", "grbl"]
      for words in hole_words:
        words = [hole_metric.get(w, w) if units == "mm" else w for w in words]
        opts = ["--format", fmt, "--units", units] + extra
        r = subprocess.run([cutdata] + opts + ["hole"] + words, capture_output=True)
        out.write(b"$ %s hole %s\n" % (" ".join(opts).encode(), " ".join(words).encode()) + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
hole_batch = b"talven AL .5\nhole tap 1/4-20 AL\nhole ream 1.5\nhole counterbore #10\nream AL .5\n"
for fmt in ["text", "json", "csv"]:
  r = subprocess.run([cutdata, "--format", fmt, "--batch", "-"], input=hole_batch, capture_output=True)
  out.write(b"$ hole batch %s\n" % fmt.encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
for words in [["hole", "tap", "1/4-21"], ["hole", "counterbore", "M7"], ["hole", "ream", "1.5"],
              ["hole", "spot", "3"], ["hole", "drill", ".25"], ["hole", "tap"],
              ["--depth", ".2", "hole", "counterbore", "1/4"], ["--fit", "close", "talven", "AL", ".5"],
              ["--thread-percent", "40", "hole", "tap", "M8"]]:
  r = subprocess.run([cutdata] + words, capture_output=True)
  out.write(b"$ %s\n" % " ".join(words).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)

# A Fusion tool library: the golden batch in both units on each machine and
# from the grbl dump, with and without --strict; the metric and refused
# lines; a batch with no usable job.
for units in ["in", "mm"]:
  for machine in machines + ["grbl"]:
    for strict in [False, True]:
      opts = ["--format", "fusion", "--units", units]
      if machine == "grbl": opts += ["--machine-grbl", "grbl.txt"]
      elif machine: opts += ["--machine", str(machines_dir / f"{machine}.json")]
      if strict: opts += ["--strict"]
      r = subprocess.run([cutdata] + opts + ["--batch", "-"], input=batch, capture_output=True,
                         cwd=profile_dir.name)
      out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
for lines in [metric_batch + refused_lines, b"ream FE 9 COB\n", b""]:
  r = subprocess.run([cutdata, "--format", "fusion", "--units", "mm", "--batch", "-"], input=lines,
                     capture_output=True)
  out.write(b"$ batch --format fusion --units mm\n" + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
