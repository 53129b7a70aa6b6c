"""cutdata audit against programs whose every cut is known.

    audit_test.py CUTDATA GOLDEN_DIR WORK_DIR CHECK

CHECK is one of:
  clean        every golden job's block, in both dialects, both units and
               blocks in the other unit (--program-units),
               each with its own tool (T<n> M6) in one program, audits clean
               against a tools file of those jobs, in both of its forms;
  doctored     copies of a three-tool program with one fault each: each
               found on its line with its finding, nothing else flagged;
  reader       what the reader makes of the modes, and what it refuses
               (naming the line, status 2, never a pass);
  tools        the tools file's forms and what it refuses;
  memory       a 100,000-line program audited within a fixed address space;
  interpreter  the speeds and feeds LinuxCNC's interpreter (rs274 -g) acts
               on in a clean program are the audit's (exit 77 without rs274);
"""
import json
import os
import re
import resource
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from golden_jobs import golden_jobs  # noqa: E402

CUTDATA, GOLDEN_DIR, WORK = sys.argv[1], sys.argv[2], Path(sys.argv[3])
FAULTS = []


def fault(text):
    FAULTS.append(text)


# The stack a program gets on Windows: a line's expression must not need more.
STACK = 1 << 20


def run(options, stdin=None, limit=None):
    def address_space():
        resource.setrlimit(resource.RLIMIT_STACK, (STACK, resource.getrlimit(resource.RLIMIT_STACK)[1]))
        if limit:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    return subprocess.run([CUTDATA, *options], input=stdin, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=False, preexec_fn=address_space)


def audit(program_text, tools_text, options=(), fmt="json"):
    """(status, records, standard error) of auditing the program."""
    program, tools = WORK / "program.ngc", WORK / "tools.tbl"
    program.write_text(program_text)
    tools.write_text(tools_text)
    done = run([*options, "--format", fmt, "--tools", str(tools), "audit", str(program)])
    out = done.stdout.decode()
    records = [json.loads(line) for line in out.splitlines()] if fmt == "json" else out
    return done.returncode, records, done.stderr.decode()


# A job a tools file can name: words without blanks, comments or odd bytes.
def sayable(words):
    return all(w and all(0x21 <= b <= 0x7e for b in w) and b";" not in w and b"=" not in w
               and not w.startswith(b"#") for w in words)


# Jobs typed in millimetres, of the sizes a shop gives them: the golden
# jobs' inch words read as millimetres are mostly too small to cut.
MM_JOBS = [("ream", ["AL", "12.7"]), ("ream", ["FE", "12.7", "COB"]), ("ream", ["TI", "6.35", "CRB"]),
           ("pimsot", ["AL", "12.7"]), ("pimsot", ["FE", "3.175"]), ("vorax", ["AL", "12.7", "82"]),
           ("vorax", ["FE", "25.4", "82", "0.1"]), ("talven", ["AL", "12.7"]),
           ("talven", ["FE", "25.4", "4FL", "CRB"]),
           ("hudmel", ["12", "DIA", "4", "TEETH", "100", "MMIN", ".03", "IPT"])]


def check_clean():
    sayable_jobs = [(p, [w.decode() for w in words]) for p, words in golden_jobs()
                    if sayable(words)]
    for units, depth, host in (("in", ".5", "G20"), ("mm", "12", "G21")):
        typed_jobs = sayable_jobs + (MM_JOBS if units == "mm" else [])
        # A job refused outright (status 2) is no tool's job: the tools file refuses it.
        jobs, records = [], []
        for p, words in typed_jobs:
            # With the blocks' --depth: a depth beyond the tool's reach gives no motion.
            record = json.loads(run(["--format", "json", "--units", units, "--depth", depth,
                                     p, *words]).stdout)
            if record["status"] != 2:
                jobs.append((p, words))
                records.append(record)
        plain = "".join(f"T{n} {p} {' '.join(words)}\n" for n, (p, words) in enumerate(jobs, 1))
        # The tool table's form: the job is the comment before " = ".
        unit = "ipm" if units == "in" else "mm/min"
        table = "; a tool table as cutdata writes it\n" + "".join(
            f"T{n} P{n} D0.5 ;{p} {' '.join(words)} = {r.get('rpm')} rpm {r.get('ipm')} {unit}\n"
            for n, ((p, words), r) in enumerate(zip(jobs, records), 1))
        # Each block in the jobs' units, then in the other's (--program-units).
        blocks_in = (units, "mm" if units == "in" else "in")
        for dialect, block_units in [(d, u) for d in ("linuxcnc", "grbl") for u in blocks_in]:
            def block(n_job):
                n, (p, words) = n_job
                gcode = run(["--format", "gcode", "--dialect", dialect, "--units", units,
                             "--program-units", block_units, "--depth", depth,
                             p, *words]).stdout.decode()
                return f"T{n} M6\n{gcode}"
            with ThreadPoolExecutor(max_workers=4) as pool:
                blocks = list(pool.map(block, enumerate(jobs, 1)))
            program = f"(every golden job, each with its own tool)\n{host} G17 G90 G94\n" + \
                "".join(blocks) + "M5\nM2\n"
            for form, tools in (("plain lines", plain), ("tool table", table)):
                shown = f"{dialect}, {units} jobs, blocks in {block_units}, {form}"
                status, cuts, error = audit(program, tools, ["--units", units])
                cut_tools = {}
                for cut in cuts:
                    cut_tools.setdefault(cut["tool"], []).append(cut)
                    if not cut["usable"]:
                        fault(f"clean ({shown}): line {cut['line']} flagged: {cut['findings']}")
                for n, record in enumerate(records, 1):
                    moved = record.get("usable") and record.get("rpm") and record.get("ipm")
                    if bool(moved) != (n in cut_tools):
                        fault(f"clean ({shown}): T{n} {jobs[n - 1]}: record usable {moved}, "
                              f"cuts {cut_tools.get(n)}")
                    for cut in cut_tools.get(n, []):
                        if cut["job"] != " ".join([jobs[n - 1][0], *jobs[n - 1][1]]):
                            fault(f"clean ({shown}): line {cut['line']} held against {cut['job']}")
                if status != 0 or error:
                    fault(f"clean ({shown}): status {status}, {error.strip()}")
                if not cuts:
                    fault(f"clean ({shown}): no cuts found")
                print(f"clean ({shown}): {len(jobs)} jobs, {len(cut_tools)} with motion, "
                      f"{len(cuts)} cuts")


# The example configuration's program as a CAM package posts it: three
# tools, each with its own S and F at the figures cutdata gives its job.
EXAMPLE = Path(__file__).resolve().parent.parent / "linuxcnc" / "example"
THREE_TOOLS = (EXAMPLE / "posted.tbl").read_text()
POSTED = (EXAMPLE / "posted.ngc").read_text()
POSTED_MM = POSTED.replace("G20", "G21").replace("F8.67", "F220.2") \
    .replace("F13.37", "F339.6").replace("F7.33", "F186.2").replace("Z-0.3 ", "Z-7.62 ") \
    .replace("Z-0.288", "Z-7.32").replace("Z-0.8", "Z-20.3").replace("R0.1", "R2.54")


def check_doctored():
    status, cuts, error = audit(POSTED, THREE_TOOLS)
    if status != 0 or [c["line"] for c in cuts] != [8, 12, 17] or \
            not all(c["usable"] for c in cuts):
        fault(f"doctored: the posted program itself: status {status}, {cuts}, {error}")
    # (what, program, options, the line flagged, its findings' codes)
    cases = [
        ("the reamer's F in mm/min in G20", POSTED.replace("F7.33", "F186.2"), [], 17,
         ["feed_in_mm"]),
        ("F0 in a cycle", POSTED.replace("R0.1 F8.67", "R0.1 F0"), [], 8, ["no_feed"]),
        ("S above the ceiling", POSTED.replace("S1222.31", "S3500"), ["--max-rpm", "3000"], 17,
         ["speed_above_job", "speed_above_machine"]),
        ("G21 with inch feeds", POSTED_MM.replace("F339.6", "F13.37"), [], 12,
         ["feed_in_inches"]),
        ("P500 on a dwell cycle", POSTED.replace("P0.5", "P500"), [], 12, ["dwell_in_ms"]),
        ("a tool with no job", POSTED.replace("T3 M6", "T4 M6"), [], 17, ["no_job"]),
        ("a feed per second", POSTED.replace("F13.37", "F0.2228"), [], 12, ["feed_per_second"]),
        ("a feed far too fast", POSTED.replace("F8.67", "F12"), [], 8, ["feed_above_job"]),
        ("the spindle stopped", POSTED.replace("S1909.85 M3", "S1909.85 M5"), [], 12,
         ["spindle_stopped"]),
        ("the spindle reversed", POSTED.replace("S1909.85 M3", "S1909.85 M4"), [], 12,
         ["spindle_reversed"]),
        ("no tool in the spindle", POSTED.replace("T1 M6", "T1"), [], 8, ["no_tool"]),
        ("the spindle started before M6, which stops it",
         POSTED.replace("T3 M6\nS1222.31 M3", "S1222.31 M3\nT3 M6"), [], 17, ["spindle_stopped"]),
        ("G94 after the feed, which sets it to 0", POSTED.replace("F7.33\nG98", "F7.33\nG94 G98"),
         [], 17, ["no_feed"]),
        ("a slow spindle", POSTED.replace("S2180.2", "S1500"), [], 8, ["speed_below_job"]),
    ]
    for what, program, options, line, codes in cases:
        status, cuts, error = audit(program, THREE_TOOLS, options)
        flagged = [(c["line"], [f["code"] for f in c["findings"]]) for c in cuts if not c["usable"]]
        # The findings name the line that set the figure too.
        if "reamer's F" in what and (cuts[2]["feed_line"], cuts[2]["rpm_line"]) != (16, 15):
            fault(f"doctored, {what}: F and S set on {cuts[2]['feed_line']}, {cuts[2]['rpm_line']}")
        if status != 1 or flagged != [(line, codes)] or len(cuts) != 3:
            fault(f"doctored, {what}: status {status}, flagged {flagged}, "
                  f"{len(cuts)} cuts, {error.strip()}")
    # The documents' doctored copy is the posted program with the reamer's
    # F alone changed (and its first comment).
    doctored = (EXAMPLE / "posted-doctored.ngc").read_text().splitlines()
    changed = [n for n, (a, b) in enumerate(zip(POSTED.splitlines(), doctored), 1) if a != b]
    if len(doctored) != len(POSTED.splitlines()) or changed != [1, 16] or doctored[15] != "F186.2":
        fault(f"doctored: posted-doctored.ngc differs from posted.ngc on lines {changed}")
    # The metric program itself is clean against the same inch jobs, and
    # against their millimetre words with --units mm.
    status, cuts, _ = audit(POSTED_MM, THREE_TOOLS)
    if status != 0 or len(cuts) != 3:
        fault(f"doctored: the metric program against inch jobs: {status}, {cuts}")
    mm_tools = "T1 pimsot AL 12.7\nT2 vorax AL 12.7 82\nT3 ream AL 12.7 HSS\n"
    status, cuts, _ = audit(POSTED_MM, mm_tools, ["--units", "mm"])
    if status != 0 or [c["feed_unit"] for c in cuts] != ["mm/min"] * 3 or \
            [c["job_feed"] for c in cuts] != [220.2, 339.6, 186.2]:
        fault(f"doctored: the metric program against mm jobs: {status}, {cuts}")
    # In text, a line a cut with its verdict first, then the summary.
    status, text, _ = audit(POSTED.replace("F7.33", "F186.2"), THREE_TOOLS, fmt="text")
    lines = text.splitlines()
    if status != 1 or len(lines) != 4 or not lines[2].startswith("line 17 FLAGGED: T3 G85") or \
            "25.4 times" not in lines[2] or not lines[0].startswith("line 8 usable: T1 G81") or \
            lines[3] != f"audit of {WORK / 'program.ngc'}: 3 cuts, 2 usable, 1 flagged":
        fault(f"doctored: the text lines: {status}, {text}")
    status, csv, _ = audit(POSTED.replace("F7.33", "F186.2"), THREE_TOOLS, fmt="csv")
    rows = csv.split("\r\n")
    if status != 1 or not rows[0].startswith("record,line,tool,cut,job,") or len(rows) != 5 or \
            not rows[3].startswith("cut,17,3,G85,ream AL .5 HSS,1222.31,186.2,ipm,") or \
            ',false,"feed_in_mm: ' not in rows[3]:
        fault(f"doctored: the CSV rows: {status}, {rows}")


# (what, program, expected: the cuts' (line, code, rpm, feed, dwell) as read)
READER_CASES = [
    ("modes carry from line to line; S and F in any order; comments and N",
     "G20\nT1 M6\nN10 F5 S1000 M3 (a comment) ; another\ng1 z-1\nx1\nG0 Z1\n",
     [(4, "G1", 1000, 5, None), (5, "G1", 1000, 5, None)]),
    ("G95: the feed per revolution times the speed",
     "G20 G95\nT1 M6\nS1000 M3\nG1 Z-1 F.005\n", [(4, "G1", 1000, 5, None)]),
    ("a G21 feed in the inch jobs' units",
     "G21\nT1 M6\nS1000 M3\nG1 Z-1 F127\n", [(4, "G1", 1000, 5, None)]),
    ("a cycle's P holds for its next holes until G80",
     "G20\nT1 M6\nS1000 M3\nF5\nG82 X0 Z-1 R.1 P.5\nX1\nG80\nG81 X2 Z-1 R.1\n",
     [(5, "G82", 1000, 5, 0.5), (6, "G82", 1000, 5, 0.5), (8, "G81", 1000, 5, None)]),
    ("M70 saves the modes and M72 puts them back",
     "G21\nT1 M6\nS1000 M3\nF127\nM70\nG20 F1\nM72\nG1 Z-1\n", [(8, "G1", 1000, 5, None)]),
    ("parameters and arithmetic, as LinuxCNC evaluates them",
     "G20\n#<f> = [2 + 3 * 2 - 1]\n#1 = [2 ** 3]\nT1 M6\nS[#1 * 125] M3\n"
     "G1 Z-1 F[#<f> * [1 LE 2] + 9 * [3 GT 4] + 10 MOD 5]\n", [(6, "G1", 1000, 7, None)]),
    ("a parameter set on a line is read on the next line",
     "G20\n#<f> = 5\n#<f> = 9 F#<f>\nT1 M6\nS1000 M3\nG1 Z-1\n", [(6, "G1", 1000, 5, None)]),
    ("the interpreter's own modes, read back",
     "G21 G1\n#<m> = #<_motion_mode>\nG0\nG[#<m> / 10]\nT1 M6\nS1000 M3\n"
     "F[#<_metric> * 127 + #<_imperial>]\nZ-1\n", [(8, "G1", 1000, 5, None)]),
    ("G4 dwells in seconds; a short one is no finding",
     "G20\nT1 M6\nS1000 M3\nG4 P0.5\nG1 Z-1 F5\n", [(5, "G1", 1000, 5, None)]),
    ("M61 sets the tool in the spindle; lines after M2 are not run",
     "G20\nM61 Q1\nS1000 M3\nG1 Z-1 F5\nM2\nG1 Z-2 F500\n", [(4, "G1", 1000, 5, None)]),
    ("a program between two '%'", "%\nG20\nT1 M6\nS1000 M3\nG1 Z-1 F5\n%\nG1 Z-1 F500\n",
     [(5, "G1", 1000, 5, None)]),
    ("arcs with only their centre's offsets are full circles, cut",
     "G20\nT1 M6\nS1000 M3\nF5\nG2 I1\nG3 J-1 P2\n",
     [(5, "G2", 1000, 5, None), (6, "G3", 1000, 5, None)]),
    ("G93, G94 or G95 sets the feed to 0, before an F on its line",
     "G20\nT1 M6\nS1000 M3\nF5\nG94\nG1 Z-1\nG94 F5\nG1 Z-2\n",
     [(6, "G1", 1000, 0, None), (8, "G1", 1000, 5, None)]),
    ("M70 and M72 act after the line's F, as the interpreter orders a line",
     "G20\nT1 M6\nS1000 M3\nF5 M70\nF50\nF50 M72\nG1 Z-1\n", [(7, "G1", 1000, 5, None)]),
    ("M72 puts back only what changed: F to a tenth, S to a whole rpm",
     "G20\nT1 M6\nS1000.4 M3\nF5.04\nM70\nM72\nG1 Z-1\nF50 S2000\nM72\nG1 Z-2\n",
     [(7, "G1", 1000.4, 5.04, None), (10, "G1", 1000, 5, None)]),
    ("a number's signs, however many", "G20\nT1 M6\nS1000 M3\nG1 Z-1 F" + "-+" * 2000 + "5\n",
     [(4, "G1", 1000, 5, None)]),
    ("a cycle's dwell is not the P of G64 or M66",
     "G20\nT1 M6\nS1000 M3\nF5\nG82 X0 Z-1 R.1 P.5\nG64 P0.01\nX1\nM66 P0 L0\nX2\n",
     [(5, "G82", 1000, 5, 0.5), (7, "G82", 1000, 5, 0.5), (9, "G82", 1000, 5, 0.5)]),
]

# (what, program, the line refused, words its reason holds)
REFUSALS = [
    ("an O-word call", "G20\no<sub> call\n", 2, "O-word"),
    ("an O-word loop", "G20\nO100 while [1]\n", 2, "O-word"),
    ("a function", "G20\nF[ABS[-5]]\n", 2, "function"),
    ("a parameter the program did not set", "G20\nF#5400\n", 2, "not set by the program"),
    ("constant surface speed", "G20\nG96 S300\n", 2, "G96"),
    ("inverse time", "G20 G93\nT1 M6\nS1000 M3\nG1 Z-1 F5\n", 4, "inverse time"),
    ("a cut before the units", "T1 M6\nS1000 M3\nG1 Z-1 F5\n", 3, "G20 or G21"),
    ("a user M code", "G20\nM101\n", 2, "user M code"),
    ("an unknown G code", "G20\nG5.2 X1\n", 2, "G5.2"),
    ("spindle-synchronised motion", "G20\nG33 Z-1 K.1\n", 2, "synchronised"),
    ("a comment not closed", "G20\n(open\n", 2, "not closed"),
    ("block delete", "G20\n/G1 Z-1\n", 2, "block delete"),
    ("two F words", "G20\nF1 F2\n", 2, "two F"),
    ("axis words with G80", "G20\nG80 X1\n", 2, "G80"),
    ("M72 with nothing saved", "G20\nM72\n", 2, "M70"),
    ("a line too long", "G20\n(" + "x" * 5000 + ")\n", 2, "longer than"),
    ("a division by zero", "G20\nF[1/0]\n", 2, "division"),
    ("an expression a setting must bracket", "G20\n#1 = 2 ** 3\n", 2, "'*'"),
    ("two units on one line", "G20 G21\n", 1, "modal group"),
    ("brackets nested past any program's", "G20\nF" + "[" * 2000 + "5" + "]" * 2000 + "\n", 2,
     "nested"),
    ("two feed modes on one line", "G20\nG94 G95\n", 2, "modal group"),
    ("a '%' after the program's first line", "(posted)\n%\nG20\n", 2, "'%'"),
    ("a feed set in G21, cut after G20", "G21\nT1 M6\nS1000 M3\nF127\nG20\nG1 Z-1\n", 6,
     "set on line 4 in G21"),
    ("an F read before its line's G21", "G20\nF5 G21\nT1 M6\nS1000 M3\nG1 Z-1\n", 5,
     "set on line 2 in G20"),
    ("an F before the units, cut under them", "F5\nG20\nT1 M6\nS1000 M3\nG1 Z-1\n", 5,
     "G20 or G21"),
    ("a negative spindle speed", "G20\nT1 M6\nS-1000 M3\n", 3, "negative S"),
    ("a negative feed", "G20\nF[0 - 5]\n", 2, "negative F"),
]


def check_reader():
    tools = "T1 hudmel 1 DIA 4 TEETH 100 SFM .002 IPT\n"
    for what, program, expected in READER_CASES:
        status, cuts, error = audit(program, tools)
        got = [(c["line"], c.get("cut"), c.get("rpm"), c.get("feed"), c.get("dwell")) for c in cuts]
        if got != expected or error:
            fault(f"reader, {what}: {got} (expected {expected}) {error.strip()}")
    for what, program, line, words in REFUSALS:
        for fmt in ("json", "text"):
            status, out, error = audit(program, tools, fmt=fmt)
            named = f"program.ngc: line {line}: "
            if fmt == "json":
                refusal = out[-1] if out else {}
                if status != 2 or refusal.get("record") != "refusal" or \
                        refusal.get("line") != line or words not in json.dumps(refusal):
                    fault(f"reader refuses {what} (json): {status}, {out}, {error}")
            elif status != 2 or named not in error or words not in error or \
                    f"REFUSED at line {line}" not in out:
                fault(f"reader refuses {what} (text): {status}, {out!r}, {error!r}")


    # The cuts before the refused line stand; nothing after it is read.
    status, cuts, _ = audit("G20\nT1 M6\nS1000 M3\nG1 Z-1 F5\n#<x> = #<y>\nG1 Z-2 F5\n", tools)
    if status != 2 or [c["record"] for c in cuts] != ["cut", "refusal"] or cuts[1]["line"] != 5:
        fault(f"reader: the cuts before a refusal: {status}, {cuts}")


def check_tools():
    program = "G20\nT7 M6\nS381.971 M3\nG1 Z-1 F3.06\n"
    # The tool table's fields before the comment, and only the job from it.
    for what, tools in (
            ("a table line", "T7 P7 D0.5 Z-1.5 ;hudmel 1 DIA 4 TEETH 100 SFM .002 IPT = 1 rpm 1 ipm\n"),
            ("a table line with no figures", "T7 P2 ;hudmel 1 DIA 4 TEETH 100 SFM .002 IPT\n"),
            ("a plain line among comments", "; tools\n# more\n\nt7 HUDMEL 1 DIA 4 TEETH 100 SFM .002 IPT\n")):
        status, cuts, error = audit(program, tools)
        if status != 0 or len(cuts) != 1 or cuts[0]["job"] != "hudmel 1 DIA 4 TEETH 100 SFM .002 IPT":
            fault(f"tools, {what}: {status}, {cuts}, {error}")
    # A tool table line with no comment is a tool without a job.
    status, cuts, _ = audit(program, "T7 P7 D0.5\n")
    if status != 1 or [f["code"] for f in cuts[0]["findings"]] != ["no_job"]:
        fault(f"tools, a tool without a job: {status}, {cuts}")
    # A figure the job's report rounds: a feed shown as 0.10 ipm is any of
    # 0.095 to 0.105, and a program that posts it unrounded is right; past
    # that rounding and 2%, it is flagged.
    slow_job = "T1 talven NI .5 4FL HSS\n"  # 152.788 rpm, .10 ipm
    for feed, speed, codes in (("0.104", "152.788", []), ("0.096", "152.8", []),
                               ("0.1", "153", []), ("0.106", "152.788", ["feed_above_job"]),
                               ("0.094", "152.788", ["feed_below_job"]),
                               ("0.1", "156", ["speed_above_job"])):
        status, cuts, _ = audit(f"G20\nT1 M6\nS{speed} M3\nG1 Z-1 F{feed}\n", slow_job)
        if status != (1 if codes else 0) or [f["code"] for f in cuts[0]["findings"]] != codes:
            fault(f"tools, F{feed} S{speed} against the job's .10 ipm: {status}, {cuts}")
    # A job that is not for cutting flags its cuts, saying why.
    status, cuts, _ = audit("G20\nT7 M6\nS545.67 M3\nG1 Z-1 F7.33\n", "T7 ream AL 1.125\n")
    if status != 1 or [f["code"] for f in cuts[0]["findings"]] != ["job_not_usable"]:
        fault(f"tools, a job not for cutting: {status}, {cuts}")
    # The jobs run under the run's machine: the figures held to its ceiling.
    status, cuts, _ = audit("G20\nT1 M6\nS1000 M3\nG1 Z-1 F1.24\n", "T1 talven AL .5\n",
                            ["--max-rpm", "1000"])
    if status != 0 or cuts[0]["job_rpm"] != 1000:
        fault(f"tools, the jobs on the machine: {status}, {cuts}")
    for what, tools, line, words in (
            ("an unknown program", "T1 nosuch .5\n", 1, "no program named 'nosuch'"),
            ("a tool given twice", "T1 ream AL .5\n\nT1 ream AL .25\n", 3, "given again (first on line 1)"),
            ("T0", "T0 ream AL .5\n", 1, "T0 is no tool"),
            ("no tool number", "ream AL .5\n", 1, "neither a tool table line"),
            ("a field that is none", "T1 P1 Dx ;ream AL .5\n", 1, "'Dx' is no tool table field"),
            ("a job the program refuses", "T1 talven XX .5\n", 1, "T1's job talven XX .5: "),
            ("a job --strict refuses", "T1 talven AL 3/8\n", 1, "refused by --strict")):
        status, out, error = audit(program, tools, ["--strict"] if "strict" in what else [])
        if status != 2 or out or f"tools.tbl: line {line}: " not in error or words not in error:
            fault(f"tools refuses {what}: {status}, {out}, {error!r}")
    for what, options, words in (
            ("no --tools", ["audit", "x.ngc"], "audit needs --tools"),
            ("--tools without audit", ["--tools", "t", "ream", "AL", ".5"], "--tools is for audit"),
            ("two programs", ["--tools", "t", "audit", "a", "b"], "one PROGRAM.ngc"),
            ("G-code", ["--format", "gcode", "--tools", "t", "audit", "a"], "text, json or csv")):
        done = run(options)
        if done.returncode != 2 or words not in done.stderr.decode():
            fault(f"usage, {what}: {done.returncode}, {done.stderr}")


# The address space the audit runs in: a static cutdata starts in 4 MB; a
# program of 100,000 lines that the reader held would not fit.
ADDRESS_SPACE = 8 << 20


def check_memory():
    # Holes at the job's figures as a CAM posts them, every tenth hole's
    # feed doubled, each line with a comment: a program of 100,000 lines
    # (12 MB) is audited in the address space one of 1,000 lines runs in.
    (WORK / "tools.tbl").write_text("T1 ream AL .5 HSS\n")
    for count in (1_000, 100_000):
        lines = ["G20 G17 G90 G94", "T1 M6", "S1222.31 M3", "F7.33", "G98 G85 Z-0.8 R0.1 X0 Y0"]
        for i in range(len(lines), count - 2):
            feed = 7.33 * (2 if i % 10 == 0 else 1)
            lines.append(f"X{i % 100}.5 Y{i // 100 % 100} F{feed:.2f} ({'hole ' * 20}{i})")
        lines += ["G80", "M2"]
        program = WORK / "long.ngc"
        program.write_text("\n".join(lines) + "\n")
        done = run(["--format", "json", "--tools", str(WORK / "tools.tbl"), "audit", str(program)],
                   limit=ADDRESS_SPACE)
        if count == 1_000 and done.returncode not in (0, 1):
            print(f"SKIPPED: this build's cutdata does not run in {ADDRESS_SPACE >> 20} MB of "
                  "address space (a sanitizer's build reserves more)")
            return 77
        records = done.stdout.splitlines()
        flagged = sum(1 for line in records if b'"usable":false' in line)
        if done.returncode != 1 or len(records) != count - 6 or flagged != (count - 6) // 10:
            fault(f"memory ({count} lines): status {done.returncode}, {len(records)} records, "
                  f"{flagged} flagged, {done.stderr[:200]}")
    return 0


def check_interpreter():
    if not shutil.which("rs274"):
        print("SKIPPED: rs274, LinuxCNC's standalone interpreter, is not installed "
              "(Debian: apt-get install linuxcnc-uspace)")
        return 77
    for name, program in (("inches", POSTED), ("millimetres", POSTED_MM)):
        path = WORK / "posted.ngc"
        path.write_text(program)
        done = subprocess.run(["rs274", "-g", str(path)], cwd=WORK, env=dict(os.environ, HOME=str(WORK)),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if done.returncode != 0:
            fault(f"interpreter ({name}): rs274 refused the program: {done.stderr[-300:]}")
            continue
        speed, feed, acted = 0.0, 0.0, set()
        for line in done.stdout.decode().splitlines():
            call = line.split("N..... ", 1)[-1]
            if call.startswith("SET_SPINDLE_SPEED("):
                speed = float(call[:-1].split(",")[1])
            elif call.startswith("SET_FEED_RATE("):
                feed = float(call[len("SET_FEED_RATE("):-1])
            elif call.startswith("STRAIGHT_FEED("):
                acted.add((round(speed, 2), round(feed, 2)))
        status, cuts, _ = audit(program, THREE_TOOLS)
        read = {(round(c["rpm"], 2), round(c["feed"] * (25.4 if name == "millimetres" else 1), 2))
                for c in cuts}
        if status != 0 or acted != read:
            fault(f"interpreter ({name}): rs274 acts on {sorted(acted)}, the audit read {sorted(read)}")
    # Each reader case the interpreter runs through: the speed and the feed
    # per minute in inches of each of its feed moves, as rs274 acts on them
    # (a feed in the units in force when it was set), are the audit's.
    tools = "T1 hudmel 1 DIA 4 TEETH 100 SFM .002 IPT\n"
    refused = []
    for what, program, _ in READER_CASES:
        path = WORK / "case.ngc"
        path.write_text(program + "M2\n")
        done = subprocess.run(["rs274", "-g", str(path)], cwd=WORK, env=dict(os.environ, HOME=str(WORK)),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if done.returncode != 0:
            refused.append(what)
            continue
        speed, feed, per_rev, metric, acted = 0.0, 0.0, False, True, set()
        for line in done.stdout.decode().splitlines():
            call = re.sub(r"^ *[0-9]+ N\S* +", "", line)
            number = lambda: float(call[:-1].split("(")[1].split(",")[-1])
            if call.startswith("USE_LENGTH_UNITS("):
                metric = "MM" in call
            elif call.startswith("SET_FEED_MODE("):
                per_rev = number() == 1
            elif call.startswith("SET_SPINDLE_SPEED("):
                speed = number()
            elif call.startswith("SET_FEED_RATE("):
                feed = number() / (25.4 if metric else 1)
            elif call.startswith(("STRAIGHT_FEED(", "ARC_FEED(")):
                acted.add((round(speed, 2), round(feed * speed if per_rev else feed, 2)))
        _, cuts, _ = audit(program, tools)
        read = {(round(c["rpm"], 2), round(c["feed"], 2)) for c in cuts if c["cut"] != "G4"}
        if acted != read:
            fault(f"interpreter, {what}: rs274 acts on {sorted(acted)}, the audit read {sorted(read)}")
    print(f"interpreter: {len(READER_CASES) - len(refused)} reader cases run by rs274 too; "
          f"it refuses {refused}")
    return 0


def main():
    WORK.mkdir(parents=True, exist_ok=True)
    os.environ["GOLDEN_DIR"] = GOLDEN_DIR
    check = sys.argv[4]
    skipped = {"clean": check_clean, "doctored": check_doctored, "reader": check_reader,
               "tools": check_tools, "memory": check_memory,
               "interpreter": check_interpreter}[check]()
    for line in FAULTS:
        print(line)
    if FAULTS:
        return 1
    return skipped or 0


if __name__ == "__main__":
    sys.exit(main())
