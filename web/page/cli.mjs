#!/usr/bin/env node
// node cli.mjs PROGRAM WORD...: the page's WebAssembly as a command. It
// writes exactly the bytes the native program writes and exits with its
// status; `node cli.mjs cutdata [OPTIONS] ...` is cutdata itself, with the
// process's environment and files. As the native programs, a refused write
// (a full disk, a reader gone, a closed descriptor, a file-size limit)
// ends the run with status 3 and nothing on standard error.
import { readFileSync, readlinkSync, openSync, closeSync, readSync, writeSync, fstatSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const createCalculations = require("./calculations.js");
const api = require("./calculations-api.js");

const usageError = 2;

// A file-size limit sends SIGXFSZ on the write that passes it: handled,
// the write fails with EFBIG instead of the signal ending node. (node
// already ignores SIGPIPE, so a reader gone is EPIPE.)
process.on("SIGXFSZ", () => {});

// The entries of a /proc file of NUL-ended byte strings, or null.
function procEntries(file) {
  try {
    const bytes = readFileSync(file);
    const entries = [];
    for (let at = 0; at < bytes.length;) {
      const end = bytes.indexOf(0, at);
      entries.push(bytes.subarray(at, end < 0 ? bytes.length : end));
      at = end < 0 ? bytes.length : end + 1;
    }
    return entries;
  } catch {
    return null;
  }
}

// node decodes its words as UTF-8, turning any byte that is not UTF-8 into
// U+FFFD, and offers no way back to the bytes. Linux keeps the command
// line in /proc/self/cmdline: the words are its last entries when they
// decode to what node has. Otherwise a word holding U+FFFD may not be
// what was typed, and is refused rather than run as something else.
function commandWords() {
  const given = process.argv.slice(2);
  const line = procEntries("/proc/self/cmdline");
  if (line !== null && line.length >= given.length) {
    const raw = line.slice(line.length - given.length);
    if (raw.every((bytes, i) => bytes.toString("utf8") === given[i])) return { words: raw };
  }
  const unsure = given.findIndex((word) => word.includes("\uFFFD"));
  if (unsure >= 0) return { refused: `word ${unsure + 1} ('${given[unsure]}')` };
  return { words: given.map((word) => Buffer.from(word, "utf8")) };
}

// The raw bytes of an environment variable, as for the words.
function environmentValue(nameBytes) {
  const name = Buffer.from(nameBytes).toString("latin1");
  if (!(name in process.env)) return null;
  const prefix = Buffer.from(name + "=", "latin1");
  const raw = (procEntries("/proc/self/environ") ?? []).find(
    (entry) => entry.subarray(0, prefix.length).equals(prefix));
  if (raw && raw.subarray(prefix.length).toString("utf8") === process.env[name]) {
    return raw.subarray(prefix.length);
  }
  return Buffer.from(process.env[name], "utf8");
}

// node opens /dev/null read-write on a standard descriptor that it finds
// closed at start; a shell's `>/dev/null` opens it for writing only. So a
// /dev/null open read-write on 0 or 1 stands for a closed descriptor,
// which the native program finds closed (EBADF).
function closedAtStart(fd) {
  try {
    if (readlinkSync(`/proc/self/fd/${fd}`) !== "/dev/null") return false;
    const flags = /^flags:\s*([0-7]+)$/m.exec(readFileSync(`/proc/self/fdinfo/${fd}`, "latin1"));
    return flags !== null && (parseInt(flags[1], 8) & 3) === 2;
  } catch {
    return false;
  }
}

const stdinClosed = closedAtStart(0);
const stdoutClosed = closedAtStart(1);

// A short pause for a non-blocking descriptor that is full or empty for a
// moment; node has no poll of its own for a descriptor.
const pause = new Int32Array(new SharedArrayBuffer(4));
function waitAMoment() {
  Atomics.wait(pause, 0, 0, 2);
}

// How many of the bytes went out before a write was refused.
function writeAll(fd, bytes) {
  let at = 0;
  while (at < bytes.length) {
    try {
      at += writeSync(fd, bytes, at, bytes.length - at);
    } catch (error) {
      if (error.code === "EAGAIN") waitAMoment();
      else if (error.code !== "EINTR") break;
    }
  }
  return at;
}

// The batch input, read as cutdata asks for it: a line at a time.
let input = -1;
function openInput(pathBytes) {
  const path = Buffer.from(pathBytes);
  if (input > 0) closeSync(input);
  input = -1;
  if (path.toString("latin1") === "-") {
    if (stdinClosed) return false;
    input = 0;
    return true;
  }
  try {
    input = openSync(path, "r");
    return true;
  } catch {
    return false;
  }
}

function readInput(heap, at, size) {
  for (;;) {
    try {
      return readSync(input, heap, at, size, null);
    } catch (error) {
      if (error.code === "EAGAIN") waitAMoment();
      else if (error.code !== "EINTR") return -1;
    }
  }
}

// A file always has its next bytes; a pipe or a terminal may not yet, and
// node cannot ask without reading: the records so far go out first.
function inputWouldWait() {
  try {
    return !fstatSync(input).isFile();
  } catch {
    return true;
  }
}

const outside = {
  environment: environmentValue,
  openInput,
  readInput,
  inputWouldWait,
  writeOutput: (bytes) => (stdoutClosed ? 0 : writeAll(1, bytes)),
  writeError: (bytes) => void writeAll(2, bytes),
};

const command = commandWords();
if (command.refused !== undefined) {
  writeAll(2, Buffer.from(`cli.mjs: ${command.refused} is not UTF-8, and node does not give its bytes ` +
                          "here: run the native program for it\n"));
  process.exit(usageError);
}
const words = command.words;
const calculations = await api.load(createCalculations, outside);
const asCutdata = words.length > 0 && Buffer.from(words[0]).toString("latin1") === "cutdata";
const { status } = asCutdata ? calculations.run(words.slice(1)) : calculations.runProgram(words);
process.exit(status);
