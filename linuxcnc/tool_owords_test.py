"""o<cutdata_tool> and the INI's Z axis inside LinuxCNC's own interpreter
(rs274 -i INI -t TABLE -g PROGRAM).

A tool table cutdata writes of every golden job (on the INI's machine,
under --strict), in inches and in mm: after each T<n> M6 the O-word sets
the speed, feed and depth of cutdata's JSON for the job the tool's comment
names, and the part program acts on them. A tool whose comment names no
job, whose job is not usable, whose D was changed, a call before any tool
is loaded, and a part program in other units than the table stop the
program with the O-word's message and set no speed. An [AXIS_Z]
MAX_VELOCITY below a reamer's feed holds it (limited_by feed_limit), in
either machine unit. The example's tools.tbl is what cutdata writes for
its tool-jobs.txt, and its tool.ngc runs clean.

    tool_owords_test.py CUTDATA CONFIGURATION GOLDEN_DIR

CONFIGURATION is the example folder as the build copies it; the build's
cutting_data module is on PYTHONPATH. Exits 77 (skipped) without rs274.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from golden_jobs import golden_jobs  # noqa: E402

CALL = re.compile(r"^\s*\d+ N\.\.\.\.\. ([A-Z_]+)\((.*)\)$")
FIGURES = re.compile(r'MESSAGE\(" T(\d+) rpm=(\S+) feed=(\S+) depth=(\S+) d=(\S+)"\)')
DEPTH_MEANING = "depth_to_cut"


def interpret(configuration, ini_text, table, part, folder):
    """(status, calls, standard error) of the part program under an INI
    whose tool table is `table`."""
    folder = Path(folder)
    (folder / "tools.tbl").write_text(table)
    (folder / "part.ngc").write_text(part)
    ini = Path(configuration).resolve() / "tool-test.ini"
    ini.write_text(re.sub(r"TOOL_TABLE = .*", "TOOL_TABLE = " + str(folder / "tools.tbl"),
                          ini_text))
    run = subprocess.run(["rs274", "-i", str(ini), "-t", str(folder / "tools.tbl"), "-g",
                          str(folder / "part.ngc")], cwd=configuration, capture_output=True,
                         text=True, check=False, env=dict(os.environ, HOME=str(folder)))
    calls = []
    for line in run.stdout.splitlines():
        match = CALL.match(line)
        if match:
            calls.append((match.group(1), match.group(2)))
    return run.returncode, calls, run.stdout, run.stderr


def cutdata(binary, *options, stdin=None):
    return subprocess.run([binary, *options], input=stdin, capture_output=True,
                          check=False).stdout.decode("latin-1")


def depth_figures(binary):
    described = json.loads(cutdata(binary, "--describe"))
    return {p["name"]: next((f["name"] for f in p["figures"] if f["meaning"] == DEPTH_MEANING),
                            None) for p in described["programs"]}


def every_golden_tool(binary, configuration, ini_text, folder, units, profile):
    """The table of every golden job, each tool's figures against the JSON
    of its comment's job."""
    faults = []
    metric = units == "mm"
    batch = b"".join(p.encode() + b" " + b" ".join(w) + b"\n" for p, w in golden_jobs())
    options = ["--units", units, "--strict", f"--machine={profile}"]
    table = cutdata(binary, "--format", "tbl", *options, "--batch", "-", stdin=batch)
    tools = []
    for line in table.splitlines():
        tool, comment = re.match(r"T(\d+) .*?;(.*)$", line).groups()
        tools.append((int(tool), comment.split(" = ")[0].split()))
    if len(tools) < 10:
        return [f"{units}: only {len(tools)} golden jobs in the table"]
    depth_of = depth_figures(binary)
    part = ("G21\n" if metric else "G20\n") + "".join(
        f"T{t} M6\no<cutdata_tool> call\n(debug, T{t} rpm=#<_cutdata_rpm> "
        f"feed=#<_cutdata_ipm> depth=#<_cutdata_depth> d=#5410)\n" for t, _ in tools) + "M2\n"
    status, _, out, errors = interpret(configuration, ini_text, table, part, folder)
    told = {int(t): [float(x) for x in rest] for t, *rest in FIGURES.findall(out)}
    if status != 0 or len(told) != len(tools):
        return [f"{units}: the table's part program stopped (status {status}) after "
                f"{len(told)} of {len(tools)} tools: {errors.strip()[-500:]}"]
    for tool, job in tools:
        record = json.loads(cutdata(binary, "--format", "json", *options, "--", *job))
        figures = record["metric"]["figures"] if metric else record
        depth_name = depth_of[job[0]]
        expected = [record["rpm"], figures["ipm"], figures[depth_name] if depth_name else 0.0,
                    figures["diameter"]]
        if [round(x, 6) for x in told[tool]] != [round(float(x), 6) for x in expected]:
            faults.append(f"{units}: T{tool} {' '.join(job)}: rpm, feed, depth, #5410 "
                          f"{told[tool]}, cutdata's JSON {expected}")
    return faults


def stops(configuration, ini_text, folder):
    """Each call that must stop the program, with what it must say."""
    faults = []
    table = ("T1 P1 D0.500 ;ream AL .5 HSS = 1222.31 rpm 7.33 ipm\n"
             "T2 P2 D0.250 ;my own spot drill\n"
             "T3 P3 D0.375\n"
             "T4 P4 D0.500 ;ream AL 3/8\n"
             "T5 P5 D0.510 ;ream AL .5 HSS = 1222.31 rpm 7.33 ipm\n"
             "T6 P6 D0.500 ;ream AL .5 HSS = 9999 rpm 99 ipm\n"
             "T07 P7 D0.500 ;ream AL .5 HSS\n")
    for part, message in [
        ("G20\nT2 M6\n", "T2's comment names no job of cutdata ('my own spot drill')"),
        ("G20\nT3 M6\n", "T3's comment names no job of cutdata ('')"),
        ("G20\nT4 M6\n", "ream: '3/8' would be read as 308"),
        ("G20\nT5 M6\n", "T5's diameter (#5410) is 0.51, its job's 0.5"),
        ("G20\n", "no tool in the spindle (#5400 is 0)"),
        ("G21\nT1 M6\n", "the tool table is in inches ([TRAJ]LINEAR_UNITS) and the part "
                         "program in G21"),
        ("G20\nT1 M6\no<cutdata_tool> call [1]\nM2\n", "takes no arguments"),
    ]:
        if "call" not in part:
            part += "o<cutdata_tool> call\nS#<_cutdata_rpm> M3\nM2\n"
        status, calls, _, errors = interpret(configuration, ini_text, table, part, folder)
        if status == 0 or f"o<cutdata_tool>: {message}" not in errors:
            faults.append(f"{part.splitlines()[1]}: not stopped with {message!r}: "
                          f"{errors.strip()}")
        if any(name == "SET_SPINDLE_SPEED" for name, _ in calls):
            faults.append(f"{part.splitlines()[1]}: a spindle speed was set")
    # The figures in the comment are what the table was written with, not
    # what the O-word sets: it works the job out again on this machine.
    status, calls, _, errors = interpret(configuration, ini_text, table,
                                         "G20\nT6 M6\no<cutdata_tool> call\n"
                                         "S#<_cutdata_rpm> M3\nM2\n", folder)
    if status != 0 or ("SET_SPINDLE_SPEED", "0, 1222.3100") not in calls:
        faults.append(f"T6: the comment's own figures were used: {calls} {errors.strip()}")
    # A table may write a tool number with a leading zero, as LinuxCNC reads it.
    status, calls, _, errors = interpret(configuration, ini_text, table,
                                         "G20\nT7 M6\no<cutdata_tool> call\n"
                                         "S#<_cutdata_rpm> M3\nM2\n", folder)
    if status != 0 or ("SET_SPINDLE_SPEED", "0, 1222.3100") not in calls:
        faults.append(f"T07: not found as T7: {calls} {errors.strip()}")
    no_units = re.sub(r"\[TRAJ\]\n(#.*\n)*LINEAR_UNITS = .*\n", "", ini_text)
    status, _, _, errors = interpret(configuration, no_units, table,
                                     "G20\nT1 M6\no<cutdata_tool> call\nM2\n", folder)
    if status == 0 or "no [TRAJ]LINEAR_UNITS in the INI" not in errors:
        faults.append(f"an INI without LINEAR_UNITS: not stopped naming it: {errors.strip()}")
    return faults


def z_axis_holds_the_feed(binary, configuration, ini_text, folder):
    """[AXIS_Z]MAX_VELOCITY below the reamer's 7.33 ipm, in either unit."""
    faults = []
    for units, velocity, profile in [
        ("inch", "0.05", {"max_feed_ipm": 3}),
        ("mm", "1", {"units": "mm", "max_feed_mm_per_min": 60}),
    ]:
        ini = re.sub(r"LINEAR_UNITS = .*", "LINEAR_UNITS = " + units, ini_text)
        ini = re.sub(r"MAX_VELOCITY = .*", "MAX_VELOCITY = " + velocity, ini)
        machine = dict({"name": "[SPINDLE_0] of the INI", "max_rpm": 3000, "min_rpm": 100},
                       **profile)
        machine_file = Path(folder) / "machine.json"
        machine_file.write_text(json.dumps(machine))
        record = json.loads(cutdata(binary, "--format", "json", "--units", "in",
                                    f"--machine={machine_file}", "ream", "AL", ".5", "HSS"))
        status, calls, _, errors = interpret(configuration, ini, "",
                                             "G20\no<cutdata_ream> call [1] [0.5] [1]\n"
                                             "F#<_cutdata_ipm>\nM2\n", folder)
        feeds = [float(a) for n, a in calls if n == "SET_FEED_RATE" and float(a) > 0]
        if (record["limited_by"] != ["feed_limit"] or status != 0
                or feeds != [record["ipm"]] or record["ipm"] >= 7.33):
            faults.append(f"[AXIS_Z]MAX_VELOCITY = {velocity} {units}/s: F {feeds}, JSON "
                          f"{record['ipm']} {record['limited_by']}: {errors.strip()}")
    bad = re.sub(r"LINEAR_UNITS = .*", "LINEAR_UNITS = furlongs", ini_text)
    status, _, _, errors = interpret(configuration, bad, "", "G20\no<cutdata_ream> call [1] "
                                     "[0.5] [1]\nM2\n", folder)
    if status == 0 or "[TRAJ]LINEAR_UNITS = 'furlongs'" not in errors:
        faults.append(f"LINEAR_UNITS = furlongs: not stopped naming it: {errors.strip()}")
    return faults


def the_example(binary, configuration, ini_text, folder):
    faults = []
    example = Path(configuration)
    written = cutdata(binary, "--format", "tbl", "--strict", "--batch",
                      str(example / "tool-jobs.txt"))
    if written != (example / "tools.tbl").read_text():
        faults.append(f"the example's tools.tbl is not what cutdata writes for tool-jobs.txt:\n"
                      f"{written}")
    status, calls, _, errors = interpret(configuration, ini_text, written,
                                         (example / "tool.ngc").read_text(), folder)
    if status != 0 or len([n for n, _ in calls if n == "SET_SPINDLE_SPEED"]) != 3:
        faults.append(f"the example's tool.ngc: status {status}: {errors.strip()}")
    return faults


def main():
    binary, configuration, golden = sys.argv[1:4]
    if not shutil.which("rs274"):
        print("SKIPPED: rs274, LinuxCNC's standalone interpreter, is not installed "
              "(apt-get install linuxcnc-uspace)")
        return 77
    os.environ["GOLDEN_DIR"] = golden
    inch_ini = (Path(configuration) / "example.ini").read_text()
    mm_ini = inch_ini.replace("LINEAR_UNITS = inch", "LINEAR_UNITS = mm").replace(
        "MAX_VELOCITY = 1.0", "MAX_VELOCITY = 25.4")
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        # example.ini's machine as a profile: its spindle, and Z's 1 in/s
        # (25.4 mm/s) as the feed limit.
        profile = Path(folder) / "spindle.json"
        for units, ini, limit in [("in", inch_ini, {"max_feed_ipm": 60}),
                                  ("mm", mm_ini, {"units": "mm", "max_feed_mm_per_min": 1524})]:
            profile.write_text(json.dumps(dict({"name": "[SPINDLE_0] of the INI",
                                                "max_rpm": 3000, "min_rpm": 100}, **limit)))
            faults += every_golden_tool(binary, configuration, ini, folder, units, profile)
        faults += stops(configuration, inch_ini, folder)
        faults += z_axis_holds_the_feed(binary, configuration, inch_ini, folder)
        faults += the_example(binary, configuration, inch_ini, folder)
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(faults)} failures")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
