// The JavaScript package against the native cutdata: for every golden case
// the record equals cutdata --format json's, parsed, and its digits are
// the numbers as cutdata spells them; every record validates against the
// package's record.schema.json (Debian's python3-jsonschema); bad
// arguments throw; the types of index.d.ts check with tsc (a typed example
// compiles, its twin that misuses them does not).
//
//   node package.test.mjs [package-dir] [native-bin-dir]
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, readdirSync, mkdtempSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const packageDir = resolve(process.argv[2] ?? join(here, "../../build-web/package"));
const nativeDir = resolve(process.argv[3] ?? join(here, "../../build/bin"));
const goldenDir = join(here, "../../tests/golden");
const { run, describe, hole } = await import(pathToFileURL(join(packageDir, "index.mjs")).href);

let failed = 0;
let passed = 0;
function check(what, test) {
  try {
    test();
    passed += 1;
  } catch (error) {
    failed += 1;
    console.log(`FAIL ${what}\n  ${String(error.message).split("\n").slice(0, 12).join("\n  ")}`);
  }
}

// The golden runner's splitting: blanks, 'quotes', a backslash.
function splitCommand(line) {
  const words = [];
  let word = [];
  let inWord = false;
  for (let i = 0; i < line.length; ++i) {
    const c = line[i];
    if (c === 0x20 || c === 0x09) {
      if (inWord) words.push(Buffer.from(word));
      word = [];
      inWord = false;
    } else if (c === 0x27) {
      const end = line.indexOf(0x27, i + 1);
      word.push(...line.subarray(i + 1, end));
      i = end;
      inWord = true;
    } else if (c === 0x5c && i + 1 < line.length) {
      word.push(line[++i]);
      inWord = true;
    } else {
      word.push(c);
      inWord = true;
    }
  }
  if (inWord) words.push(Buffer.from(word));
  return words;
}

const jobs = [];
for (const name of readdirSync(goldenDir).filter((n) => n.endsWith(".txt")).sort()) {
  const text = readFileSync(join(goldenDir, name));
  let start = 0;
  for (let end = text.indexOf(0x0a); start < text.length; end = text.indexOf(0x0a, start)) {
    if (end < 0) end = text.length;
    const line = text.subarray(start, end);
    if (line[0] === 0x24 && line[1] === 0x20) {
      const [program, ...words] = splitCommand(line.subarray(2));
      jobs.push({ program: program.toString("latin1"), words });
    }
    start = end + 1;
  }
}

const environment = { ...process.env };
delete environment.CUTDATA_MAX_RPM;
delete environment.CUTDATA_MACHINE;
function nativeLine(...words) {
  const result = spawnSync(join(nativeDir, "cutdata"), ["--format", "json", ...words], { env: environment });
  return result.stdout.toString("latin1").replace(/\n$/, "");
}

// Each number among the outermost members, as the JSON text spells it.
function spellings(line) {
  const record = JSON.parse(line);
  const found = {};
  for (const [key, value] of Object.entries(record)) {
    if (typeof value !== "number") continue;
    const match = new RegExp(`[{,]"${key}":(-?[0-9][0-9.eE+-]*)[,}]`).exec(line);
    found[key] = match[1];
  }
  return found;
}

const records = [];
check(`${jobs.length} golden cases found, of every described program`, () => {
  assert.deepEqual(new Set(jobs.map((job) => job.program)),
                   new Set(describe().programs.map((program) => program.name)));
});
for (const { program, words } of jobs) {
  const shown = [program, ...words.map((word) => word.toString("latin1"))].join(" ");
  check(`golden: ${shown}`, () => {
    const line = nativeLine(program, ...words);
    const record = run(program, words);
    assert.deepStrictEqual(record, JSON.parse(line));
    assert.deepStrictEqual(Object.keys(record), Object.keys(JSON.parse(line)));
    assert.deepStrictEqual({ ...record.digits }, spellings(line));
    records.push(record);
  });
}
check("a string word is its UTF-8 bytes, a ceiling as cutdata takes it", () => {
  assert.deepStrictEqual(run("talven", ["é"]), JSON.parse(nativeLine("talven", Buffer.from("é"))));
  for (const [maxRpm, word] of [[4500.5, "4500.5"], [6000, "6000"], ["1200", "1200"]]) {
    const record = run("ream", ["AL", ".1"], { maxRpm });
    assert.deepStrictEqual(record, JSON.parse(nativeLine("--max-rpm", word, "ream", "AL", ".1")));
    assert.equal(record.digits.max_rpm, word);
    records.push(record);
  }
});
const machinesDir = join(here, "../../cutdata/machines");
for (const name of readdirSync(machinesDir).filter((n) => n.endsWith(".json"))) {
  check(`machine profile ${name}, as its file's text`, () => {
    const path = join(machinesDir, name);
    const profile = readFileSync(path, "utf8");
    for (const { program, words } of jobs.filter((_, i) => i % 4 === 0)) {
      const expected = JSON.parse(nativeLine("--machine", path, program, ...words));
      const record = run(program, words, { machine: profile });
      assert.deepStrictEqual(record, expected);
      records.push(record);
    }
  });
}
check("digits keep the report's zeros", () => {
  const record = run("talven", ["AL", ".25"]);
  assert.equal(record.rpm, 3000);
  assert.equal(record.digits.rpm, "3000.000");
  assert.equal(record.digits.diameter, "0.250");
  assert.ok(!Object.keys(record).includes("digits"));
});
const refusals = [
  [() => run(1, []), TypeError, /program must be a string/],
  [() => run("ream", ".5"), TypeError, /words must be an array/],
  [() => run("ream", [0.5]), TypeError, /each word must be a string or a Uint8Array/],
  [() => run("ream", [".5"], { maxrpm: 4500 }), TypeError, /no option named maxrpm/],
  [() => run("ream", [".5"], { maxRpm: true }), TypeError, /maxRpm must be/],
  [() => run("ream", [".5"], { strict: "yes" }), TypeError, /strict must be true or false/],
  [() => run("ream", [".5"], null), TypeError, /options must be an object/],
  [() => run("ream", ["a\0b"]), RangeError, /NUL byte/],
  [() => run("nosuch", []), RangeError, /no program named 'nosuch'/],
  [() => run("--help", []), RangeError, /no program named '--help'/],
  [() => run("ream", [".5"], { maxRpm: 0 }), RangeError, /--max-rpm takes a ceiling of 1 to 100000 rpm/],
  [() => run("ream", [".5"], { maxRpm: 1e21 }), RangeError, /not '1e\+21'/],
  [() => run("ream", ["1.125"], { strict: true }), RangeError, /^ream: '1\.125' would be read as 1\.12/],
  [() => run("ream", [".5"], { machine: 5 }), TypeError, /machine must be a machine profile/],
  [() => run("ream", [".5"], { machine: { name: "Mill" } }), RangeError, /max_rpm/],
  [() => run("talven", ["9".repeat(100 * 1024 * 1024)]), RangeError, /more than the 1048576 a call takes/],
  [() => run("talven", [new Uint8Array(2 * 1024 * 1024).fill(0x39)]), RangeError, /more than the 1048576/],
  [() => run("ream", [".5"], { machine: '{"max_rpm": {}}' }), RangeError, /max_rpm: not a number/],
];
for (const [call, type, message] of refusals) {
  check(`refused: ${call.toString().slice(6)}`, () => assert.throws(call, (error) =>
    error instanceof type && message.test(error.message)));
}

// Every record against the schema, in one run of Debian's Python.
check(`${records.length} records validate against record.schema.json`, () => {
  const scratch = mkdtempSync(join(tmpdir(), "cutting-data-package-"));
  try {
    const lines = join(scratch, "records.jsonl");
    writeFileSync(lines, records.map((record) => JSON.stringify(record)).join("\n") + "\n");
    const validate = spawnSync("/usr/bin/python3", ["-c", `
import json, sys, jsonschema
validator = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))
for line in open(sys.argv[2]):
    validator.validate(json.loads(line))
`, join(packageDir, "record.schema.json"), lines], { encoding: "utf8" });
    assert.equal(validate.status, 0, validate.stderr);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

// The table of signals every front end runs (tests/signal_cases.txt): its
// verdict, with the options by their names here and a machine profile as
// its file's text.
// The libraries' names of cutdata's options, from its own table.
const signalOptions = Object.fromEntries(describe().options.filter((o) => o.library_name)
  .map((o) => [o.option, o.library_name.replace(/_([a-z])/g, (_, c) => c.toUpperCase())]));
const signalLines = readFileSync(join(here, "../../tests/signal_cases.txt"), "utf8").split("\n");
signalLines.forEach((line, index) => {
  if (!line.trim() || line.startsWith("#")) return;
  const [verdict, ...words] = line.split(/\s+/).filter(Boolean);
  const options = {};
  while (words.length > 0 && words[0].startsWith("--")) {
    let [name, value] = words.shift().split("=");
    if (value === undefined) value = words.shift();
    options[signalOptions[name]] = name === "--machine" ? readFileSync(join(machinesDir, value), "utf8") : value;
  }
  const [program, ...programWords] = words;
  check(`signal_cases.txt:${index + 1}: ${verdict} ${line.slice(verdict.length).trim()}`, () => {
    if (verdict === "refused") {
      assert.throws(() => run(program, programWords, options), RangeError);
      return;
    }
    const record = run(program, programWords, options);
    assert.equal(record.usable, verdict === "usable", JSON.stringify(record.warnings));
  });
});

check("a machine profile by its path or file URL is cutdata --machine's", () => {
  const path = join(machinesDir, "drill-press.json");
  const expected = JSON.parse(nativeLine("--machine", path, "talven", "AL", ".5"));
  assert.deepStrictEqual(run("talven", ["AL", ".5"], { machine: path }), expected);
  assert.deepStrictEqual(run("talven", ["AL", ".5"], { machine: pathToFileURL(path) }), expected);
  assert.deepStrictEqual(run("talven", ["AL", ".5"], { machine: readFileSync(path) }), expected);
  assert.throws(() => run("talven", ["AL", ".5"], { machine: join(machinesDir, "none.json") }),
                (error) => error instanceof RangeError && /none\.json: ENOENT/.test(error.message));
  assert.throws(() => run("talven", ["AL", ".5"], { machine: machinesDir }),
                (error) => error instanceof RangeError && /not a regular file/.test(error.message));
});
check("a machine profile as an object is its JSON text", () => {
  const profile = { name: "Small mill", max_rpm: 2000 };
  assert.deepStrictEqual(run("talven", ["AL", ".25"], { machine: profile }),
                         run("talven", ["AL", ".25"], { machine: JSON.stringify(profile) }));
});

// A hole of each kind is cutdata hole's record, with its options.
const holes = [
  [["counterbore", "1/4", "AL"], {}, ["hole", "counterbore", "1/4", "AL"]],
  [["countersink", "M8"], { units: "mm", fit: "close" },
   ["--units", "mm", "--fit", "close", "hole", "countersink", "M8"]],
  [["ream", ".500", "FE"], { drillSfm: 60, drillIpr: ".005", depth: 1 },
   ["--drill-sfm", "60", "--drill-ipr", ".005", "--depth", "1", "hole", "ream", ".500", "FE"]],
  [["tap", "M8x1"], { tapRpm: 250, threadPercent: 65, maxRpm: 6000, strict: true },
   ["--tap-rpm", "250", "--thread-percent", "65", "--max-rpm", "6000", "--strict", "hole", "tap", "M8x1"]],
  [["spot", ".25", "AL"], { machine: join(machinesDir, "drill-press.json") },
   ["--machine", join(machinesDir, "drill-press.json"), "hole", "spot", ".25", "AL"]],
];
for (const [args, options, command] of holes) {
  check(`hole ${args.join(" ")} is cutdata ${command.join(" ")}`, () => {
    const [kind, size, material = null] = args;
    assert.deepStrictEqual(hole(kind, size, material, options), JSON.parse(nativeLine(...command)));
  });
}
check("a hole cutdata refuses throws its message", () => {
  assert.throws(() => hole("tap", "1/4-21"), (error) => error instanceof RangeError &&
                /^hole tap: no thread '1\/4-21'; covered: unified/.test(error.message));
  assert.throws(() => hole("tap", "M8", null, { tapRpm: true }), TypeError);
  assert.throws(() => hole("tap", "M8", null, { tapSpeed: 300 }), TypeError);
});

// The types: the example compiles, its twin fails on each misuse.
const tsc = join(here, "node_modules/.bin/tsc");
check("tsc --noEmit accepts the typed example", () => {
  const result = spawnSync(tsc, ["--noEmit", "-p", join(here, "tsconfig.json")], { encoding: "utf8" });
  assert.equal(result.status, 0, result.stdout + result.stderr);
});
check("tsc --noEmit refuses each misuse of the types", () => {
  const result = spawnSync(tsc, ["--noEmit", "-p", join(here, "tsconfig.misuse.json")], { encoding: "utf8" });
  assert.notEqual(result.status, 0);
  for (const line of [5, 6, 7]) assert.match(result.stdout, new RegExp(`typed-misuse\\.ts\\(${line},`));
});

console.log(`${passed} passed, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);
