// Where emscripten's calculations.js holds its WebAssembly: a data: URL in
// base64. The script names the prefix itself too, so the data is the
// longest run after it. The build steps that rewrite the module in place
// (merge_data_segments.mjs, compress_wasm.mjs) find it here.
const prefix = "data:application/octet-stream;base64,";

// { from, end, bytes }: the base64 text is script.slice(from, end).
export function findEmbeddedWasm(script, file) {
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
  return { from, end, bytes: Buffer.from(script.slice(from, end), "base64") };
}
