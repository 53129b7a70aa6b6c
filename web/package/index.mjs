// The calculations of the cutting-data programs for JavaScript: cutdata's
// record of one job, computed by the same C++ compiled to WebAssembly
// (calculations.cjs), through the API the page and cli.mjs use.
import { readFileSync, statSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const createCalculations = require("./calculations.cjs");
const api = require("./calculations-api.cjs");

const calculations = await api.load(createCalculations);

// As cutdata reads a profile: a regular file, and no more of it than a
// profile may hold and one byte (cutdata refuses a longer one).
const longestProfile = 16 * 1024;

// A machine profile named by its path (a string that is no JSON text, or a
// file URL): its bytes, as cutdata --machine reads them.
function profileBytes(path) {
  let stat;
  try {
    stat = statSync(path);
  } catch (error) {
    throw new RangeError(`cannot read the machine profile ${path}: ${error.code || error.message}`);
  }
  if (!stat.isFile()) throw new RangeError(`cannot read the machine profile ${path}: not a regular file`);
  const bytes = readFileSync(path);
  return bytes.subarray(0, longestProfile + 1);
}

// The record of one job: see index.d.ts.
export function run(program, words, options) {
  const machine = options && options.machine;
  const named = (typeof machine === "string" && !machine.trimStart().startsWith("{")) ||
                machine instanceof URL;
  if (named) options = { ...options, machine: new Uint8Array(profileBytes(machine)) };
  return calculations.record(program, words, options);
}

// A hole's steps as cutdata hole KIND SIZE [MATERIAL] gives them: see index.d.ts.
export function hole(kind, size, material, options) {
  const machine = options && options.machine;
  const named = (typeof machine === "string" && !machine.trimStart().startsWith("{")) ||
                machine instanceof URL;
  if (named) options = { ...options, machine: new Uint8Array(profileBytes(machine)) };
  return calculations.hole(kind, size, material, options);
}

// cutdata --describe: the programs (arguments, figures and their layouts)
// and the material and tool codes.
export function describe() {
  return JSON.parse(api.latin1(calculations.run(["--describe"]).out));
}
