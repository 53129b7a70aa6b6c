#!/usr/bin/env node
// node cli.mjs PROGRAM WORD...: the page's WebAssembly as a command. It
// writes exactly the bytes the native program writes and exits with its
// status; `node cli.mjs cutdata [OPTIONS] ...` is cutdata itself, with the
// process's environment and files. As the native programs, a refused write
// (a full disk, a reader gone, a closed descriptor, a file-size limit)
// ends the run with status 3 and nothing on standard error.
//
// node's own modules as node keeps them (node 20.16 on): an import of
// node:fs has node list every member of fs first, which loads its streams,
// and require() goes through the module loader; together a fifth of this
// command's time.
const builtin = process.getBuiltinModule ? (name) => process.getBuiltinModule(name)
                                         : (await import("node:module")).createRequire(import.meta.url);
const { readFileSync, openSync, closeSync, readSync, writeSync, fstatSync, statSync } = builtin("fs");
const here = import.meta.dirname ?? builtin("path").dirname(builtin("url").fileURLToPath(import.meta.url));

// The page's two scripts, which are CommonJS modules too, run as such
// without node's module loader: its look for package.json files and its
// compile wrapper cost more than compiling them. They require only node's
// own modules.
function commonJsModule(name) {
  const file = `${here}/${name}`;
  const module = { exports: {} };
  const body = new Function("module", "exports", "require", "__filename", "__dirname",
                            `${readFileSync(file, "utf8")}\n//# sourceURL=${file}`);
  body.call(module.exports, module, module.exports, builtin, file, here);
  return module.exports;
}
const createCalculations = commonJsModule("calculations.js");
const api = commonJsModule("calculations-api.js");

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
// U+FFFD, and offers no way back to the bytes. A word without U+FFFD was
// UTF-8, and is its bytes again. Otherwise: Linux keeps the command line
// in /proc/self/cmdline, and the words are its last entries when they
// decode to what node has. Failing that, a word holding U+FFFD may not be
// what was typed, and is refused rather than run as something else.
const utf8Bytes = (text) => Buffer.from(text, "utf8");
function commandWords() {
  const given = process.argv.slice(2);
  if (!given.some((word) => word.includes("\uFFFD"))) return { words: given.map(utf8Bytes) };
  const line = procEntries("/proc/self/cmdline");
  if (line !== null && line.length >= given.length) {
    const raw = line.slice(line.length - given.length);
    if (raw.every((bytes, i) => bytes.toString("utf8") === given[i])) return { words: raw };
  }
  const unsure = given.findIndex((word) => word.includes("\uFFFD"));
  if (unsure >= 0) return { refused: `word ${unsure + 1} ('${given[unsure]}')` };
  return { words: given.map(utf8Bytes) };
}

// The raw bytes of an environment variable, as for the words.
function environmentValue(nameBytes) {
  const name = Buffer.from(nameBytes).toString("latin1");
  if (!(name in process.env)) return null;
  if (!process.env[name].includes("\uFFFD")) return utf8Bytes(process.env[name]);
  const prefix = Buffer.from(name + "=", "latin1");
  const raw = (procEntries("/proc/self/environ") ?? []).find(
    (entry) => entry.subarray(0, prefix.length).equals(prefix));
  if (raw && raw.subarray(prefix.length).toString("utf8") === process.env[name]) {
    return raw.subarray(prefix.length);
  }
  return utf8Bytes(process.env[name]);
}

// node opens /dev/null read-write on a standard descriptor that it finds
// closed at start; a shell's `>/dev/null` opens it for writing only. So a
// /dev/null open read-write on 0 or 1 stands for a closed descriptor,
// which the native program finds closed (EBADF). Reading /dev/null gives
// nothing and writing to it keeps nothing: trying both tells how it is open.
function closedAtStart(fd) {
  try {
    const file = fstatSync(fd);
    if (!file.isCharacterDevice()) return false;
    const devNull = statSync("/dev/null");
    if (file.dev !== devNull.dev || file.ino !== devNull.ino) return false;
    const probe = Buffer.alloc(1);
    readSync(fd, probe, 0, 1, null);
    writeSync(fd, probe, 0, 1);
    return true;
  } catch {
    return false;
  }
}

const stdoutClosed = closedAtStart(1);
let stdinClosed = null;  // looked at when a batch is read from it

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
    input = 0;  // as natively, where reading a closed one is what fails
    return true;
  }
  try {
    input = openSync(path, "r");
    return true;
  } catch {
    return false;
  }
}

// A machine profile is a regular file only, as natively: -1 for a
// directory, a device or a pipe (never waited on), else 1 (a file that is
// missing is then refused as it cannot be opened).
function profileKind(pathBytes) {
  try {
    return statSync(Buffer.from(pathBytes)).isFile() ? 1 : -1;
  } catch {
    return 1;
  }
}

function readInput(heap, at, size) {
  if (input === 0 && (stdinClosed ??= closedAtStart(0))) return -1;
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
  profileKind,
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
