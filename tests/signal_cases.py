"""The cases of signal_cases.txt for a front end that takes cutdata's
options as named arguments (the Python module, the JavaScript package):
each as (verdict, options, program, words, where), the options by the
name cutdata gives them without "--" (max_rpm, machine, units, rpm), a
machine as the path of its file in cutdata/machines/."""
from pathlib import Path

HERE = Path(__file__).resolve().parent
MACHINES = HERE.parent / "cutdata" / "machines"
# cutdata's options a front end takes by name, and whether each takes a value.
NAMED = {"--max-rpm": "max_rpm", "--machine": "machine", "--units": "units", "--rpm": "rpm"}


def signal_cases():
    cases = []
    for number, line in enumerate((HERE / "signal_cases.txt").read_text().splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        verdict, *words = line.split()
        options = {}
        while words and words[0].startswith("--"):
            name, _, value = words.pop(0).partition("=")
            if not value:
                value = words.pop(0)
            options[NAMED[name]] = str(MACHINES / value) if name == "--machine" else value
        cases.append((verdict, options, words[0], words[1:], f"signal_cases.txt:{number}"))
    return cases
