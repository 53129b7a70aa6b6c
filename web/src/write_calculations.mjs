// Writes calculations.js: the loader (calculations.in.js) with the
// calculations' WebAssembly LZMA-compressed in base64, so that the page
// stays one self-contained script and downloads about a quarter less
// (base64 hides the bytes' repetitions from the server's compression, and
// LZMA packs them about a tenth smaller than the best deflate, zopfli's),
// and beside it the module that decodes them (lzma_decode.cpp). The
// bytes are unpacked here once, as the page will, and the script written
// is loaded once, which fails on any import the loader does not give.
//   node write_calculations.mjs calculations.wasm lzma_decode.wasm xz calculations.in.js calculations.js
import { readFileSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";

const [wasmFile, decoderFile, xz, template, output] = process.argv.slice(2);
const bytes = readFileSync(wasmFile);

// The .lzma format: a header of 13 bytes, then the data to its end marker.
// The literals' context as the previous byte's top three bits (lc=3), no
// position in it (pb=0): for this code a little smaller than xz's default.
const packed = execFileSync(xz, ["--format=lzma", "--lzma1=preset=9e,lc=3,lp=0,pb=0", "--stdout"],
                            { input: bytes, maxBuffer: 1 << 28 });
// xz leaves the size unpacked unknown (all ones) when it reads a pipe:
// the loader takes it from the header, so it goes in.
if (packed.length < 13 || packed.readBigInt64LE(5) !== -1n) {
  throw new Error(`${xz} wrote no .lzma header of an unknown size`);
}
packed.writeBigUInt64LE(BigInt(bytes.length), 5);

// The same unpacking as the loader's, which must give the bytes back.
const decoder = readFileSync(decoderFile);
const { exports: unpack } = new WebAssembly.Instance(new WebAssembly.Module(decoder));
const at = unpack.free_memory();
const to = at + packed.length;
const missing = to + bytes.length - unpack.memory.buffer.byteLength;
if (missing > 0) unpack.memory.grow(Math.ceil(missing / 65536));
new Uint8Array(unpack.memory.buffer).set(packed, at);
const got = unpack.decode(at, packed.length, to, bytes.length);
if (got !== bytes.length || !bytes.equals(new Uint8Array(unpack.memory.buffer, to, got))) {
  throw new Error(`${decoderFile} does not give the WebAssembly back from ${xz}'s bytes`);
}

let script = readFileSync(template, "utf8");
for (const [name, module] of [["@CALCULATIONS_WASM@", packed], ["@LZMA_DECODE_WASM@", decoder]]) {
  const parts = script.split(`"${name}"`);
  if (parts.length !== 2) throw new Error(`${template}: not one "${name}"`);
  script = parts.join(JSON.stringify(module.toString("base64")));
}

const loaded = { exports: {} };
new Function("module", script)(loaded);
await loaded.exports({ cutdataHost: {} });
writeFileSync(output, script);
