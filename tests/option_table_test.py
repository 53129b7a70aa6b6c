"""The options cutdata --describe gives (its one table) against every
place that names them by hand: cutdata(1)'s OPTIONS headings (each option
once, a choice with its words), the JavaScript types' RunOptions and
HoleOptions and the page's API (the options the libraries' run() and
hole() take, in camelCase; a hole's kinds). The help, the
parser and the completions read the table itself. And cutdata(1)'s CSV
COLUMNS against the header cutdata writes with a machine and in mm.

    option_table_test.py CUTDATA MANUAL SOURCE_DIR
"""
import json
import re
import subprocess
import sys
from pathlib import Path


def camel_case(name):
    head, *rest = name.split("_")
    return head + "".join(word.capitalize() for word in rest)


def main():
    cutdata, manual, source = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    described = json.loads(subprocess.run([cutdata, "--describe"], stdout=subprocess.PIPE,
                                          check=True).stdout)
    options = described["options"]
    faults = []

    # cutdata(1): the line after each .TP of OPTIONS names one option.
    page = manual.read_text()
    section = page.split(".SH OPTIONS", 1)[1].split("\n.SH ", 1)[0]
    headings = {}
    for heading in re.findall(r"^\.TP\n(.*)$", section, re.M):
        shown = heading.replace("\\-", "-").replace("\\ ", " ")
        name = re.match(r"^\.B[IR]? (--[a-z-]+)", shown)
        if name:
            headings[name.group(1)] = shown
    for option in options:
        shown = headings.pop(option["option"], None)
        if shown is None:
            faults.append(f"cutdata(1) has no .TP heading for {option['option']}")
        elif option["value"] == "choice" and " | ".join(option["choices"]) not in shown:
            faults.append(f"cutdata(1): {shown!r} does not show {' | '.join(option['choices'])}")
    faults += [f"cutdata(1) has a heading for {name}, no option of cutdata" for name in headings]

    # The libraries' options, as the JavaScript package names them.
    wanted = sorted(camel_case(o["library_name"]) for o in options if o["library_name"])
    types = (source / "web/package/index.d.ts").read_text()
    run_options = re.search(r"export interface RunOptions \{(.*?)\n\}", types, re.S).group(1)
    typed = sorted(re.findall(r"^\s+(\w+)\?:", run_options, re.M))
    if typed != wanted:
        faults.append(f"index.d.ts RunOptions has {typed}, the table {wanted}")
    api = (source / "web/page/calculations-api.js").read_text()
    taken = re.search(r"const \{ ([^}]*), \.\.\.unknown \} = options;", api).group(1)
    taken = sorted(part.split("=")[0].strip() for part in taken.split(","))
    if taken != wanted:
        faults.append(f"calculations-api.js takes {taken}, the table {wanted}")

    # hole()'s own options (beyond run()'s), its kinds and --fit's words
    # as the JavaScript types and the page's API name them.
    holes = described["holes"]
    hole_wanted = {camel_case(o["library_name"]): o["option"] for o in holes["options"]}
    hole_options = re.search(r"export interface HoleOptions extends RunOptions \{(.*?)\n\}", types, re.S).group(1)
    typed = sorted(re.findall(r"^\s+(\w+)\?:", hole_options, re.M))
    if typed != sorted(hole_wanted):
        faults.append(f"index.d.ts HoleOptions has {typed}, the table {sorted(hole_wanted)}")
    fit = next(o for o in options if o["option"] == "--fit")
    fit_type = re.search(r"^\s+fit\?: (.*?) \| null;", hole_options, re.M)
    shown = sorted(re.findall(r'"([a-z]+)"', fit_type.group(1))) if fit_type else []
    if shown != sorted(fit["choices"]):
        faults.append(f"index.d.ts HoleOptions fit is {shown}, --fit's choices {fit['choices']}")
    kind_type = re.search(r"export interface HoleRecord \{.*?^\s+hole: (.*?);", types, re.S | re.M).group(1)
    kinds = [kind["kind"] for kind in holes["kinds"]]
    if re.findall(r'"([a-z]+)"', kind_type) != kinds:
        faults.append(f"index.d.ts HoleRecord hole is {kind_type}, the kinds {kinds}")
    hole_taken = re.search(r"function holeCommand\(.*?optionWords\(options, \{(.*?)\}\)", api, re.S).group(1)
    hole_taken = dict(re.findall(r'(\w+): "(--[a-z-]+)"', hole_taken))
    if hole_taken != hole_wanted:
        faults.append(f"calculations-api.js holeCommand takes {hole_taken}, the table {hole_wanted}")

    # CSV COLUMNS names every column of the header, in its order (of the
    # metric figure columns the first two, "metric_rpm, metric_ipm, ...").
    header = subprocess.run(
        [cutdata, "--format=csv", "--units=mm", "--machine=" + str(source / "cutdata/machines/router.json"),
         "talven", "12.7"], stdout=subprocess.PIPE, check=False).stdout.decode().split("\r\n")[0]
    columns = header.split(",")
    last = columns.index("metric_ipm") + 1
    listed = page.split(".SH CSV COLUMNS", 1)[1].split("\n.SH ", 1)[0]
    words = iter(re.findall(r"[a-z_]+", listed))
    missing = [column for column in columns[:last] if column not in words]
    if missing:
        faults.append(f"cutdata(1) CSV COLUMNS does not name, in the header's order: {missing}")

    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(options)} options, {len(wanted)} for the libraries' run(), "
          f"{len(hole_wanted)} more for hole()")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
