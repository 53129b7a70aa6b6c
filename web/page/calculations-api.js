// The calculations (calculations.js, the C++ compiled to WebAssembly) as a
// small API for the page, for cli.mjs and for the JavaScript package: run
// cutdata's words, get the exit status and the exact bytes of standard
// output and standard error; or one job's record.
(function (root) {
  "use strict";

  // The characters a word from the page may hold: each stands for one
  // byte, as Latin-1 has it; anything above U+00FF has no byte of its own.
  const oneByte = /^[\u0001-\u00ff]*$/;
  // The most bytes a call's words may take (a batch is read, not passed).
  const longestWords = 1 << 20;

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
  // A file the caller hands over for one run (a machine profile kept in
  // the browser) is served under its name before any of `outside`'s.
  function hostFor(outside) {
    let pending = null;
    let out = [];
    let err = [];
    let served = null;  // { name, bytes }
    let reading = null;  // { bytes, at }
    return {
      serve(file) {
        served = file;
        reading = null;
      },
      environment(name) {
        pending = outside ? outside.environment(name) : null;
        return pending === null ? -1 : pending.length;
      },
      take(heap, into) {
        heap.set(pending, into);
        pending = null;
      },
      openInput(path) {
        reading = null;
        if (served && api.latin1(path) === served.name) {
          reading = { bytes: served.bytes, at: 0 };
          return true;
        }
        return outside ? outside.openInput(path) : false;
      },
      profileKind(path) {
        if (served && api.latin1(path) === served.name) return 1;  // the profile served
        return outside && outside.profileKind ? outside.profileKind(path) : 1;
      },
      readInput(heap, at, size) {
        if (!reading) return outside ? outside.readInput(heap, at, size) : -1;
        const count = Math.min(size, reading.bytes.length - reading.at);
        heap.set(reading.bytes.subarray(reading.at, reading.at + count), at);
        reading.at += count;
        return count;
      },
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

  // The spelling of each number among the members of the outermost object
  // of `json` (cutdata writes no blanks): {rpm: "3000.000", ...}.
  function numberSpellings(json) {
    const spellings = {};
    let depth = 0;
    let key = null;
    for (let at = 0; at < json.length; ++at) {
      const c = json[at];
      if (c === '"') {
        let end = at + 1;
        while (json[end] !== '"') end += json[end] === "\\" ? 2 : 1;
        if (depth === 1 && json[end + 1] === ":") key = JSON.parse(json.slice(at, end + 1));
        at = end;
      } else if (c === "{" || c === "[") {
        ++depth;
      } else if (c === "}" || c === "]") {
        --depth;
      } else if (depth === 1 && key !== null && (c === "-" || (c >= "0" && c <= "9"))) {
        const number = /^-?[0-9][0-9.eE+-]*/.exec(json.slice(at, at + 40))[0];
        spellings[key] = number;
        at += number.length - 1;
        key = null;
      } else if (c === ",") {
        key = null;
      }
    }
    return spellings;
  }

  const utf8 = typeof TextEncoder === "function" ? new TextEncoder() : null;

  // One job's record, as cutdata --format json writes it, parsed: the
  // fields, values and types of cutdata's record, and beside them (not
  // enumerable, so not among its fields) `digits`: each number's
  // spelling in the record, which a JavaScript number cannot keep
  // (3000.000). A word is a string (its UTF-8 bytes, as a shell passes
  // it) or a Uint8Array (its bytes). options: maxRpm (number or string),
  // strict (boolean), machine (a machine profile: its JSON text, as its file
  // holds it, its bytes, or an object), rpm (the operator's speed, number or string), units ("in",
  // or "mm": lengths typed in mm, and the record's `metric` member, whose
  // `figures` carry their own `digits`). A wrong type
  // throws TypeError; a job cutdata refuses (a profile it refuses too)
  // throws RangeError with cutdata's message.
  // The options every call takes (see record) as cutdata's words, and a
  // call's own ones: `own` maps each name to its option ("--tap-rpm"),
  // whose value is a number or a string.
  function optionWords(options, own) {
    if (options === null || typeof options !== "object") throw new TypeError("options must be an object");
    const { maxRpm, strict = false, machine, rpm, units, ...unknown } = options;
    // (A call's own options are among them, and not unknown to it.)
    const unknownNames = Object.keys(unknown).filter((name) => !(name in own));
    if (unknownNames.length > 0) throw new TypeError("no option named " + unknownNames.join(", "));
    if (typeof strict !== "boolean") throw new TypeError("strict must be true or false");
    const command = ["--format=json"];
    if (maxRpm !== undefined && maxRpm !== null) {
      if (typeof maxRpm !== "number" && typeof maxRpm !== "string") {
        throw new TypeError("maxRpm must be a number of rpm or a string");
      }
      command.push("--max-rpm=" + String(maxRpm));
    }
    if (strict) command.push("--strict");
    let profile = null;
    if (machine !== undefined && machine !== null) {
      // A profile as its file's text or bytes, or as an object (as Python
      // takes a dict).
      let bytes;
      if (machine instanceof Uint8Array) {
        bytes = machine;
      } else {
        const text = typeof machine === "object" ? JSON.stringify(machine) : machine;
        if (typeof text !== "string") {
          throw new TypeError("machine must be a machine profile: its JSON text, its bytes or an object");
        }
        bytes = utf8.encode(text);
      }
      // Under a name no file of the page has: the profile is served, not read.
      profile = { name: "(machine profile)", bytes };
      command.push("--machine=" + profile.name);
    }
    if (units !== undefined && units !== null) {
      if (units !== "in" && units !== "mm") throw new TypeError("units must be \"in\" or \"mm\"");
      command.push("--units=" + units);
    }
    if (rpm !== undefined && rpm !== null && rpm !== "") {
      if (typeof rpm !== "number" && typeof rpm !== "string") throw new TypeError("rpm must be a number of rpm or a string");
      command.push("--rpm=" + String(rpm));
    }
    for (const [name, option] of Object.entries(own)) {
      const value = unknown[name];
      if (value === undefined || value === null) continue;
      if (typeof value !== "number" && typeof value !== "string") {
        throw new TypeError(name + " must be a number or a string");
      }
      command.push(option + "=" + String(value));
    }
    return { command, profile };
  }
  function record(calculations, program, words, options = {}) {
    if (typeof program !== "string") throw new TypeError("program must be a string, not " + typeof program);
    if (!Array.isArray(words)) throw new TypeError("words must be an array of strings or Uint8Arrays");
    const { command, profile } = optionWords(options, {});
    // The program's name after "--", so that no name reads as an option.
    const bytesOfWord = (word) => {
      if (word instanceof Uint8Array) return word;
      if (typeof word !== "string") throw new TypeError("each word must be a string or a Uint8Array");
      return utf8.encode(word);
    };
    const given = [program, ...words].map(bytesOfWord);
    if (given.some((bytes) => bytes.includes(0))) throw new RangeError("a word holds a NUL byte, which no command line can");
    const result = calculations.run([...command.map(bytesOf), bytesOf("--"), ...given], profile);
    if (result.out.length === 0) {
      const message = api.latin1(result.err).split("\n")[0].replace(/^cutdata: /, "");
      throw new RangeError(message || "cutdata gave no record");
    }
    const json = api.latin1(result.out).replace(/\n$/, "");
    const parsed = JSON.parse(json);
    // A job --strict refused is a record of its own; here, as in the
    // Python module, it is an error with the refusal's text.
    const first = parsed.warnings && parsed.warnings[0];
    if (first && first.code === "strict_refusal") {
      throw new RangeError(first.text.replace(/^refused by --strict: /, ""));
    }
    return withDigits(parsed, json);
  }
  // A record parsed from `json`, with its numbers' spellings beside it.
  function withDigits(parsed, json) {
    Object.defineProperty(parsed, "digits", { value: numberSpellings(json), enumerable: false });
    // With units "mm", the metric figures' spellings beside them the same
    // way (their object holds numbers, names and nulls, never a brace).
    if (parsed.metric && parsed.metric.figures) {
      const from = json.indexOf('"figures":{', json.lastIndexOf('"metric":{"units":')) + '"figures":'.length;
      const figures = json.slice(from, json.indexOf("}", from) + 1);
      Object.defineProperty(parsed.metric.figures, "digits", { value: numberSpellings(figures), enumerable: false });
    }
    return parsed;
  }

  // The words of cutdata --format json [OPTIONS] hole KIND SIZE [MATERIAL]:
  // kind is counterbore, countersink, ream, tap or spot; material (a
  // program's word) may be left out. options: as record's, and the hole's
  // own: depth, fit, threadPercent, drillSfm, drillIpr, tapRpm.
  function holeCommand(kind, size, material, options = {}) {
    for (const [name, value] of [["kind", kind], ["size", size]]) {
      if (typeof value !== "string") throw new TypeError(name + " must be a string, not " + typeof value);
    }
    if (material !== undefined && material !== null && typeof material !== "string") {
      throw new TypeError("material must be a string, not " + typeof material);
    }
    const { command, profile } = optionWords(options, {
      depth: "--depth", fit: "--fit", threadPercent: "--thread-percent", drillSfm: "--drill-sfm",
      drillIpr: "--drill-ipr", tapRpm: "--tap-rpm" });
    const words = ["hole", kind, size, ...(material ? [material] : [])];
    return { words: [...command.map(bytesOf), bytesOf("--"), ...words.map((word) => utf8.encode(word))],
             profile };
  }
  // The object that starts at json[at] ("{"), as its text.
  function objectAt(json, at) {
    let depth = 0;
    for (let end = at; end < json.length; ++end) {
      const c = json[end];
      if (c === '"') {
        ++end;
        while (json[end] !== '"') end += json[end] === "\\" ? 2 : 1;
      } else if (c === "{") {
        ++depth;
      } else if (c === "}" && --depth === 0) {
        return json.slice(at, end + 1);
      }
    }
    return json.slice(at);
  }
  // A hole's record as cutdata writes it, parsed; a hole cutdata refuses
  // throws RangeError with its message.
  function hole(calculations, kind, size, material, options = {}) {
    const { words, profile } = holeCommand(kind, size, material, options);
    const result = calculations.run(words, profile);
    if (result.out.length === 0) {
      const message = api.latin1(result.err).split("\n")[0].replace(/^cutdata: /, "");
      throw new RangeError(message || "cutdata gave no record");
    }
    const json = api.latin1(result.out).replace(/\n$/, "");
    const parsed = JSON.parse(json);
    // Each program's record with its numbers' spellings beside it, as
    // record's (not enumerable): in order, one "record" member a step.
    let at = 0;
    for (const step of parsed.steps) {
      if (!step.record) continue;
      at = json.indexOf('"record":{', at) + '"record":'.length;
      withDigits(step.record, objectAt(json, at));
    }
    return parsed;
  }
  // The hole's recipe as cutdata's text format writes it: { status, out, err }.
  function holeText(calculations, kind, size, material, options = {}) {
    const { words, profile } = holeCommand(kind, size, material, options);
    return calculations.run(words.filter((word) => api.latin1(word) !== "--format=json"), profile);
  }
  function wrap(module, host) {
    // Why the module can no longer run, once an allocation inside it failed.
    let spent = null;
    return {
      // The record of one job (see record above).
      record(program, words, options) {
        return record(this, program, words, options);
      },
      // A hole's record (see hole above).
      hole(kind, size, material, options) {
        return hole(this, kind, size, material, options);
      },
      // A hole's recipe in text (see holeText above).
      holeText(kind, size, material, options) {
        return holeText(this, kind, size, material, options);
      },
      // words: strings of one-byte characters, or Uint8Arrays, without
      // "cutdata" itself. Gives { status, out, err }; out and err are
      // empty when the host writes them itself.
      // file: { name, bytes } served to this run only (see hostFor).
      run(words, file = null) {
        host.serve(file);
        try {
          return call(module._cutdata_run, words);
        } finally {
          host.serve(null);
        }
      },
      // words: the program's name, then its words. The program as built:
      // its bytes and its own status (cutdata's follows the records'
      // verdict), with no ceiling from the environment.
      runProgram(words) {
        return call(module._cutdata_run_program, words);
      },
    };

    function call(entry, words) {
      if (spent) throw new RangeError(spent);
      // A job's words are a few dozen bytes; far more is no job, and would
      // only fill the WebAssembly's memory. (A string's length is its bytes.)
      const total = words.reduce((sum, word) => sum + word.length + 1, 0);
      if (total > longestWords) {
        throw new RangeError("the words take " + total + " bytes, more than the " + longestWords +
                             " a call takes");
      }
      const parts = words.map((w) => (typeof w === "string" ? bytesOf(w) : w));
      const pointer = module._malloc(Math.max(total, 1));
      if (pointer === 0) throw new RangeError("no memory for the words (" + total + " bytes)");
      let at = pointer;
      for (const part of parts) {
        module.HEAPU8.set(part, at);
        at += part.length;
        module.HEAPU8[at++] = 0;
      }
      let status;
      try {
        status = entry(pointer, total);
      } catch (error) {
        // An allocation that failed inside the WebAssembly aborts it (it is
        // built without exceptions): the module is then spent, and says so.
        if (!(error instanceof WebAssembly.RuntimeError)) throw error;
        spent = "the calculations ran out of memory (" + error.message + "); load them again";
        host.collected();
        throw new RangeError(spent);
      } finally {
        if (!spent) module._free(pointer);
      }
      return { status, ...host.collected() };
    }
  }

  const api = {
    // The spelling of each number in a record's JSON text (see record).
    numberSpellings,
    // factory: createCalculations from calculations.js; outside: as for
    // hostFor, or nothing.
    load(factory, outside) {
      const host = hostFor(outside);
      return factory({ cutdataHost: host }).then((module) => wrap(module, host));
    },
    // The bytes of a text of one-byte characters (see takesAsWord), for the
    // page's words: RangeError for a character above U+00FF.
    latin1Bytes: bytesOf,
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
