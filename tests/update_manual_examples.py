"""Rewrites the examples of the manual pages (PROGRAM/PROGRAM.1.in and
cutdata's) from this build, as update_golden rewrites the golden files: each
"$ command" block between .nf and .fi gets the program's output, then what
it wrote on standard error, and the "Exit status: N." after it gets its
status. The page writes the output with LF for CR LF, a backslash as \\e,
\\& before a line that would start a request and after a trailing blank, the
closing notice as @MAN_CLOSING_NOTICE@, and standard error's lines as they
are, a minus as \\- (ManualExamplesShowTheRealOutput reads them back). The
commands run in the folder of the example machine profiles.

    update_manual_examples.py PROGRAM_DIR MACHINES_DIR NOTICE PAGE...
"""
import re
import subprocess
import sys
from pathlib import Path


def page_lines(output, notice):
    text = output.decode("latin-1").replace("\r\n", "\n")
    if not text:
        return []
    lines = []
    for line in text.split("\n")[:-1] if text.endswith("\n") else text.split("\n"):
        line = line.replace("\\", "\\e").replace(notice, "@MAN_CLOSING_NOTICE@")
        if line.startswith((".", "'")):
            line = "\\&" + line
        if line.endswith(" "):
            line += "\\&"
        lines.append(line)
    return lines


def main():
    program_dir, machines, notice = Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    pages = sys.argv[4:]
    changed = 0
    for page in map(Path, pages):
        lines = page.read_text(encoding="latin-1").split("\n")
        out, i = [], 0
        while i < len(lines):
            out.append(lines[i])
            if lines[i] == ".nf" and i + 1 < len(lines) and lines[i + 1].startswith("$ "):
                typed = lines[i + 1][2:].replace("\\-", "-").split()
                run = subprocess.run([str(program_dir / typed[0]), *typed[1:]], cwd=machines,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
                out.append(lines[i + 1])
                out += page_lines(run.stdout, notice)
                out += [line.replace("-", "\\-") for line in
                        run.stderr.decode("latin-1").splitlines()]
                end = lines.index(".fi", i + 2)
                out += lines[end:end + 3]
                if not re.match(r"^Exit status: \d+\.$", lines[end + 3]):
                    sys.exit(f"{page}: no 'Exit status: N.' after the example at line {i + 2}")
                out.append(f"Exit status: {run.returncode}.")
                i = end + 4
                continue
            i += 1
        text = "\n".join(out)
        if text != page.read_text(encoding="latin-1"):
            page.write_text(text, encoding="latin-1")
            print(f"UPDATE {page}")
            changed += 1
    print(f"{len(pages)} pages, {changed} rewritten")


if __name__ == "__main__":
    main()
