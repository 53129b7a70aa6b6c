// lzma_decode.wasm, which unpacks the page's embedded WebAssembly, against
// xz: data of every kind (literals after a match, short and long matches,
// the last four distances again, matches far back, runs of one byte) comes
// back byte for byte under each set of properties xz is given, and data cut
// short, damaged, too large for the room given or with literal tables
// larger than the decoder keeps is refused (-1) rather than unpacked half.
//
//   node lzma_decode.test.mjs [lzma_decode.wasm] [xz]
import { readFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { check, finish } from "../test_tally.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const wasm = readFileSync(process.argv[2] ?? join(here, "../../build-web/lzma_decode/lzma_decode.wasm"));
const xz = process.argv[3] ?? "xz";

// Each call on a fresh instance, as the page makes one.
function decode(packed, capacity) {
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(wasm));
  const at = exports.free_memory();
  const to = at + packed.length;
  const missing = to + capacity - exports.memory.buffer.byteLength;
  if (missing > 0) exports.memory.grow(Math.ceil(missing / 65536));
  new Uint8Array(exports.memory.buffer).set(packed, at);
  const got = exports.decode(at, packed.length, to, capacity);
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
  // Matches a megabyte back: beyond the slots of distances modelled bit by bit.
  "a random block twice": (() => { const block = randomBytes(1 << 20, 7); return Buffer.concat([block, block]); })(),
};

const lzma = (options) => (data) =>
  execFileSync(xz, ["--format=lzma", `--lzma1=${options}`, "--stdout"], { input: data, maxBuffer: 1 << 28 });
const compressors = {
  "as the build packs": lzma("preset=9e,lc=3,lp=0,pb=0"),
  "xz's default": lzma("preset=6"),
  "the fastest, a small dictionary": lzma("preset=0,dict=4KiB"),
  "no literal context": lzma("preset=6,lc=0"),
  "position bits for literals and matches": lzma("preset=6,lc=0,lp=4,pb=4"),
  "the widest literal context kept": lzma("preset=6,lc=4,lp=0,pb=3"),
};

for (const [how, compress] of Object.entries(compressors)) {
  for (const [what, data] of Object.entries(inputs)) {
    const packed = compress(data);
    const { got, bytes } = decode(packed, data.length);
    check(got === data.length && bytes.equals(data), `${what}, ${how}: back byte for byte`,
          `${got} of ${data.length} bytes`);
    if (data.length > 0) {
      check(decode(packed, data.length - 1).got === -1, `${what}, ${how}: one byte too little room refused`);
    }
    for (const cut of [1, Math.ceil((packed.length - 13) / 2)]) {
      if (cut >= packed.length - 13) continue;
      check(decode(packed.subarray(0, packed.length - cut), data.length).got === -1,
            `${what}, ${how}: ${cut} bytes cut off refused`);
    }
  }
}

// The range coder's first byte is always 0; literal tables past lc + lp = 4
// (which xz itself never writes) are more than the decoder keeps;
// properties from 9 * 5 * 5 on are no LZMA.
const packed = lzma("preset=6")(text);
const damaged = (at, value) => Buffer.from(packed).fill(value, at, at + 1);
check(decode(damaged(13, 1), text.length).got === -1, "a range coder not starting at 0 refused");
check(decode(damaged(0, 5), text.length).got === -1, "literal tables of lc = 5 refused");
check(decode(damaged(0, 225), text.length).got === -1, "properties beyond pb = 4 refused");
check(decode(packed.subarray(0, 17), text.length).got === -1, "a header and no data refused");

finish("lzma_decode.wasm against xz: ");
