// The WebAssembly is embedded in calculations.js: compile it straight from
// those bytes. emscripten's own loader would first fetch() its data: URL,
// which the page's Content-Security-Policy refuses (and reports), before
// falling back to the same bytes.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(
    function (result) { receiveInstance(result.instance); },
    function (reason) { readyPromiseReject(reason); });
  return {};
};
