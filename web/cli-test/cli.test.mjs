// `node cli.mjs` against the native programs: for a table of command lines
// and of output faults (a full disk, a reader gone, a closed standard
// output, a file-size limit) both run the same way and must give the same
// bytes on standard output and standard error and the same exit status;
// a refused write of a report is status 3 with nothing on standard error,
// of a cutdata job status 3 and a line that says so.
//
//   node cli.test.mjs [page-dir] [native-bin-dir]
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, openSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { check, finish } from "../test_tally.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] ?? join(here, "../../build-web/web"));
const nativeDir = resolve(process.argv[3] ?? join(here, "../../build/bin"));
const cli = join(pageDir, "cli.mjs");
const scratch = mkdtempSync(join(tmpdir(), "cutting-data-cli-"));

// The command line that runs `words` (a program's name first) natively or
// under node, words being strings or Buffers of raw bytes.
function commandFor(how, words) {
  const [name, ...rest] = words;
  return how === "native" ? [join(nativeDir, name.toString()), rest] : [process.execPath, [cli, name, ...rest]];
}

const shown = (bytes) => JSON.stringify(bytes.toString("latin1")).slice(0, 400);
const collect = { stdio: ["ignore", "pipe", "pipe"], maxBuffer: 1 << 28 };

// A word as the shell builds it from octal escapes: node passes its own
// arguments and variables on as UTF-8, the shell any bytes.
const octal = (bytes) => "\"$(printf '" + [...Buffer.from(bytes)].map((b) => "\\" + b.toString(8).padStart(3, "0")).join("") + "')\"";

// Runs in a shell that first does `setup` (its standard output left as
// the shell's, whatever `setup` makes it).
function runIn(setup, how, words, env = {}, stdin = "ignore") {
  const [file, args] = commandFor(how, words);
  const variables = Object.entries(env).map(([name, value]) => `export ${name}=${octal(Buffer.from(value, "latin1"))}; `);
  const script = `${variables.join("")}${setup}; exec "$@" ${args.map(octal).join(" ")}`;
  const result = spawnSync("/bin/sh", ["-c", script, "sh", file], { ...collect, stdio: [stdin, "pipe", "pipe"] });
  return { status: result.status, signal: result.signal, out: result.stdout, err: result.stderr };
}

// Standard output to a pipe whose reader has gone before the first write.
function runIntoClosedPipe(how, words) {
  const [file, args] = commandFor(how, words);
  const script = `{ sleep 0.2; exec "$@" ${args.map(octal).join(" ")}; } | :; exit "\${PIPESTATUS[0]}"`;
  const result = spawnSync("/bin/bash", ["-c", script, "bash", file], collect);
  return { status: result.status, signal: result.signal, out: result.stdout, err: result.stderr };
}

function same(what, native, node) {
  check(node.status === native.status && node.signal === native.signal,
        `${what}: exit status`, `native ${native.status}/${native.signal}, node ${node.status}/${node.signal}`);
  check(node.out.equals(native.out), `${what}: standard output`,
        `${native.out.length} bytes, ${node.out.length} bytes: ` + shown(native.out) + "\n  " + shown(node.out));
  check(node.err.equals(native.err), `${what}: standard error`, shown(native.err) + "\n  " + shown(node.err));
}

const batchFile = join(scratch, "jobs");
writeFileSync(batchFile, "talven AL .5 2FL HSS\n# a comment\npimsot .01\nvorax CU .25 82\n");
const oddName = Buffer.from(join(scratch, "jobs-\xe9"), "latin1");
writeFileSync(oddName, "ream FE .5 COB\n");
const manyJobs = join(scratch, "many");
writeFileSync(manyJobs, "talven FE .5 4 CRB\nhudmel .5 DIA 4 TEETH 100 SFM .002 IPT\n".repeat(2000));

const profilePipe = join(scratch, "profile-pipe");
spawnSync("mkfifo", [profilePipe]);
const oddLines = join(scratch, "odd-lines");
writeFileSync(oddLines, Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from("talven .5\rpimsot FE .125\r\n" +
  "vorax " + "9".repeat(5000) + "\nream .5\n")]));

// Command lines that must give the native bytes and status.
const runs = [
  { words: ["vorax", "AL", Buffer.from("\xe9.5", "latin1")] },
  { words: ["talven", Buffer.from(".5\xff", "latin1")] },
  { words: ["cutdata", "--format", "json", "pimsot", Buffer.from("\xe9", "latin1")] },
  // Words node decodes whole (UTF-8, U+FFFD itself among them) and one it
  // cannot, side by side.
  { words: ["vorax", "AL", Buffer.from("\xc3\xa9.5", "latin1"), Buffer.from("\xef\xbf\xbd", "latin1")] },
  { words: ["cutdata", Buffer.from("\xe2\x82\xac", "latin1"), Buffer.from(".5\xff", "latin1")] },
  { words: ["hudmel", ".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"] },
  { words: ["talven", ""] },
  // A program is the program as built: no ceiling from the environment,
  // and its own status where cutdata's verdict differs (asterisks).
  { words: ["talven", ".25"], env: { CUTDATA_MAX_RPM: "100" } },
  { words: ["hudmel", ".25", "DIA", "3", "FLUTES", "800", "SFM", ".002", "IPT"], env: { CUTDATA_MAX_RPM: "6000" } },
  { words: ["hudmel", ".01", "DIA", "3", "FLUTES", "2000", "SFM", ".002", "IPT"] },
  { words: ["cutdata", "hudmel", ".01", "DIA", "3", "FLUTES", "2000", "SFM", ".002", "IPT"] },
  { words: ["cutdata", "talven", ".25"], env: { CUTDATA_MAX_RPM: "100" } },
  { words: ["cutdata", "--format", "json", "ream", ".1"], env: { CUTDATA_MAX_RPM: "abc" } },
  { words: ["cutdata", "talven", ".25"], env: { CUTDATA_MAX_RPM: Buffer.from("1\xe9", "latin1").toString("latin1") } },
  { words: ["cutdata", "talven", ".25"], env: { CUTDATA_MAX_RPM: Buffer.from("1\xc3\xa9", "latin1").toString("latin1") } },
  { words: ["cutdata", "--format", "csv", "--batch", batchFile] },
  { words: ["cutdata", "--batch", oddName] },
  { words: ["cutdata", "--batch", join(scratch, "no-such-file")] },
  { words: ["cutdata", "--batch", scratch] },
  { words: ["cutdata", "--format", "json", "--batch", "-"], stdin: batchFile },
  { words: ["cutdata", "--format", "json", "--batch", manyJobs] },
  { words: ["cutdata", "--format", "csv", "--batch", oddLines] },
  { words: ["cutdata", "--batch", "/dev/zero"] },
  // A machine profile is a regular file: a pipe, a directory or a device
  // is refused at once, never waited on.
  { words: ["cutdata", "--machine", profilePipe, "talven", "AL", ".5"] },
  { words: ["cutdata", "--machine", scratch, "talven", "AL", ".5"] },
  { words: ["cutdata", "--machine", "/dev/zero", "talven", "AL", ".5"] },
];
for (const run of runs) {
  const what = run.words.map(shown).join(" ") + (run.env ? " with " + JSON.stringify(run.env) : "");
  const input = () => (run.stdin ? openSync(run.stdin, "r") : "ignore");
  const native = runIn(":", "native", run.words, run.env, input());
  const node = runIn(":", "node", run.words, run.env, input());
  same(what, native, node);
}

// The output faults, on a report, a record and a long batch.
const faulted = [
  ["talven", ".5"],
  ["hudmel", ".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"],
  ["cutdata", "--format", "json", "vorax", ".5", "90", ".03"],
  ["cutdata", "--format", "csv", "--batch", manyJobs],
  ["cutdata", "--help"],
  ["cutdata", "--version"],
];
const sizeLimited = join(scratch, "limited");
const faults = [
  ["a full disk", (how, words) => runIn("exec >/dev/full", how, words), true],
  ["a closed standard output", (how, words) => runIn("exec >&-", how, words), true],
  ["a file-size limit", (how, words) => runIn(`ulimit -f 0; exec >'${sizeLimited}'`, how, words), true],
  ["a reader gone", runIntoClosedPipe, true],
  // A short report fits; of a batch's first block part is taken, and
  // cutdata says which record was the last one written whole.
  ["a file-size limit of 1 KiB", (how, words) => runIn(`ulimit -f 1; exec >'${sizeLimited}'`, how, words), false],
];
for (const words of faulted) {
  for (const [fault, run, refusesAll] of faults) {
    const what = `${words.join(" ")} on ${fault}`;
    const native = run("native", words);
    const node = run("node", words);
    same(what, native, node);
    if (refusesAll && !words.includes("--batch")) {
      // A program's report, and cutdata's help, is its status alone; a
      // cutdata job says that its record did not go out.
      const job = words[0] === "cutdata" && !words.includes("--help") && !words.includes("--version");
      const told = job ? "cutdata: output failed: the job's record was not written whole\n" : "";
      check(node.status === 3 && String(node.err) === told, `${what}: status 3, ${job ? "said" : "nothing"} on standard error`,
            `${node.status}/${node.signal} ${shown(node.err)}`);
    }
  }
}

// Where the words' bytes cannot be had (--title overwrites the command
// line node keeps), a word node could not decode is refused with status 2
// and a message; every other word still runs as natively.
{
  const titled = (words) => {
    const result = spawnSync("/bin/sh", ["-c", `exec "$@" ${words.map(octal).join(" ")}`, "sh", process.execPath,
                                         "--title=cutting-data", cli], collect);
    return { status: result.status, signal: result.signal, out: result.stdout, err: result.stderr };
  };
  const refused = titled(["vorax", "AL", Buffer.from("\xe9.5", "latin1")]);
  check(refused.status === 2 && refused.out.length === 0 && refused.err.toString().includes("not UTF-8"),
        "a word that is not UTF-8, without its bytes: refused", `${refused.status} ${shown(refused.err)}`);
  const words = ["cutdata", "--format", "json", "vorax", "CU", ".25", "82"];
  same("cutdata --format json vorax CU .25 82 without the command line's bytes", runIn(":", "native", words), titled(words));
}

// A batch from a writer that waits for each answer: every job's record
// comes before the writer's next job.
for (const how of ["native", "node"]) {
  const [file, args] = commandFor(how, ["cutdata", "--format", "json", "--batch", "-"]);
  const child = spawn(file, args, { stdio: ["pipe", "pipe", "pipe"] });
  const lines = [];
  let seen = "";
  child.stdout.on("data", (chunk) => {
    seen += chunk.toString("latin1");
    const whole = seen.split("\n");
    seen = whole.pop();
    lines.push(...whole);
  });
  const answered = (count) => new Promise((done) => {
    const started = Date.now();
    const look = () => (lines.length >= count || Date.now() - started > 5000 ? done(lines.length >= count) : setTimeout(look, 10));
    look();
  });
  let prompt = true;
  for (const [count, job] of [[1, "talven .5\n"], [2, "pimsot FE .125\n"], [3, "ream .5\n"]]) {
    child.stdin.write(job);
    prompt = prompt && await answered(count);
  }
  child.stdin.end();
  await new Promise((done) => child.on("close", done));
  check(prompt && lines.length === 3, `${how}: each job of a slow writer answered before the next`,
        JSON.stringify(lines).slice(0, 400));
}

// /dev/null written to on purpose is no fault; read from on purpose, an
// empty batch; a closed standard input, a batch that cannot be read.
same("talven .5 into /dev/null", runIn("exec >/dev/null", "native", ["talven", ".5"]),
     runIn("exec >/dev/null", "node", ["talven", ".5"]));
for (const setup of ["exec </dev/null", "exec <&-"]) {
  const words = ["cutdata", "--format", "csv", "--batch", "-"];
  same(`${words.join(" ")} after ${setup}`, runIn(setup, "native", words), runIn(setup, "node", words));
}

rmSync(scratch, { recursive: true, force: true });
finish("cli.mjs against the native programs: ");
