// Replaces the WebAssembly that emscripten embeds in calculations.js (a
// data: URL in base64) by the same bytes gzip-compressed, so that the page
// stays one self-contained script and downloads about a fifth less:
// base64 hides the bytes' repetitions from the server's compression.
// instantiate.pre.js unpacks them before it compiles them.
//   node compress_wasm.mjs calculations.js
import { readFileSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";

const file = process.argv[2];
const script = readFileSync(file, "latin1");
const prefix = "data:application/octet-stream;base64,";
// The script names the prefix itself too: the data is the longest run.
let from = -1;
let end = -1;
for (let at = script.indexOf(prefix); at >= 0; at = script.indexOf(prefix, at + 1)) {
  let stop = at + prefix.length;
  while (stop < script.length && /[A-Za-z0-9+/=]/.test(script[stop])) ++stop;
  if (stop - at - prefix.length > end - from) {
    from = at + prefix.length;
    end = stop;
  }
}
if (end - from < 8) throw new Error(`${file}: no embedded WebAssembly`);
const bytes = Buffer.from(script.slice(from, end), "base64");
if (bytes[0] === 0x1f && bytes[1] === 0x8b) process.exit(0);  // compressed already
const packed = gzipSync(bytes, { level: 9 }).toString("base64");
writeFileSync(file, script.slice(0, from) + packed + script.slice(end), "latin1");
