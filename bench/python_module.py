#!/usr/bin/python3
"""The Python module against spawning cutdata, per job, in one run: a batch
of 100,000 jobs through cutting_data.run in-process, and a few hundred of
the same jobs each by its own `cutdata --format json` process (what a
script without the module does), read with json.loads.

  PYTHONPATH=build/python/module GOLDEN_DIR=tests/golden \\
    bench/python_module.py build/bin/cutdata
"""
import json
import subprocess
import sys
import time
from pathlib import Path


def measure(cutdata, jobs, in_process_jobs=100_000, spawned_jobs=300, rounds=10):
    """Seconds a job each way, the two interleaved in rounds so that a load
    that comes and goes on the machine weighs on both alike."""
    import cutting_data
    in_process = spawned = 0.0
    done = 0
    for round in range(rounds):
        started = time.perf_counter()
        for i in range(in_process_jobs * round // rounds, in_process_jobs * (round + 1) // rounds):
            program, words = jobs[i % len(jobs)]
            cutting_data.run(program, words)
        in_process += time.perf_counter() - started
        started = time.perf_counter()
        for i in range(spawned_jobs * round // rounds, spawned_jobs * (round + 1) // rounds):
            program, words = jobs[i % len(jobs)]
            output = subprocess.run([cutdata, "--format", "json", program, *words],
                                    capture_output=True, check=False).stdout
            json.loads(output)
        spawned += time.perf_counter() - started
    in_process /= in_process_jobs
    spawned /= spawned_jobs
    return {"in_process_s": in_process, "spawned_s": spawned, "ratio": spawned / in_process,
            "in_process_jobs": in_process_jobs, "spawned_jobs": spawned_jobs}


def summary(figures):
    return ("in-process {in_process_s:.2e} s a job ({in_process_jobs} jobs), "
            "spawned {spawned_s:.2e} s a job ({spawned_jobs} jobs): {ratio:.0f} times faster"
            .format(**figures))


if __name__ == "__main__":
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
    from golden_jobs import golden_jobs
    print(summary(measure(sys.argv[1], golden_jobs())))
