// The calculations (calculations.js, the C++ compiled to WebAssembly) as a
// small API for the page and for cli.mjs: run cutdata's words, get the
// exit status and the exact bytes of standard output and standard error.
(function (root) {
  "use strict";

  function bytesOf(text) {
    // Words from the page are Latin-1 strings: one byte each.
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }

  function wrap(module) {
    function copy(pointer, length) {
      return module.HEAPU8.slice(pointer, pointer + length);
    }
    return {
      // words: strings (Latin-1) or Uint8Arrays, without "cutdata" itself.
      run(words) {
        const parts = words.map((w) => (typeof w === "string" ? bytesOf(w) : w));
        const total = parts.reduce((sum, part) => sum + part.length + 1, 0);
        const pointer = module._malloc(Math.max(total, 1));
        let at = pointer;
        for (const part of parts) {
          module.HEAPU8.set(part, at);
          at += part.length;
          module.HEAPU8[at++] = 0;
        }
        const status = module._cutdata_run(pointer, total);
        module._free(pointer);
        return {
          status,
          out: copy(module._cutdata_output(), module._cutdata_output_length()),
          err: copy(module._cutdata_errors(), module._cutdata_errors_length()),
        };
      },
    };
  }

  const api = {
    // factory: createCalculations from calculations.js.
    load(factory) {
      return factory().then(wrap);
    },
    latin1(bytes) {
      let text = "";
      for (let i = 0; i < bytes.length; i += 4096) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
      }
      return text;
    },
  };

  if (typeof module === "object" && module.exports) {
    module.exports = api;
  } else {
    root.CuttingDataApi = api;
  }
})(this);
