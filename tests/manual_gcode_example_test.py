"""cutdata(1)'s example of a metric block pasted into a metric program is
the G-code guide's (docs/gcode.md), which ctest runs through rs274
(document_examples): the page
must show the same commands and output, line for line.

    manual_gcode_example_test.py docs/gcode.md cutdata.1
"""
import re
import sys


def readme_example(text):
    found = re.search(r"```console needs-command:rs274\n(\$ cat metric-host\.ngc\n.*?)```", text, re.S)
    return found.group(1).splitlines() if found else None


def manual_example(text):
    found = re.search(r"\.nf\n(\\&\$ cat metric\\-host\.ngc\n.*?)\.fi\n", text, re.S)
    if not found:
        return None
    lines = []
    for line in found.group(1).splitlines():
        if line.startswith("\\&"):
            line = line[2:]
        lines.append(line.replace("\\-", "-").replace("\\e", "\\"))
    return lines


def main():
    readme = readme_example(open(sys.argv[1], encoding="utf-8").read())
    manual = manual_example(open(sys.argv[2], encoding="utf-8").read())
    if readme is None or manual is None:
        print("FAIL: the example is missing from", sys.argv[1] if readme is None else sys.argv[2])
        return 1
    if readme != manual:
        for shown, tested in zip(manual + [""] * len(readme), readme + [""] * len(manual)):
            if shown != tested:
                print(f"FAIL: the manual shows {shown!r} where the guide's tested example has "
                      f"{tested!r}")
                break
        return 1
    print(f"cutdata(1)'s G-code example is the guide's, {len(readme)} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
