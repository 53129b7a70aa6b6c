"""cutdata's records against their JSON Schema (cutdata/schema/record.schema.json):
every golden job's record and the records of refused batch lines validate,
and the schema knows exactly the figures the description gives and the
warning codes the code can write. A field added to the record without the
schema fails here (the schema admits no field it does not name)."""
import json
import os
import re
import subprocess
from pathlib import Path

import jsonschema
import pytest

from golden_jobs import golden_jobs

CUTDATA = os.environ["CUTDATA"]
SOURCE = Path(os.environ["SOURCE_DIR"])
SCHEMA = json.loads((SOURCE / "cutdata/schema/record.schema.json").read_text())
VALIDATOR = jsonschema.Draft202012Validator(SCHEMA)
JOBS = golden_jobs()
# The record's fields that are not figures.
FIXED_FIELDS = {"schema_version", "program", "words", "status", "usable", "report", "chip_load_unit",
                "held_to_ceiling", "max_rpm", "assumed", "warnings", "line", "metric"}
# The fields a machine in force adds.
MACHINE_FIELDS = {"machine", "speed_asked", "speed_used", "limited_by", "surface_speed_reached",
                  "feed_worked_out"}


def cutdata(*words, stdin=None):
    environment = {k: v for k, v in os.environ.items() if k != "CUTDATA_MAX_RPM"}
    return subprocess.run([CUTDATA, *words], capture_output=True, input=stdin, env=environment,
                          check=False).stdout


def records(*words, stdin=None):
    return [json.loads(line) for line in cutdata("--format", "json", *words,
                                                stdin=stdin).splitlines()]


def test_the_schema_is_draft_2020_12():
    jsonschema.Draft202012Validator.check_schema(SCHEMA)
    assert SCHEMA["$schema"] == "https://json-schema.org/draft/2020-12/schema"


def test_every_golden_record_validates():
    # One batch of every golden job whose words a batch line can carry.
    batch = b"\n".join(b" ".join([program.encode(), *words]) for program, words in JOBS
                       if all(words) and not any(b" " in w or b"\t" in w or b"#" == w[:1]
                                                 for w in words))
    written = records("--batch", "-", stdin=batch)
    assert len(written) > len(JOBS) * 0.9
    for program, words in JOBS:
        written.extend(records(program, *words))
    for record in written:
        VALIDATOR.validate(record)


@pytest.mark.parametrize("max_rpm", ["4500.5", "6000"])
def test_records_with_another_ceiling_validate(max_rpm):
    for program, words in JOBS[::5]:
        for record in records("--max-rpm", max_rpm, program, *words):
            VALIDATOR.validate(record)


@pytest.mark.parametrize("machine", sorted((SOURCE / "cutdata/machines").glob("*.json")))
def test_records_on_a_machine_validate(machine):
    for program, words in JOBS[::3]:
        for record in records("--machine", str(machine), program, *words):
            assert MACHINE_FIELDS <= set(record)
            VALIDATOR.validate(record)
    for record in records("--rpm", "1000", "ream", "FE", ".5"):
        assert record["limited_by"] == ["operator"] and record["machine"] is None
        VALIDATOR.validate(record)


def test_the_limits_are_those_the_description_gives():
    described = json.loads(cutdata("--describe"))["machine"]["limits"]
    assert [limit["code"] for limit in described] == \
        SCHEMA["properties"]["limited_by"]["items"]["enum"]


def test_refused_batch_lines_validate():
    written = records("--batch", "-", stdin=b"drill .5\n" + b"talven " + b"9" * 5000 + b"\n" +
                      b"x" * 5000 + b"\n\xff\x1b .5\n")
    assert [r["warnings"][0]["code"] for r in written] == [
        "unknown_program", "line_too_long", "line_too_long", "unknown_program"]
    for record in written:
        VALIDATOR.validate(record)


@pytest.mark.parametrize("change", [
    lambda r: r.update(verdict=True),
    lambda r: r.pop("usable"),
    lambda r: r["warnings"].append({"code": "no_report", "text": ""}),
    lambda r: r.pop("warnings"),
    lambda r: r.update(rpm="3000.000"),
    lambda r: r.update(schema_version=2),
    lambda r: r["warnings"].append({"code": "made_up", "text": ""}),
])
def test_a_changed_record_does_not_validate(change):
    record = records("talven", "AL", ".25")[0]
    VALIDATOR.validate(record)
    change(record)
    assert not VALIDATOR.is_valid(record)


def test_the_figures_are_those_the_description_gives():
    described = json.loads(cutdata("--describe"))
    figures = {}
    for program in described["programs"]:
        for figure in program["figures"]:
            figures[figure["name"]] = "#/$defs/name_figure" if figure["text"] else "#/$defs/figure"
    properties = SCHEMA["properties"]
    assert {name: properties[name].get("$ref")
            for name in set(properties) - FIXED_FIELDS - MACHINE_FIELDS} == \
        figures
    units = {figure["unit"].lower() for program in described["programs"]
             for figure in program["figures"] if figure["name"] == "chip_load"}
    assert set(properties["chip_load_unit"]["enum"]) == units


def warning_codes_in_the_code():
    codes = set()
    for path in (SOURCE / "cutdata/src").rglob("*.[ch]pp"):
        text = path.read_text()
        codes.update(re.findall(r'\b(?:warn|warn_composed|add_composed_warning)\(\s*"([a-z_]+)"', text))
        codes.update(re.findall(r'\bWarning\s+\w+\s*\{\s*"([a-z_]+)"', text))
        codes.update(re.findall(r'\bfixed_warning[(<]\s*"([a-z_]+)"', text))
        codes.update(re.findall(r'\bJobRefusal\{\s*"([a-z_]+)"', text))
        codes.update(re.findall(r'\brefused_line\((?:(?!\);).)*?\bline,\s*"([a-z_]+)"', text,
                                re.DOTALL))
    return codes


def test_the_warning_codes_are_those_the_code_writes():
    enum = SCHEMA["properties"]["warnings"]["items"]["properties"]["code"]["enum"]
    assert len(enum) == len(set(enum))
    assert set(enum) == warning_codes_in_the_code()
    manual = (SOURCE / "cutdata/cutdata.1.in").read_text()
    assert [code for code in enum if f".BR {code}" not in manual] == []


def test_millimetre_records_validate():
    for program, words in JOBS[::3]:
        for record in records("--units", "mm", program, *words):
            VALIDATOR.validate(record)
    written = records("--units", "mm", "--batch", "-",
                      stdin=b"vorax AL 12.332\ntalven AL 3/8\ndrill 6\nream FE 12.7 COB\n")
    assert [r["warnings"][0]["code"] if r["warnings"] else None for r in written] == [
        "metric_rounding", "not_a_metric_value", "unknown_program", None]
    for record in written:
        VALIDATOR.validate(record)
