// The WebAssembly is embedded in calculations.js, gzip-compressed
// (compress_wasm.mjs): unpack it and compile it straight from those bytes.
// emscripten's own loader would first fetch() its data: URL, which the
// page's Content-Security-Policy refuses (and reports), before falling
// back to the same bytes.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var packed = tryParseAsDataURI(wasmBinaryFile);
  var unpacked;
  if (!(packed[0] === 0x1f && packed[1] === 0x8b)) {
    unpacked = Promise.resolve(packed);
  } else if (ENVIRONMENT_IS_NODE) {
    unpacked = Promise.resolve(require("zlib").gunzipSync(packed));
  } else {
    unpacked = new Response(new Blob([packed]).stream()
      .pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
  }
  unpacked.then(function (bytes) { return WebAssembly.instantiate(bytes, imports); }).then(
    function (result) { receiveInstance(result.instance); },
    function (reason) { readyPromiseReject(reason); });
  return {};
};
