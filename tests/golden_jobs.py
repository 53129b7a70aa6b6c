"""The jobs of the golden cases (tests/golden/*.txt): each "$ PROGRAM WORD..."
line, split as the golden runner splits it (blanks, 'quotes', backslash)."""
import os
from pathlib import Path


def split_command(line):
    words, word, in_word, i = [], bytearray(), False, 0
    while i < len(line):
        c = line[i:i + 1]
        if c in (b" ", b"\t"):
            if in_word:
                words.append(bytes(word))
            word, in_word = bytearray(), False
        elif c == b"'":
            end = line.index(b"'", i + 1)
            word += line[i + 1:end]
            i, in_word = end, True
        elif c == b"\\" and i + 1 < len(line):
            i += 1
            word += line[i:i + 1]
            in_word = True
        else:
            word += c
            in_word = True
        i += 1
    if in_word:
        words.append(bytes(word))
    return words


def golden_jobs():
    """(program, words as bytes) of every golden case, in file order."""
    jobs = []
    for path in sorted(Path(os.environ["GOLDEN_DIR"]).glob("*.txt")):
        for line in path.read_bytes().splitlines():
            if line.startswith(b"$ "):
                words = split_command(line[2:])
                jobs.append((words[0].decode(), words[1:]))
    return jobs
