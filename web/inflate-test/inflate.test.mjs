// inflate.wasm, which unpacks the page's embedded WebAssembly, against
// node's zlib and zopfli: data of every kind of deflate block (stored,
// fixed and dynamic codes, runs of one byte, long matches far back) comes
// back byte for byte, and data cut short, with a bad block or too large
// for the room given is refused (-1) rather than unpacked half.
//
//   node inflate.test.mjs [inflate.wasm] [zopfli]
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { check, finish } from "../test_tally.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const wasm = readFileSync(process.argv[2] ?? join(here, "../../build-web/inflate/inflate.wasm"));
const zopfli = process.argv[3] ?? "zopfli";

// Each call on a fresh instance, as the page makes one. The 16 bytes
// the inflater may read past the data hold ones: bits it must not use.
function inflate(deflated, capacity) {
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(wasm));
  const at = exports.free_memory();
  const to = at + deflated.length + 16;
  const missing = to + capacity - exports.memory.buffer.byteLength;
  if (missing > 0) exports.memory.grow(Math.ceil(missing / 65536));
  const memory = new Uint8Array(exports.memory.buffer);
  memory.set(deflated, at);
  memory.fill(0xff, at + deflated.length, to);
  const got = exports.inflate(at, deflated.length, to, capacity);
  return { got, bytes: Buffer.from(new Uint8Array(exports.memory.buffer, to, Math.max(got, 0))) };
}

// A fixed pseudo-random sequence (xorshift), so that every run tests the same data.
function randomBytes(count, seed) {
  const bytes = Buffer.alloc(count);
  let x = seed;
  for (let i = 0; i < count; ++i) {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    bytes[i] = x & 0xff;
  }
  return bytes;
}
const words = ["spindle", "feed", "rpm", "flute", "chip", "load", "carbide", "drill", "ream", "tap"];
const text = Buffer.from(Array.from({ length: 20000 }, (_, i) => words[(i * 7 + (i >> 3)) % words.length]).join(" "));
const inputs = {
  "nothing": Buffer.alloc(0),
  "one byte": Buffer.from("x"),
  "a run of one byte": Buffer.alloc(100000, 0x61),
  "random bytes": randomBytes(70000, 12345),
  "text": text,
  "text with random bytes between": Buffer.concat([text.subarray(0, 30000), randomBytes(5000, 99), text]),
  "this WebAssembly": wasm,
  // A match 32 KB back and more of them than a block holds.
  "a random block twice": (() => { const block = randomBytes(32000, 7); return Buffer.concat([block, block, block]); })(),
};

const { Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE, Z_FILTERED } = zlib.constants;
const compressors = {
  "zlib level 0 (stored)": (data) => zlib.deflateRawSync(data, { level: 0 }),
  "zlib level 1": (data) => zlib.deflateRawSync(data, { level: 1 }),
  "zlib level 9": (data) => zlib.deflateRawSync(data, { level: 9 }),
  "zlib fixed codes": (data) => zlib.deflateRawSync(data, { strategy: Z_FIXED }),
  "zlib codes alone": (data) => zlib.deflateRawSync(data, { strategy: Z_HUFFMAN_ONLY }),
  "zlib runs": (data) => zlib.deflateRawSync(data, { strategy: Z_RLE }),
  "zlib filtered, small blocks": (data) => zlib.deflateRawSync(data, { strategy: Z_FILTERED, memLevel: 1 }),
  // zopfli as the build runs it; gzip's 10-byte header and 8-byte trailer off.
  "zopfli": (data) => {
    const scratch = mkdtempSync(join(tmpdir(), "inflate-test-"));
    try {
      writeFileSync(join(scratch, "data"), data);
      const gzip = execFileSync(zopfli, ["-c", join(scratch, "data")], { maxBuffer: 1 << 28 });
      return gzip.subarray(10, gzip.length - 8);
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
  },
};

for (const [how, compress] of Object.entries(compressors)) {
  for (const [what, data] of Object.entries(inputs)) {
    const deflated = compress(data);
    const { got, bytes } = inflate(deflated, data.length);
    check(got === data.length && bytes.equals(data), `${what}, ${how}: back byte for byte`,
          `${got} of ${data.length} bytes`);
    if (data.length > 0) {
      check(inflate(deflated, data.length - 1).got === -1, `${what}, ${how}: one byte too little room refused`);
    }
    for (const cut of [1, Math.ceil(deflated.length / 2)]) {
      if (cut >= deflated.length) continue;
      check(inflate(deflated.subarray(0, deflated.length - cut), data.length).got === -1,
            `${what}, ${how}: ${cut} bytes cut off refused`);
    }
  }
}

// A block of the type no deflate data has (3), and a stored block whose
// length and its complement disagree.
check(inflate(Buffer.from([0x07, 0, 0, 0]), 100).got === -1, "a block of type 3 refused");
const stored = Buffer.from([0x01, 4, 0, 0xfb, 0xff, 1, 2, 3, 4]);  // the last block, 4 bytes
check(inflate(stored, 100).got === 4, "a stored block of four bytes");
check(inflate(Buffer.from(stored).fill(0xfa, 3, 4), 100).got === -1,
      "the same block with its length's complement wrong refused");

finish("inflate.wasm against zlib and zopfli: ");
