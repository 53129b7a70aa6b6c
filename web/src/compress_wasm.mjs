// Replaces the WebAssembly that emscripten embeds in calculations.js (a
// data: URL in base64) by the same bytes LZMA-compressed, so that the page
// stays one self-contained script and downloads about a quarter less:
// base64 hides the bytes' repetitions from the server's compression, and
// LZMA packs them about a tenth smaller than the best deflate (zopfli's).
// The module that decodes them (lzma_decode.cpp) goes in as well, in place
// of the name instantiate.pre.js gives it, and unpacks them here once, as
// the page will, before the script is written.
//   node compress_wasm.mjs calculations.js lzma_decode.wasm xz
import { readFileSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { findEmbeddedWasm } from "./embedded_wasm.mjs";

const [file, decoderFile, xz] = process.argv.slice(2);
const script = readFileSync(file, "latin1");
const { from, end, bytes } = findEmbeddedWasm(script, file);
if (bytes.readUInt32LE(0) !== 0x6d736100) process.exit(0);  // compressed already

// The .lzma format: a header of 13 bytes, then the data to its end marker.
// The literals' context as the previous byte's top three bits (lc=3), no
// position in it (pb=0): for this code a little smaller than xz's default.
const packed = execFileSync(xz, ["--format=lzma", "--lzma1=preset=9e,lc=3,lp=0,pb=0", "--stdout"],
                            { input: bytes, maxBuffer: 1 << 28 });
// xz leaves the size unpacked unknown (all ones) when it reads a pipe:
// instantiate.pre.js takes it from the header, so it goes in.
if (packed.length < 13 || packed.readBigInt64LE(5) !== -1n) {
  throw new Error(`${xz} wrote no .lzma header of an unknown size`);
}
packed.writeBigUInt64LE(BigInt(bytes.length), 5);

const decoder = readFileSync(decoderFile);
const placeholder = '"@LZMA_DECODE_WASM@"';
const named = script.indexOf(placeholder);
if (named < 0 || script.indexOf(placeholder, named + 1) >= 0 || named > from) {
  throw new Error(`${file}: not one ${placeholder} before the WebAssembly`);
}

// The same unpacking as instantiate.pre.js's, which must give the bytes back.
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

writeFileSync(file, script.slice(0, named) + JSON.stringify(decoder.toString("base64")) +
                    script.slice(named + placeholder.length, from) + packed.toString("base64") +
                    script.slice(end), "latin1");
