"""cutting_data against the cutdata program of the same build."""
import json
import os
import subprocess
import sys
import threading
from pathlib import Path

import jsonschema
import pytest

import cutting_data
from golden_jobs import golden_jobs
from signal_cases import signal_cases

CUTDATA = os.environ["CUTDATA"]
JOBS = golden_jobs()


def cutdata_record(*words):
    """cutdata --format json's one record, parsed, the report as bytes."""
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("CUTDATA_MAX_RPM", "CUTDATA_MACHINE")}
    result = subprocess.run([CUTDATA, "--format", "json", *words], capture_output=True,
                            env=environment, check=False)
    record = json.loads(result.stdout)
    record["report"] = record["report"].encode("latin-1")
    return record


def typed(value):
    """A value with the type of every part beside it: 1, 1.0 and True differ."""
    if isinstance(value, dict):
        return {key: typed(item) for key, item in value.items()}
    if isinstance(value, list):
        return [typed(item) for item in value]
    return (type(value).__name__, value)


def typed_in_order(value):
    """typed, each dict's keys in their order too."""
    if isinstance(value, dict):
        return [(key, typed_in_order(item)) for key, item in value.items()]
    if isinstance(value, list):
        return [typed_in_order(item) for item in value]
    return (type(value).__name__, value)


def test_golden_jobs_are_found():
    programs = {program for program, _ in JOBS}
    assert programs == {entry["name"] for entry in cutting_data.describe()["programs"]}


@pytest.mark.parametrize("program,words", JOBS, ids=[
    b" ".join([p.encode(), *w]).decode("utf-8", "replace") for p, w in JOBS])
def test_record_equals_cutdata_json(program, words):
    record = cutting_data.run(program, words)
    assert typed(record) == typed(cutdata_record(program, *words))
    assert list(record) == list(cutdata_record(program, *words))  # the same order too


def refusal_or_record(record):
    """What run gives for cutdata's record: the record, or the ValueError's
    text of a job --strict refused."""
    warnings = record["warnings"]
    if warnings and warnings[0]["code"] == "strict_refusal":
        return ValueError, warnings[0]["text"].removeprefix("refused by --strict: ")
    return typed_in_order(record)


def run_or_refusal(program, words, **options):
    try:
        return typed_in_order(cutting_data.run(program, words, **options))
    except ValueError as error:
        return ValueError, str(error)



def test_hole_takes_run_options_and_the_holes_own():
    """hole()'s keywords after kind, size and material are run()'s options
    and those cutdata --describe gives hole() alone; its docstring names
    the kinds --describe lists, in their order."""
    described = cutting_data.describe()
    signature = " ".join(cutting_data.hole.__doc__.split("\n\n")[0].split())
    parameters = signature.split("(", 1)[1].rsplit(")", 1)[0].split(", ")
    keywords = [parameter.split("=")[0] for parameter in parameters if parameter != "*"]
    wanted = [option["library_name"] for option in described["options"] if option["library_name"]]
    wanted += [option["library_name"] for option in described["holes"]["options"]]
    assert keywords[:3] == ["kind", "size", "material"], signature
    assert sorted(keywords[3:]) == sorted(wanted), signature
    # And pybind11's own names: each is taken (None is each one's default).
    for name in wanted:
        cutting_data.hole("spot", ".25", **{name: False if name == "strict" else None})
    with pytest.raises(TypeError):
        cutting_data.hole("spot", ".25", tap_speed=None)
    kinds = [kind["kind"] for kind in described["holes"]["kinds"]]
    text = " ".join(cutting_data.hole.__doc__.split("\n\n")[1].split())
    assert ", ".join(kinds[:-1]) + " or " + kinds[-1] in text, text

PRESS_PATH = str(Path(os.environ["SOURCE_DIR"], "cutdata/machines/drill-press.json"))
ROUTER_PATH = str(Path(os.environ["SOURCE_DIR"], "cutdata/machines/router.json"))


# A record is built from its fields in inches (a machine's fields too), and
# read from its JSON in millimetres: each way against cutdata's JSON over
# every golden job.
@pytest.mark.parametrize("options,flags", [
    ({"strict": True}, ["--strict"]),
    ({"units": "in"}, ["--units", "in"]),
    ({"units": "mm"}, ["--units", "mm"]),
    ({"units": "mm", "strict": True}, ["--units", "mm", "--strict"]),
    ({"rpm": 1000, "max_rpm": 1200}, ["--rpm", "1000", "--max-rpm", "1200"]),
    ({"machine": PRESS_PATH}, ["--machine", PRESS_PATH]),
    ({"machine": PRESS_PATH, "strict": True}, ["--machine", PRESS_PATH, "--strict"]),
    ({"machine": ROUTER_PATH, "units": "in"}, ["--machine", ROUTER_PATH, "--units", "in"]),
    ({"machine": ROUTER_PATH, "rpm": 9000}, ["--machine", ROUTER_PATH, "--rpm", "9000"]),
    ({"machine": PRESS_PATH, "units": "mm"}, ["--machine", PRESS_PATH, "--units", "mm"]),
], ids=lambda value: " ".join(Path(v).name for v in value) if isinstance(value, list) else None)
def test_every_golden_job_with_options_is_cutdata_json(options, flags):
    for program, words in JOBS:
        expected = refusal_or_record(cutdata_record(*flags, program, *words))
        assert run_or_refusal(program, words, **options) == expected, (program, words)


@pytest.mark.parametrize("max_rpm,word", [(4500.5, "4500.5"), (6000, "6000"), ("1200", "1200")])
def test_ceiling_as_cutdata_takes_it(max_rpm, word):
    for program, words in JOBS[::7]:
        assert typed(cutting_data.run(program, words, max_rpm=max_rpm)) == \
            typed(cutdata_record("--max-rpm", word, program, *words))


@pytest.mark.parametrize("words", [
    [b"\x1b[31m", b".5"], [b'"quoted"', b"back\\slash"], [b"\xff\xfe", b"\x7f\x01"],
    ["é", "中", "\U0001f600"], [b"tab\there", b"cr\rlf\n"], [b"/", b"\\u0041"],
    # Past the bytes a call keeps in place, and past the words it counts in place.
    [b"AL", b".5" + b"0" * 300], [b"A" * 200, "é" * 40, b".5"], [b"2FL"] * 40,
])
def test_hostile_words_read_as_json_loads_reads_them(words):
    for program in ("talven", "hudmel"):
        assert typed(cutting_data.run(program, words)) == typed(cutdata_record(program, *words))


def test_text_words_are_their_utf8_bytes():
    assert cutting_data.run("talven", ["é"]) == cutting_data.run("talven", ["é".encode()])
    assert cutting_data.run("talven", ["é"])["words"] == ["Ã©"]  # as json.loads reads \u00c3\u00a9


def test_program_name_in_any_case_and_never_an_option():
    assert cutting_data.run("REAM", [".5"]) == cutdata_record("REAM", ".5")
    with pytest.raises(ValueError, match="no program named '--help'"):
        cutting_data.run("--help", [])


def test_strict_refusal_is_a_value_error_with_cutdata_message():
    with pytest.raises(ValueError, match=r"ream: '1\.125' would be read as 1\.12"):
        cutting_data.run("ream", ["1.125"], strict=True)
    assert cutting_data.run("ream", ["AL", ".5"], strict=True) == cutdata_record(
        "--strict", "ream", "AL", ".5")


@pytest.mark.parametrize("arguments,error,message", [
    ((1, []), TypeError, "program must be str"),
    ((b"ream", []), TypeError, "program must be str"),
    (("ream", ".5"), TypeError, "words must be a list or tuple"),
    (("ream", b".5"), TypeError, "words must be a list or tuple"),
    (("ream", None), TypeError, "words must be a list or tuple"),
    (("ream", [0.5]), TypeError, "each word must be str or bytes, not float"),
    (("ream", ["a\0b"]), ValueError, "NUL byte"),
    (("ream\0", []), ValueError, "NUL byte"),
    (("nosuch", []), ValueError, "no program named 'nosuch'"),
])
def test_bad_arguments(arguments, error, message):
    with pytest.raises(error, match=message):
        cutting_data.run(*arguments)


@pytest.mark.parametrize("options,error,message", [
    ({"max_rpm": True}, TypeError, "max_rpm must be a number"),
    ({"max_rpm": [3000]}, TypeError, "max_rpm must be a number"),
    ({"max_rpm": 0}, ValueError, "--max-rpm takes a ceiling of 1 to 100000 rpm"),
    ({"max_rpm": 1e-5}, ValueError, "not '1e-05'"),
    ({"max_rpm": float("nan")}, ValueError, "not 'nan'"),
    ({"max_rpm": "fast"}, ValueError, "not 'fast'"),
    ({"strict": 1}, TypeError, "strict must be True or False"),
    ({"strict": None}, TypeError, "strict must be True or False"),
])
def test_bad_options(options, error, message):
    with pytest.raises(error, match=message):
        cutting_data.run("ream", [".5"], **options)


def test_no_ceiling_from_the_environment(monkeypatch):
    monkeypatch.setenv("CUTDATA_MAX_RPM", "1000")
    assert cutting_data.run("ream", [".1"]) == cutdata_record("ream", ".1")


def test_describe_is_cutdata_describe():
    described = subprocess.run([CUTDATA, "--describe"], capture_output=True, check=True).stdout
    assert typed(cutting_data.describe()) == typed(json.loads(described))


def test_threads_get_the_records_of_a_single_thread():
    expected = [cutting_data.run(program, words) for program, words in JOBS]
    failures = []

    def worker(offset):
        for round in range(10):
            for i in range(len(JOBS)):
                at = (i + offset) % len(JOBS)
                if cutting_data.run(*JOBS[at]) != expected[at]:
                    failures.append(at)

    threads = [threading.Thread(target=worker, args=(n * 37,)) for n in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []


def test_a_batch_in_process_is_at_least_50_times_faster_per_job():
    sys.path.insert(0, os.environ["BENCH_DIR"])
    import python_module
    # Best of three: a busy machine (a parallel ctest, a small CI host) slows
    # one side of a single measurement more than the other.
    tries = []
    for _ in range(3):
        figures = python_module.measure(CUTDATA, JOBS, in_process_jobs=100_000, spawned_jobs=300)
        tries.append(figures)
        if figures["ratio"] >= 50:
            break
    assert max(t["ratio"] for t in tries) >= 50, "; ".join(python_module.summary(t) for t in tries)


VALIDATOR = jsonschema.Draft202012Validator(json.loads(Path(os.environ["SCHEMA"]).read_text()))


def test_every_golden_record_validates_against_the_schema():
    for program, words in JOBS:
        record = cutting_data.run(program, words)
        # The schema describes the JSON text: the report as it is there.
        record["report"] = record["report"].decode("latin-1")
        VALIDATOR.validate(record)


MACHINES = sorted(Path(os.environ["SOURCE_DIR"], "cutdata/machines").glob("*.json"))


@pytest.mark.parametrize("profile", MACHINES, ids=[path.stem for path in MACHINES])
def test_a_machine_profile_by_path_or_as_a_dict_is_cutdata_machine(profile):
    for program, words in JOBS[::4]:
        expected = typed(cutdata_record("--machine", str(profile), program, *words))
        assert typed(cutting_data.run(program, words, machine=profile)) == expected
        assert typed(cutting_data.run(program, words, machine=str(profile))) == expected
        as_dict = json.loads(profile.read_text())
        record = cutting_data.run(program, words, machine=as_dict)
        assert typed(record) == expected
        record["report"] = record["report"].decode("latin-1")
        VALIDATOR.validate(record)


@pytest.mark.parametrize("machine,error,message", [
    (5, TypeError, "machine must be a profile's path"),
    (["router"], TypeError, "machine must be a profile's path"),
    ("", ValueError, "machine must name a file"),
    ("/no/such/profile.json", ValueError, "no/such/profile.json"),
    ({"max_rpm": {}}, ValueError, "."),
    ({"bad": {1, 2}}, TypeError, "not JSON serializable"),
])
def test_bad_machine_profiles(machine, error, message):
    with pytest.raises(error, match=message):
        cutting_data.run("ream", [".5"], machine=machine)


class ThroughJsonDumps(dict):
    """A profile the module hands to json.dumps, as it does every dict that
    is not only plain values."""


def outcome(program, words, machine):
    """The record of a job on a machine, or the error it raises."""
    try:
        return typed(cutting_data.run(program, words, machine=machine))
    except (TypeError, ValueError) as error:
        return type(error).__name__, str(error)


ESCAPED = 'quote " backslash \\ tab \t bell \x07 del \x7f caf\u00e9 \u6f22 \U0001f529 \ud800'


def longest_steps(length):
    """A profile of many speed steps whose JSON is `length` bytes, every
    kind of escape in its name."""
    profile = {"name": ESCAPED, "max_rpm": 3000, "speeds": []}
    while len(json.dumps(profile)) < length - 6:
        profile["speeds"].append(100)
    profile["name"] += "x" * (length - len(json.dumps(profile)))
    assert len(json.dumps(profile)) == length
    return profile


PRESS = json.loads(Path(os.environ["SOURCE_DIR"], "cutdata/machines/drill-press.json").read_text())


# Each profile as the module writes its JSON, and as json.dumps does: the
# same text, so the same record or refusal, to the profiles' length limit.
@pytest.mark.parametrize("machine", [
    PRESS,
    dict(PRESS, name='slash / line \n return \r feed \f back \b nul \x00 unit \x1f'),
    dict(PRESS, name=ESCAPED),
    dict(PRESS, closing_notice=""),
    {"name": "Floats", "max_rpm": 3000.0, "min_rpm": 1e-7, "max_feed_ipm": 1e16},
    {"name": "Not finite", "max_rpm": float("inf")},
    {"name": "Not a number", "max_rpm": float("nan")},
    {"name": "Below", "max_rpm": -float("inf")},
    {"name": "Big", "max_rpm": 10 ** 30},
    {"name": "Bool", "max_rpm": True},
    {"name": "None", "max_rpm": None},
    {"name": "Tuple", "max_rpm": 1500, "speeds": (80, 135.5, 1500)},
    {"name": "Empty", "max_rpm": 1500, "speeds": [], "more": {}},
    {"name": "Nested", "max_rpm": [[[[{"a": [1, {"b": None}]}]]]]},
    {"name": "Deep", "max_rpm": 1500, "speeds": json.loads("[" * 40 + "]" * 40)},
    {1: "a key that is no str"},
    {"name": ThroughJsonDumps(name="a dict within"), "max_rpm": 1500},
    {},
    longest_steps(16 * 1024),
    longest_steps(16 * 1024 + 1),
], ids=lambda machine: ascii(machine.get("name", "none"))[1:13])
def test_a_profile_as_a_dict_is_read_as_json_dumps_writes_it(machine):
    for program, words in JOBS[::40]:
        assert outcome(program, words, machine) == \
            outcome(program, words, ThroughJsonDumps(machine))


def test_no_machine_from_the_environment(monkeypatch, tmp_path):
    monkeypatch.setenv("CUTDATA_MACHINE", str(tmp_path / "absent.json"))
    assert cutting_data.run("ream", [".1"]) == cutdata_record("ream", ".1")


@pytest.mark.parametrize("verdict, options, program, words, where", signal_cases(),
                         ids=lambda value: value if isinstance(value, str) and ".txt:" in value
                         else "")
def test_each_signal_case_gets_its_verdict(verdict, options, program, words, where):
    if verdict == "refused":
        with pytest.raises(ValueError):
            cutting_data.run(program, words, **options)
        return
    record = cutting_data.run(program, words, **options)
    assert record["usable"] is (verdict == "usable"), (where, record["warnings"])


def test_a_profile_is_read_as_the_command_line_reads_it(tmp_path):
    """At most 16 KiB of a regular file, whatever the front end: a
    directory, a device or a pipe is refused at once (never waited on), a
    file far too long in bounded memory, and a byte-order mark skipped."""
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    big = tmp_path / "big.json"
    with open(big, "wb") as file:
        file.truncate(1 << 30)  # 1 GiB, sparse
    refused = {str(tmp_path): "not a regular file", "/dev/zero": "not a regular file",
               str(fifo): "not a regular file", str(big): "longer than 16384 bytes"}
    for path, message in refused.items():
        with pytest.raises(ValueError, match=message):
            cutting_data.run("talven", ["AL", ".5"], machine=path)
        line = subprocess.run([CUTDATA, "--machine", path, "talven", "AL", ".5"],
                              capture_output=True, timeout=10, check=False)
        assert line.returncode == 2 and message in line.stderr.decode(), line.stderr
    marked = tmp_path / "marked.json"
    marked.write_bytes(b'\xef\xbb\xbf{"name": "Saved on Windows", "max_rpm": 5000}')
    assert cutting_data.run("talven", ["AL", ".5"], machine=marked)["machine"] == "Saved on Windows"


def test_run_takes_every_option_the_libraries_are_given():
    """Its keywords after program and words are the options cutdata
    --describe names for the libraries (read from the signature pybind11
    writes first in the docstring; their order is the module's own, as a
    caller may give them by position)."""
    signature = " ".join(cutting_data.run.__doc__.split("\n\n")[0].split())
    parameters = signature.split("(", 1)[1].rsplit(")", 1)[0].split(", ")
    keywords = [parameter.split(":")[0] for parameter in parameters]
    wanted = [option["library_name"] for option in cutting_data.describe()["options"]
              if option["library_name"]]
    assert keywords[:2] == ["program", "words"], signature
    assert sorted(keywords[2:]) == sorted(wanted), signature


PRESS_PATH = str(Path(os.environ["SOURCE_DIR"], "cutdata/machines/drill-press.json"))
HOLES = [
    (("counterbore", "1/4", "AL"), {}, ["hole", "counterbore", "1/4", "AL"]),
    (("countersink", "M8"), {"units": "mm", "fit": "close"},
     ["--units", "mm", "--fit", "close", "hole", "countersink", "M8"]),
    (("ream", ".500", "FE"), {"drill_sfm": 60, "drill_ipr": ".005", "depth": 1},
     ["--drill-sfm", "60", "--drill-ipr", ".005", "--depth", "1", "hole", "ream", ".500", "FE"]),
    (("tap", "M8x1"), {"tap_rpm": 250, "thread_percent": 65, "max_rpm": 6000, "strict": True},
     ["--tap-rpm", "250", "--thread-percent", "65", "--max-rpm", "6000", "--strict",
      "hole", "tap", "M8x1"]),
    (("spot", ".25"), {"machine": PRESS_PATH}, ["--machine", PRESS_PATH, "hole", "spot", ".25"]),
]


@pytest.mark.parametrize("arguments,options,command", HOLES)
def test_hole_is_cutdata_hole_json(arguments, options, command):
    result = subprocess.run([CUTDATA, "--format", "json", *command], capture_output=True,
                            check=False)
    assert typed_in_order(cutting_data.hole(*arguments, **options)) == \
        typed_in_order(json.loads(result.stdout))


def test_hole_refusals_are_value_errors_with_cutdata_message():
    with pytest.raises(ValueError, match=r"^hole tap: no thread '1/4-21'; covered: unified"):
        cutting_data.hole("tap", "1/4-21")
    with pytest.raises(ValueError, match=r"^--fit takes close, normal or loose, not 'snug'"):
        cutting_data.hole("counterbore", "1/4", fit="snug")
    with pytest.raises(TypeError):
        cutting_data.hole("tap", "M8", tap_rpm=True)
