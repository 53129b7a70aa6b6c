// The calculations (calculations.js, the C++ compiled to WebAssembly) as a
// small API for the page and for cli.mjs: run cutdata's words, get the
// exit status and the exact bytes of standard output and standard error.
(function (root) {
  "use strict";

  // The characters a word from the page may hold: each stands for one
  // byte, as Latin-1 has it; anything above U+00FF has no byte of its own.
  const oneByte = /^[\u0001-\u00ff]*$/;

  function bytesOf(text) {
    if (!oneByte.test(text)) throw new RangeError("not one byte a character: " + JSON.stringify(text));
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  function joined(chunks) {
    const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes;
  }

  // What a run reads and writes besides its words. `outside` (cli.mjs)
  // gives environment(nameBytes) -> bytes or null; openInput(pathBytes)
  // -> false when it cannot be opened; readInput(heap, at, size) -> how
  // many bytes it put at heap[at], 0 at the end, -1 when reading failed;
  // inputWouldWait(); writeOutput(bytes) -> how many bytes it took; and
  // writeError(bytes). Without it (the page) there is no environment and
  // no file, and the output is kept for the caller.
  function hostFor(outside) {
    let pending = null;
    let out = [];
    let err = [];
    return {
      environment(name) {
        pending = outside ? outside.environment(name) : null;
        return pending === null ? -1 : pending.length;
      },
      take(heap, into) {
        heap.set(pending, into);
        pending = null;
      },
      openInput: (path) => (outside ? outside.openInput(path) : false),
      readInput: (heap, at, size) => (outside ? outside.readInput(heap, at, size) : -1),
      inputWouldWait: () => (outside ? outside.inputWouldWait() : false),
      writeOutput(bytes) {
        if (outside) return outside.writeOutput(bytes);
        out.push(bytes);
        return bytes.length;
      },
      writeError(bytes) {
        if (outside) outside.writeError(bytes);
        else err.push(bytes);
      },
      collected() {
        const result = { out: joined(out), err: joined(err) };
        out = [];
        err = [];
        return result;
      },
    };
  }

  function wrap(module, host) {
    return {
      // words: strings of one-byte characters, or Uint8Arrays, without
      // "cutdata" itself. Gives { status, out, err }; out and err are
      // empty when the host writes them itself.
      run(words) {
        return call(module._cutdata_run, words);
      },
      // words: the program's name, then its words. The program as built:
      // its bytes and its own status (cutdata's follows the records'
      // verdict), with no ceiling from the environment.
      runProgram(words) {
        return call(module._cutdata_run_program, words);
      },
    };

    function call(entry, words) {
      const parts = words.map((w) => (typeof w === "string" ? bytesOf(w) : w));
      const total = parts.reduce((sum, part) => sum + part.length + 1, 0);
      const pointer = module._malloc(Math.max(total, 1));
      let at = pointer;
      for (const part of parts) {
        module.HEAPU8.set(part, at);
        at += part.length;
        module.HEAPU8[at++] = 0;
      }
      let status;
      try {
        status = entry(pointer, total);
      } finally {
        module._free(pointer);
      }
      return { status, ...host.collected() };
    }
  }

  const api = {
    // factory: createCalculations from calculations.js; outside: as for
    // hostFor, or nothing.
    load(factory, outside) {
      const host = hostFor(outside);
      return factory({ cutdataHost: host }).then((module) => wrap(module, host));
    },
    // Whether the page can hand `text` to the programs: one byte a character.
    takesAsWord(text) {
      return oneByte.test(text);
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
