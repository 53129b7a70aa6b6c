// Replaces the WebAssembly that emscripten embeds in calculations.js (a
// data: URL in base64) by the same bytes gzip-compressed, so that the page
// stays one self-contained script and downloads about a fifth less:
// base64 hides the bytes' repetitions from the server's compression. The
// module that inflates them (inflate.cpp) goes in as well, in place of the
// name instantiate.pre.js gives it, and unpacks them here once, as the page
// will, before the script is written.
//   node compress_wasm.mjs calculations.js inflate.wasm zopfli
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { findEmbeddedWasm } from "./embedded_wasm.mjs";

const [file, inflaterFile, zopfli] = process.argv.slice(2);
const script = readFileSync(file, "latin1");
const { from, end, bytes } = findEmbeddedWasm(script, file);
if (bytes[0] === 0x1f && bytes[1] === 0x8b) process.exit(0);  // compressed already

const scratch = mkdtempSync(join(tmpdir(), "compress-wasm-"));
let packed;
try {
  writeFileSync(join(scratch, "module.wasm"), bytes);
  packed = execFileSync(zopfli, ["-c", join(scratch, "module.wasm")], { maxBuffer: 1 << 28 });
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
// instantiate.pre.js takes the deflate data after a header of 10 bytes:
// one without a name or any other field.
if (packed[0] !== 0x1f || packed[1] !== 0x8b || packed[2] !== 8 || packed[3] !== 0) {
  throw new Error(`${zopfli} wrote a gzip header with fields`);
}

const inflater = readFileSync(inflaterFile);
const placeholder = '"@INFLATE_WASM@"';
const named = script.indexOf(placeholder);
if (named < 0 || script.indexOf(placeholder, named + 1) >= 0 || named > from) {
  throw new Error(`${file}: not one ${placeholder} before the WebAssembly`);
}

// The same unpacking as instantiate.pre.js's, which must give the bytes back.
const { exports: unpack } = new WebAssembly.Instance(new WebAssembly.Module(inflater));
const size = packed.readUInt32LE(packed.length - 4);
const at = unpack.free_memory();
const to = at + packed.length + 16;
const missing = to + size - unpack.memory.buffer.byteLength;
if (missing > 0) unpack.memory.grow(Math.ceil(missing / 65536));
new Uint8Array(unpack.memory.buffer).set(packed, at);
const got = unpack.inflate(at + 10, packed.length - 18, to, size);
if (got !== bytes.length || !bytes.equals(new Uint8Array(unpack.memory.buffer, to, got))) {
  throw new Error(`${inflaterFile} does not give the WebAssembly back from ${zopfli}'s bytes`);
}

writeFileSync(file, script.slice(0, named) + JSON.stringify(inflater.toString("base64")) +
                    script.slice(named + placeholder.length, from) + packed.toString("base64") +
                    script.slice(end), "latin1");
