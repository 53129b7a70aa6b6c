"""Every link of the README and the guides leads somewhere: the file
exists, and a #anchor is one of its headings as GitHub names them
(lower case, punctuation dropped, blanks as hyphens).

    readme_links_test.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

LINK = re.compile(r"\]\(([^)#\s]*)(?:#([^)\s]*))?\)")


def anchors(path):
    names = set()
    for line in path.read_text().splitlines():
        if line.startswith("#"):
            title = line.lstrip("#").strip().lower()
            names.add(re.sub(r"[^a-z0-9 _-]", "", title).replace(" ", "-"))
    return names


def main():
    source = Path(sys.argv[1])
    faults, links = [], 0
    for document in [source / "README.md", *sorted((source / "docs").glob("*.md"))]:
        for target, anchor in LINK.findall(document.read_text()):
            links += 1
            path = (document.parent / target) if target else document
            if not path.exists():
                faults.append(f"{document.name}: {target} does not exist")
            elif anchor and path.suffix == ".md" and anchor not in anchors(path):
                faults.append(f"{document.name}: {target} has no heading #{anchor}")
    for fault in faults:
        print("FAIL:", fault)
    print(f"{links} links checked")
    return 1 if faults or links == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
