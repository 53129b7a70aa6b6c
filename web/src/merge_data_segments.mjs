// Joins the data segments of the calculations' WebAssembly into one. The optimizer splits them at every run of zero
// bytes (the tables of texts and figures hold hundreds of short ones), to
// save those bytes; each piece costs a header of offset and length, and
// those headers, all different, compress far worse than the zeros: joined,
// the page is about 1 KB smaller gzipped. Memory starts as zeros, so
// writing the zeros between the pieces changes nothing. A module with any
// other kind of segment is left as it is.
//   node merge_data_segments.mjs calculations.wasm
import { readFileSync, writeFileSync } from "node:fs";

const file = process.argv[2];
const wasm = readFileSync(file);

const uleb = (value) => {
  const bytes = [];
  do {
    let byte = value & 0x7f;
    value >>>= 7;
    if (value) byte |= 0x80;
    bytes.push(byte);
  } while (value);
  return Buffer.from(bytes);
};
const sleb = (value) => {
  const bytes = [];
  for (;;) {
    const byte = value & 0x7f;
    value >>= 7;
    if ((value === 0 && !(byte & 0x40)) || (value === -1 && byte & 0x40)) {
      bytes.push(byte);
      return Buffer.from(bytes);
    }
    bytes.push(byte | 0x80);
  }
};

let at = 8;
const readUleb = () => {
  let value = 0;
  let shift = 0;
  let byte;
  do {
    byte = wasm[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
  } while (byte & 0x80);
  return value;
};
const readSleb = () => {
  let value = 0;
  let shift = 0;
  let byte;
  do {
    byte = wasm[at++];
    value |= (byte & 0x7f) << shift;
    shift += 7;
  } while (byte & 0x80);
  return shift < 32 && byte & 0x40 ? value | (-1 << shift) : value;
};

// Each section as it is, but the data section (11) as one segment and the
// data count (12), if any, as 1.
const sections = [];
let joined = false;
while (at < wasm.length) {
  const start = at;
  const id = wasm[at++];
  const size = readUleb();
  const stop = at + size;
  if (id === 11) {
    const segments = [];
    for (let count = readUleb(); count > 0; --count) {
      const kind = readUleb();
      if (kind !== 0 || wasm[at] !== 0x41) process.exit(0);  // only active, memory 0, i32.const
      ++at;
      const offset = readSleb();
      if (wasm[at++] !== 0x0b) process.exit(0);
      const length = readUleb();
      segments.push({ offset, bytes: wasm.subarray(at, at + length) });
      at += length;
    }
    segments.sort((a, b) => a.offset - b.offset);
    const first = segments[0].offset;
    const last = segments[segments.length - 1];
    const memory = Buffer.alloc(last.offset + last.bytes.length - first);
    let filled = first;
    for (const segment of segments) {
      if (segment.offset < filled) process.exit(0);  // overlapping: leave it
      segment.bytes.copy(memory, segment.offset - first);
      filled = segment.offset + segment.bytes.length;
    }
    const body = Buffer.concat([uleb(1), uleb(0), Buffer.from([0x41]), sleb(first),
                                Buffer.from([0x0b]), uleb(memory.length), memory]);
    sections.push(Buffer.from([11]), uleb(body.length), body);
    joined = true;
  } else if (id === 12) {
    sections.push(Buffer.from([12, 1, 1]));
  } else {
    sections.push(wasm.subarray(start, stop));
  }
  at = stop;
}
if (!joined) process.exit(0);
const merged = Buffer.concat([wasm.subarray(0, 8), ...sections]);
new WebAssembly.Module(merged);  // still valid
writeFileSync(file, merged);
