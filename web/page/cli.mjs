#!/usr/bin/env node
// node cli.mjs PROGRAM WORD...: the page's WebAssembly as a command. It
// writes exactly the bytes the native program writes and exits with its
// status; `node cli.mjs cutdata [OPTIONS] ...` is cutdata itself.
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const createCalculations = require("./calculations.js");
const api = require("./calculations-api.js");

// The bytes the shell gave the command, as a native program receives them.
const words = process.argv.slice(2).map((word) => Buffer.from(word, "utf8"));
const calculations = await api.load(createCalculations);
const asCutdata = words.length > 0 && words[0].toString("latin1") === "cutdata";
const result = calculations.run(asCutdata ? words.slice(1) : words);
if (result.err.length > 0) process.stderr.write(result.err);
process.stdout.write(result.out, () => {
  process.exitCode = result.status;
});
