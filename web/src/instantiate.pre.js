// The WebAssembly is embedded in calculations.js, gzip-compressed
// (compress_wasm.mjs): unpack it and compile it straight from those bytes.
// emscripten's own loader would first fetch() its data: URL, which the
// page's Content-Security-Policy refuses (and reports), before falling
// back to the same bytes. Under node (cli.mjs, the package) all of it at
// once, without waiting for a promise: a command's start-up is mostly this.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var packed = tryParseAsDataURI(wasmBinaryFile);
  var compressed = packed[0] === 0x1f && packed[1] === 0x8b;
  if (ENVIRONMENT_IS_NODE) {
    try {
      var bytes = compressed ? require("zlib").gunzipSync(packed) : packed;
      var instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), imports);
      receiveInstance(instance);
      return instance.exports;
    } catch (reason) {
      readyPromiseReject(reason);
      return {};
    }
  }
  var unpacked = !compressed ? Promise.resolve(packed) :
    new Response(new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
  unpacked.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); }).then(
    function (result) { receiveInstance(result.instance); },
    function (reason) { readyPromiseReject(reason); });
  return {};
};
