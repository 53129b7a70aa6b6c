"""cutdata --format tbl read back by LinuxCNC's own interpreter (rs274 -t
TABLE -g PROGRAM).

First the length LinuxCNC reads of a tool line, found through rs274: a line
of exactly cutdata's longest_tool_line characters followed by a tool of its
own is read as two lines (the rest taken as a line), one character shorter
is not; so a line cutdata writes at that length or under is read whole.

Then every golden job as a batch, in inches and in mm, beside its JSON
record: a usable record has its line, numbered in batch order, and no other
record has one; each line is at most that long; its comment is the
program and the record's words, then the record's rpm and feed (mm/min in
mm); and after T<n> M6 the interpreter's #5410 is the record's diameter.
Then the words a comment cannot carry as they are, each refused with
status 2 and no line, and --first-tool's numbering over a refused line.

    tool_table_test.py CUTDATA GOLDEN_DIR TOOL_TABLE_HPP

Exits 77 (skipped) when rs274 is not installed (Debian: linuxcnc-uspace).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from golden_jobs import golden_jobs  # beside this file

TOOL_LINE = re.compile(r"^T(\d+) P(\d+) D(\S+) ;(.*)$")
DEBUG = re.compile(r'MESSAGE\(" tool (\d+) d=(\S+)"\)')


def diameters_read(folder, table_text, tools):
    """{tool: #5410 after T<tool> M6} as rs274 -t reads the table, or the
    interpreter's error."""
    folder = Path(folder)
    (folder / "tools.tbl").write_text(table_text)
    program = "".join(f"T{t} M6\n(debug, tool {t} d=#5410)\n" for t in tools) + "M2\n"
    (folder / "tools.ngc").write_text(program)
    run = subprocess.run(["rs274", "-t", "tools.tbl", "-g", "tools.ngc"], cwd=folder,
                         env=dict(os.environ, HOME=str(folder)), capture_output=True, text=True)
    read = {int(t): float(d) for t, d in DEBUG.findall(run.stdout)}
    if len(read) != len(tools):
        return None, run.stdout[-2000:] + run.stderr[-2000:]
    return read, None


def line_limit_is_linuxcncs(folder, longest):
    """The length of a line rs274 -t reads whole is `longest`."""
    failures = []
    for length, read_as_two in [(longest, True), (longest - 1, False)]:
        head = "T1 P1 D0.5 ;"
        line = head + "x" * (length - len(head)) + "T9 P9 D0.9\n"
        read, _ = diameters_read(folder, line, [1, 9])
        if (read is not None and read.get(9) == 0.9) != read_as_two:
            failures.append(f"a tool line of {length} characters and more: LinuxCNC "
                            f"{'did not read' if read_as_two else 'read'} its rest as a line; "
                            "longest_tool_line is no longer what LinuxCNC reads")
    return failures


def records_and_table(cutdata, jobs, options):
    batch = b"".join(p.encode() + b" " + b" ".join(w) + b"\n" for p, w in jobs)
    records = subprocess.run([cutdata, "--format", "json", *options, "--batch", "-"], input=batch,
                             capture_output=True, check=False).stdout
    table = subprocess.run([cutdata, "--format", "tbl", *options, "--batch", "-"], input=batch,
                           capture_output=True, check=False)
    # The numbers as their text, as the report spells them.
    parsed = [json.loads(line, parse_float=str, parse_int=str)
              for line in records.decode().splitlines()]
    return parsed, table


def check_table(folder, cutdata, jobs, units, longest):
    failures = []
    metric = units == "mm"
    records, table = records_and_table(cutdata, jobs, ["--units", units])
    lines = table.stdout.decode().splitlines()
    by_tool = {}
    for line in lines:
        found = TOOL_LINE.match(line)
        if not found or found.group(1) != found.group(2):
            failures.append(f"{units}: not a tool line: {line!r}")
            continue
        if len(line) > longest:
            failures.append(f"{units}: a line of {len(line)} characters: {line!r}")
        by_tool[int(found.group(1))] = found
    for tool, record in enumerate(records, start=1):
        job = " ".join([record["program"], *record["words"]])
        found = by_tool.pop(tool, None)
        if not record["usable"]:
            if found:
                failures.append(f"{units}: {job}: a tool line for a record not usable")
            continue
        if not found:
            failures.append(f"{units}: {job}: usable, but no tool line")
            continue
        figures = record["metric"]["figures"] if metric else record
        feed_unit = "mm/min" if metric else "ipm"
        comment = f"{job} = {figures['rpm']} rpm {figures['ipm']} {feed_unit}"
        if found.group(4) != comment:
            failures.append(f"{units}: T{tool}: comment {found.group(4)!r}, not {comment!r}")
        if found.group(3) != figures["diameter"]:
            failures.append(f"{units}: T{tool}: D{found.group(3)}, the record's {figures['diameter']}")
    if by_tool:
        failures.append(f"{units}: tool lines no record has: {sorted(by_tool)}")
    usable = [t for t, r in enumerate(records, start=1) if r["usable"]]
    read, error = diameters_read(folder, table.stdout.decode(), usable)
    if read is None:
        return failures + [f"{units}: rs274 -t did not read the table: {error}"]
    for tool in usable:
        figures = records[tool - 1]["metric"]["figures"] if metric else records[tool - 1]
        if abs(read[tool] - float(figures["diameter"])) > 1e-6:
            failures.append(f"{units}: after T{tool} M6 #5410 is {read[tool]}, the record's "
                            f"diameter {figures['diameter']}")
    if not usable:
        failures.append(f"{units}: no usable golden job")
    return failures


def check_refusals(cutdata):
    """Words a comment cannot carry as they are: no line, and standard
    error says why (the program's own warning first where it flags them);
    the jobs around a refused one keep their numbers."""
    failures = []
    for words, named in [(["FE", ".5 COB"], "'.5 COB'"), (["FE", ".5", "="], "'='"),
                         (["FE", ".5\x1b[2J"], "NOT FOR CUTTING"),
                         (["FE", ".5\nT7"], "NOT FOR CUTTING")]:
        run = subprocess.run([cutdata, "--format", "tbl", "ream", *words], capture_output=True,
                             text=True, check=False)
        refused = run.returncode == 2 or (run.returncode == 1 and "NOT FOR CUTTING" in run.stderr)
        if run.stdout or not refused or named not in run.stderr:
            failures.append(f"ream {words!r}: written {run.stdout!r}, status {run.returncode}, "
                            f"told {run.stderr!r}")
    batch = "ream FE .5\nnosuch 1\n# a comment\n\nream AL 3/8\nream AL .5\n"
    run = subprocess.run([cutdata, "--format", "tbl", "--first-tool", "7", "--batch", "-"], input=batch,
                         capture_output=True, text=True, check=False)
    tools = [line.split()[0] for line in run.stdout.splitlines()]
    if tools != ["T7", "T10"] or run.returncode != 2:
        failures.append(f"--first-tool 7 over a refused and an unusable job: {tools}, status "
                        f"{run.returncode}")
    run = subprocess.run([cutdata, "--format", "tbl", "--first-tool", "99999", "--batch", "-"],
                         input="ream FE .5\nream AL .5\n", capture_output=True, text=True,
                         check=False)
    if (run.stdout.split(" ")[0] != "T99999" or len(run.stdout.splitlines()) != 1
            or "T100000 is past the highest tool number" not in run.stderr):
        failures.append(f"a batch counted past tool 99999: {run.stdout!r} {run.stderr!r}")
    return failures


def main():
    cutdata, golden_dir, header = sys.argv[1:4]
    if not shutil.which("rs274"):
        print("skipped: rs274 is not installed (Debian: linuxcnc-uspace)")
        return 77
    longest = int(re.search(r"longest_tool_line = (\d+);", Path(header).read_text()).group(1))
    os.environ["GOLDEN_DIR"] = golden_dir
    jobs = golden_jobs()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        failures += line_limit_is_linuxcncs(folder, longest)
        for units in ["in", "mm"]:
            failures += check_table(folder, cutdata, jobs, units, longest)
    failures += check_refusals(cutdata)
    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(jobs)} golden jobs in each unit, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
