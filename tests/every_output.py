"""Every output of a cutdata over a fixed set of runs, into one file, so
that two builds are compared byte for byte (cmp, diff): each golden job
and a batch of all of them, in every format, in inches and in mm, on no
machine and on each example profile, with and without --strict (G-code
with a depth), then --describe, --help, --version and two whole G-code
programs. Run by hand around a change that must keep every output:

    python3 tests/every_output.py build/bin/cutdata before.txt
"""
import os
import subprocess
import sys
from pathlib import Path

here = Path(__file__).resolve().parent
sys.path.insert(0, str(here))
os.environ["GOLDEN_DIR"] = str(here / "golden")
from golden_jobs import golden_jobs  # noqa: E402

machines_dir = here.parent / "cutdata" / "machines"
cutdata = sys.argv[1]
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
        r = subprocess.run([cutdata] + opts + ["-"], input=batch, capture_output=True)
        out.write(b"$ batch %s\n" % " ".join(opts).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
for extra in [["--describe"], ["--help"], ["--version"], ["--program", "--format", "gcode", "-"], ["--format", "gcode", "--dialect", "grbl", "--depth", ".5", "-"]]:
  r = subprocess.run([cutdata] + extra, input=batch, capture_output=True)
  out.write(b"$ %s\n" % " ".join(extra).encode() + r.stdout + b"\n--err\n" + r.stderr + b"exit %d\n" % r.returncode)
