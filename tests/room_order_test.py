"""cutdata's rooms, lowest first as cutdata/CMakeLists.txt lists them: a
file includes files of its own room or of rooms before it, never of a room
after it, and no two files of a room include each other round (file and
header of one name counting as one).

    room_order_test.py CUTDATA_SRC ROOM...
"""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^#include "([a-z_]+)/([a-z_]+)\.hpp"', re.M)


def main():
    src, rooms = Path(sys.argv[1]), sys.argv[2:]
    rank = {room: i for i, room in enumerate(rooms)}
    faults, edges = [], set()
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".in"):
            continue
        room = path.relative_to(src).parts[0]
        if room not in rank:
            faults.append(f"{path.relative_to(src)} is in no room ({', '.join(rooms)})")
            continue
        here = (room, path.name.split(".")[0])
        if path.parent.name == "records":
            here = (room, "records")
        for included_room, name in INCLUDE.findall(path.read_text()):
            if included_room not in rank:
                continue
            if rank[included_room] > rank[room]:
                faults.append(f"{path.relative_to(src)} ({room}) includes {included_room}/{name}.hpp, "
                              f"a room above it")
            if (included_room, name) != here:
                edges.add((here, (included_room, name)))
    # Rounds within the rooms: a file that reaches itself.
    following = {}
    for a, b in edges:
        following.setdefault(a, set()).add(b)
    for start in sorted(following):
        seen, stack = set(), list(following[start])
        while stack:
            node = stack.pop()
            if node == start:
                faults.append(f"{start[0]}/{start[1]} includes itself round")
                break
            if node not in seen:
                seen.add(node)
                stack.extend(following.get(node, ()))
    for fault in faults:
        print("FAIL:", fault)
    print(f"{len(edges)} includes between files of {len(rooms)} rooms")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
