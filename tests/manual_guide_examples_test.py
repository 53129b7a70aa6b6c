"""A manual page's example that needs more than the page's own run (a
shell, rs274, the example configuration) is a guide's, which
document_examples runs: each block of a page that opens with an escaped
"\\&$ " line must be, line for line, part of a console block of one of the
guides.

    manual_guide_examples_test.py GUIDE... -- PAGE...
"""
import re
import sys


def console_blocks(text):
    return [block.splitlines() for block in re.findall(r"```console[^\n]*\n(.*?)```", text, re.S)]


def page_blocks(text):
    for found in re.finditer(r"\.nf\n(\\&\$ .*?)\.fi\n", text, re.S):
        lines = []
        for line in found.group(1).splitlines():
            if line.startswith("\\&"):
                line = line[2:]
            lines.append(line.replace("\\-", "-").replace("\\e", "\\"))
        yield lines


def within(lines, block):
    return any(block[i:i + len(lines)] == lines for i in range(len(block) - len(lines) + 1))


def main():
    split = sys.argv.index("--")
    blocks = [b for path in sys.argv[1:split] for b in console_blocks(open(path).read())]
    failures, checked = 0, 0
    for page in sys.argv[split + 1:]:
        for lines in page_blocks(open(page, encoding="utf-8").read()):
            checked += 1
            if not any(within(lines, block) for block in blocks):
                failures += 1
                print(f"FAIL: {page}: the example starting {lines[0]!r} is no guide's tested "
                      "example, line for line")
    print(f"{checked} examples of the pages, {failures} failures")
    return 1 if failures or not checked else 0


if __name__ == "__main__":
    sys.exit(main())
