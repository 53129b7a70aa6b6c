// calculations.js: the calculations' WebAssembly (bridge.cpp over cutdata),
// LZMA-compressed and embedded in base64 beside the small module that
// decodes it (lzma_decode.cpp), so that the page is one self-contained
// script that also works opened from disk. write_calculations.mjs fills in
// the two modules. The loader is this project's own rather than
// emscripten's: the WebAssembly is built standalone and needs no more than
// its host's functions, and emscripten's JavaScript for fetching, files
// and other loaders was most of the script's bytes.
//
// createCalculations({ cutdataHost }) gives a promise of the module: the
// object it was given with HEAPU8 (the memory, whenever it has grown) and
// _cutdata_run, _cutdata_run_program, _malloc and _free. Under node
// (cli.mjs, the package) the promise is settled before it is returned: a
// command's start-up is mostly this.
var createCalculations = (() => {
  var onNode = typeof process == "object" && typeof process.versions == "object" &&
               typeof process.versions.node == "string";
  // First in the script: the server's compression of the rest is then the
  // best (0.2 KB less gzipped than with the data after the code).
  var packed = bytesOfBase64("@CALCULATIONS_WASM@");
  var decoder = bytesOfBase64("@LZMA_DECODE_WASM@");

  function bytesOfBase64(text) {
    if (onNode) {
      var buffer = Buffer.from(text, "base64");
      return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.length);
    }
    var binary = atob(text);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function unpackedWasm() {
    var unpack = new WebAssembly.Instance(new WebAssembly.Module(decoder)).exports;
    // The .lzma header: its properties, the dictionary's size, then the
    // size unpacked in 8 bytes (write_calculations.mjs puts it in; under 4 GB).
    var size = (packed[5] | packed[6] << 8 | packed[7] << 16 | packed[8] << 24) >>> 0;
    var at = unpack.free_memory();
    var to = at + packed.length;
    var missing = to + size - unpack.memory.buffer.byteLength;
    if (missing > 0) unpack.memory.grow(Math.ceil(missing / 65536));
    var memory = new Uint8Array(unpack.memory.buffer);
    memory.set(packed, at);
    if (unpack.decode(at, packed.length, to, size) !== size) {
      throw new Error("the embedded WebAssembly does not unpack");
    }
    return memory.subarray(to, to + size);
  }

  return function (Module) {
    Module = Module || {};
    if (onNode) {
      // As emscripten's loader had it, which the programs' status on an
      // error nothing catches followed: each handed back to node.
      process.on("uncaughtException", function (error) { throw error; });
      process.on("unhandledRejection", function (reason) { throw reason; });
    }
    var memory;
    var heap;
    function viewMemory() {
      Module.HEAPU8 = heap = new Uint8Array(memory.buffer);
    }
    // What bridge.cpp imports, each on the host the page or cli.mjs gave.
    var host = function () { return Module.cutdataHost; };
    var imports = {
      host: {
        environment: function (name, length) { return host().environment(heap.slice(name, name + length)); },
        take: function (into) { host().take(heap, into); },
        openInput: function (path, length) { return host().openInput(heap.slice(path, path + length)) ? 1 : 0; },
        profileKind: function (path, length) { return host().profileKind(heap.slice(path, path + length)); },
        readInput: function (buffer, size) { return host().readInput(heap, buffer, size); },
        inputWouldWait: function () { return host().inputWouldWait() ? 1 : 0; },
        writeOutput: function (bytes, length) { return host().writeOutput(heap.slice(bytes, bytes + length)); },
        writeError: function (bytes, length) { host().writeError(heap.slice(bytes, bytes + length)); },
      },
      env: { emscripten_notify_memory_growth: viewMemory },
      // abort(), where an allocation failed: the error emscripten's
      // loader gave, which the page's message shows.
      wasi_snapshot_preview1: {
        proc_exit: function () {
          console.warn("Aborted()");
          throw new WebAssembly.RuntimeError("Aborted(). Build with -s ASSERTIONS=1 for more info.");
        },
      },
    };
    function started(instance) {
      var exports = instance.exports;
      memory = exports.memory;
      viewMemory();
      exports._initialize();
      Module._cutdata_run = exports.cutdata_run;
      Module._cutdata_run_program = exports.cutdata_run_program;
      Module._malloc = exports.malloc;
      Module._free = exports.free;
      return Module;
    }
    return new Promise(function (resolve) {
      var bytes = unpackedWasm();
      resolve(onNode ? started(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports))
                     : WebAssembly.instantiate(bytes, imports).then(function (result) {
                       return started(result.instance);
                     }));
    });
  };
})();
if (typeof module == "object" && typeof module.exports == "object") module.exports = createCalculations;
