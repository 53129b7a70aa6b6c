// The WebAssembly is embedded in calculations.js gzip-compressed, beside
// the small module that inflates it (compress_wasm.mjs, inflate.cpp):
// unpack it and compile it straight from those bytes. emscripten's own
// loader would first fetch() its data: URL, which the page's
// Content-Security-Policy refuses (and reports), before falling back to
// the same bytes. Under node (cli.mjs, the package) all of it at once,
// without waiting for a promise: a command's start-up is mostly this.
// (node's zlib would load node's streams first, which takes longer than
// the unpacking; a browser's DecompressionStream has no synchronous use.)
function unpackedWasm() {
  var packed = tryParseAsDataURI(wasmBinaryFile);
  var inflater = new WebAssembly.Instance(new WebAssembly.Module(intArrayFromBase64("@INFLATE_WASM@"))).exports;
  // gzip: a 10-byte header, the deflate data, and last the size unpacked.
  var end = packed.length;
  var size = (packed[end - 4] | packed[end - 3] << 8 | packed[end - 2] << 16 | packed[end - 1] << 24) >>> 0;
  // (The inflater reads up to 16 bytes past its data.)
  var at = inflater.free_memory();
  var to = at + end + 16;
  var missing = to + size - inflater.memory.buffer.byteLength;
  if (missing > 0) inflater.memory.grow(Math.ceil(missing / 65536));
  var memory = new Uint8Array(inflater.memory.buffer);
  memory.set(packed, at);
  if (inflater.inflate(at + 10, end - 18, to, size) !== size) {
    throw new Error("the embedded WebAssembly does not unpack");
  }
  return memory.subarray(to, to + size);
}

Module["instantiateWasm"] = function (imports, receiveInstance) {
  try {
    var bytes = unpackedWasm();
    if (ENVIRONMENT_IS_NODE) {
      var instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), imports);
      receiveInstance(instance);
      return instance.exports;
    }
    WebAssembly.instantiate(bytes, imports).then(
      function (result) { receiveInstance(result.instance); },
      function (reason) { readyPromiseReject(reason); });
  } catch (reason) {
    readyPromiseReject(reason);
  }
  return {};
};
