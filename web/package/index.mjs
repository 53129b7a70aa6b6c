// The calculations of the cutting-data programs for JavaScript: cutdata's
// record of one job, computed by the same C++ compiled to WebAssembly
// (calculations.cjs), through the API the page and cli.mjs use.
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const createCalculations = require("./calculations.cjs");
const api = require("./calculations-api.cjs");

const calculations = await api.load(createCalculations);

// The record of one job: see index.d.ts.
export function run(program, words, options) {
  return calculations.record(program, words, options);
}

// cutdata --describe: the programs (arguments, figures and their layouts)
// and the material and tool codes.
export function describe() {
  return JSON.parse(api.latin1(calculations.run(["--describe"]).out));
}
