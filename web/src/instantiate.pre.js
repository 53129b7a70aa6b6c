// The WebAssembly is embedded in calculations.js LZMA-compressed, beside
// the small module that decodes it (compress_wasm.mjs, lzma_decode.cpp):
// unpack it and compile it straight from those bytes. emscripten's own
// loader would first fetch() its data: URL, which the page's
// Content-Security-Policy refuses (and reports), before falling back to
// the same bytes. Under node (cli.mjs, the package) all of it at once,
// without waiting for a promise: a command's start-up is mostly this.
// (Neither node nor a browser decodes LZMA itself.)
function unpackedWasm() {
  var packed = tryParseAsDataURI(wasmBinaryFile);
  var decoder = new WebAssembly.Instance(new WebAssembly.Module(intArrayFromBase64("@LZMA_DECODE_WASM@"))).exports;
  // The .lzma header: its properties, the dictionary's size, then the size
  // unpacked in 8 bytes (compress_wasm.mjs writes it; under 4 GB).
  var size = (packed[5] | packed[6] << 8 | packed[7] << 16 | packed[8] << 24) >>> 0;
  var at = decoder.free_memory();
  var to = at + packed.length;
  var missing = to + size - decoder.memory.buffer.byteLength;
  if (missing > 0) decoder.memory.grow(Math.ceil(missing / 65536));
  var memory = new Uint8Array(decoder.memory.buffer);
  memory.set(packed, at);
  if (decoder.decode(at, packed.length, to, size) !== size) {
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
