// The page: one view per job, a short form with the fields its program
// takes, and the result as the program gives it, worked out on every key
// by the same C++ calculation (calculations.js) as the programs.
(function () {
  "use strict";

  const buildCeiling = "@PAGE_DEFAULT_CEILING@";
  const ceilingKey = "cutting-data.max-rpm";

  // The jobs and the codes come from the calculations themselves (cutdata
  // --describe): each program's arguments, command lines and figures, and
  // the material and tool codes. The page keeps no list of its own.
  let jobs = [];
  let codes = {};

  // The figures shown large come first, then the program's own answers,
  // then what they came from; the values of the job are not repeated.
  const figureOrder = ["speed", "feed", "result", "cutting_data"];
  const isMain = (figure) => figure.role === "speed" || figure.role === "feed";

  // The program's words for the values given: of its command lines, the
  // shortest that takes the most values given and has a stand-in word for
  // each argument left empty.
  function wordsOf(program, given) {
    const argument = Object.fromEntries(program.arguments.map((a) => [a.name, a]));
    let best = [];
    let most = -1;
    for (const form of program.forms) {
      if (!form.every((name) => given[name] !== "" || argument[name].default !== null)) continue;
      const count = form.filter((name) => given[name] !== "").length;
      if (count > most) {
        best = form;
        most = count;
      }
    }
    const words = [];
    for (const name of best) {
      words.push(given[name] !== "" ? given[name] : argument[name].default);
      if (argument[name].keyword) words.push(argument[name].keyword);
    }
    return words;
  }

  // A job of the page: a field for each argument, a choice where its kind
  // takes codes.
  function jobOf(program) {
    const fields = program.arguments.map((argument) => {
      const options = codes[argument.kind];
      if (options) {
        return { kind: "choice", name: argument.name, label: argument.label,
                 options: [["", argument.left_out || ""], ...options.map((code) => [code.code, code.code + " " + code.name])] };
      }
      return { kind: "number", name: argument.name, label: argument.label, unit: argument.unit,
               hint: argument.hint || "", required: !argument.optional };
    });
    const figures = figureOrder.flatMap((role) => program.figures.filter((figure) => figure.role === role));
    return { program: program.name, title: program.title, fields, figures, words: (given) => wordsOf(program, given) };
  }

  const $ = (id) => document.getElementById(id);
  let calculations = null;
  let current = null;

  function shellQuoted(word) {
    return /^[A-Za-z0-9._\/%+,=:@-]+$/.test(word) ? word : "'" + word.replace(/'/g, "'\\''") + "'";
  }

  function ceiling() {
    const typed = $("max-rpm").value.trim();
    return typed === "" ? buildCeiling : typed;
  }

  function buildForm(job) {
    $("job-title").textContent = job.title;
    const fields = $("fields");
    fields.textContent = "";
    for (const field of job.fields) {
      const box = document.createElement("div");
      box.className = "field";
      const id = "field-" + field.name;
      const label = document.createElement("label");
      label.htmlFor = id;
      label.textContent = field.label + " ";
      let input;
      if (field.kind === "choice") {
        input = document.createElement("select");
        for (const [code, name] of field.options) {
          const option = document.createElement("option");
          option.value = code;
          option.textContent = name;
          input.append(option);
        }
      } else {
        const unit = document.createElement("span");
        unit.className = "unit";
        unit.textContent = "(" + field.unit + ")";
        label.append(unit);
        input = document.createElement("input");
        input.inputMode = "decimal";
        input.autocapitalize = "off";
        input.spellcheck = false;
        if (field.required) input.required = true;
      }
      input.id = id;
      input.name = field.name;
      input.addEventListener("input", update);
      input.addEventListener("change", update);
      box.append(label, input);
      if (field.hint) {
        const hint = document.createElement("p");
        hint.className = "hint";
        hint.id = id + "-hint";
        hint.textContent = field.hint;
        input.setAttribute("aria-describedby", hint.id);
        box.append(hint);
      }
      fields.append(box);
    }
  }

  function values(job) {
    const found = {};
    for (const field of job.fields) found[field.name] = $("field-" + field.name).value.trim();
    return found;
  }

  // A figure's text as the JSON has it, the report's own digits: parsed as
  // a number, 3000.000 would show as 3000.
  function figureText(jsonText, key) {
    const found = new RegExp('(?<!\\\\)"' + key + '":(-?[0-9.]+|null|"[^"]*")').exec(jsonText);
    if (!found || found[1] === "null") return "—";
    return found[1].startsWith('"') ? found[1].slice(1, -1) : found[1];
  }

  function show(job, words, jsonText, refusal) {
    const json = JSON.parse(jsonText);
    $("prompt").textContent = "";
    $("flags").textContent = refusal;
    const figures = $("figures");
    figures.textContent = "";
    for (const figure of job.figures) {
      const key = figure.name;
      if (!(key in json) || (!isMain(figure) && json[key] === null)) continue;
      const box = document.createElement("div");
      box.className = "figure" + (isMain(figure) ? " main" : "");
      box.dataset.figure = key;
      const label = document.createElement("div");
      label.className = "name";
      label.textContent = figure.label + (figure.unit ? " (" + figure.unit + ")" : "");
      const value = document.createElement("div");
      value.className = "value";
      value.textContent = figureText(jsonText, key);
      box.append(label, value);
      figures.append(box);
    }
    $("held").textContent = json.held_to_ceiling ? "Speed held to the machine's " + json.max_rpm + " rpm." : "";
    const warnings = $("warnings");
    warnings.textContent = "";
    for (const warning of json.warnings) {
      const item = document.createElement("li");
      item.dataset.code = warning.code;
      item.textContent = warning.text;
      warnings.append(item);
    }
    $("report").textContent = json.report;
    const quoted = words.map(shellQuoted).join(" ");
    $("command").value = ceiling() === buildCeiling ? job.program + " " + quoted
                                                     : "cutdata --max-rpm " + ceiling() + " " + job.program + " " + quoted;
  }

  function clearResult(message) {
    for (const id of ["figures", "held", "warnings", "report", "flags"]) $(id).textContent = "";
    $("prompt").textContent = message;
    $("command").value = "";
  }

  function run(words) {
    const result = calculations.run(words);
    return {
      status: result.status,
      out: CuttingDataApi.latin1(result.out),
      err: CuttingDataApi.latin1(result.err).trim().replace(/^cutdata: [a-z]+: /, ""),
    };
  }

  // No result: the flag says why, the inputs at fault are marked, and no
  // figure, report or command line stays on screen from an earlier job.
  function refuse(message, inputs) {
    clearResult("");
    $("flags").textContent = message;
    for (const input of inputs) input.setAttribute("aria-invalid", "true");
  }

  // cutdata's first line of complaint, without its own name.
  const complaint = (err) => err.split("\n")[0].replace(/^cutdata: /, "");

  function compute(job, given) {
    const ceilingInput = $("max-rpm");
    const untakable = [...job.fields.map((field) => [$("field-" + field.name), given[field.name]]),
                       [ceilingInput, ceiling()]].filter(([, text]) => !CuttingDataApi.takesAsWord(text));
    if (untakable.length > 0) {
      refuse(untakable.map(([, text]) => "'" + text + "' holds characters the programs cannot take: " +
                                          [...new Set([...text].filter((c) => !CuttingDataApi.takesAsWord(c)))].join(" ") + ".").join(" "),
             untakable.map(([input]) => input));
      return;
    }
    const words = job.words(given);
    const options = ["--format", "json", "--max-rpm", ceiling()];
    // The strict reading first: a word the program would read otherwise is
    // flagged, with how to write it, before the result it would give.
    const strict = run(["--strict", ...options, job.program, ...words]);
    let refusal = "";
    let json;
    if (strict.out === "") {
      refusal = strict.err;
      const word = (refusal.match(/^'([^']*)'/) || [])[1];
      for (const field of job.fields) {
        if (word !== undefined && given[field.name] === word) $("field-" + field.name).setAttribute("aria-invalid", "true");
      }
      const plain = run([...options, job.program, ...words]);
      if (plain.out === "") {
        // cutdata refused the run itself; the ceiling is at fault when the
        // same job runs at the build's own.
        const ceilingAtFault = ceiling() !== buildCeiling &&
                               run(["--format", "json", "--max-rpm", buildCeiling, job.program, ...words]).out !== "";
        $("max-rpm-note").textContent = ceilingAtFault ? complaint(plain.err) : "";
        refuse(complaint(plain.err), ceilingAtFault ? [ceilingInput] : []);
        return;
      }
      json = plain.out;
    } else {
      json = strict.out;
    }
    $("max-rpm-note").textContent = "Speeds are held to " + ceiling() + " rpm.";
    show(job, words, json, refusal);
  }

  function update() {
    if (!calculations || !current) return;
    const started = performance.now();
    const job = current;
    try {
      const given = values(job);
      for (const field of job.fields) $("field-" + field.name).removeAttribute("aria-invalid");
      $("max-rpm").removeAttribute("aria-invalid");
      const missing = job.fields.find((field) => field.required && given[field.name] === "");
      if (missing) {
        // The ceiling's note speaks for a result on screen, and there is none.
        $("max-rpm-note").textContent = "";
        clearResult("Enter the " + missing.label.toLowerCase() + ".");
      } else {
        compute(job, given);
      }
    } catch (error) {
      refuse("No result: the page failed (" + error + ").", []);
      console.error(error);
    }
    document.body.dataset.computeMs = String(performance.now() - started);
  }

  function choose(job) {
    current = job;
    for (const button of $("jobs").querySelectorAll("button")) {
      if (button.dataset.program === job.program) button.setAttribute("aria-current", "page");
      else button.removeAttribute("aria-current");
    }
    buildForm(job);
    update();
  }

  function addJobs(description) {
    codes = description.codes;
    jobs = description.programs.map(jobOf);
    for (const job of jobs) {
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.program = job.program;
      button.textContent = job.title;
      button.addEventListener("click", () => choose(job));
      $("jobs").append(button);
    }
  }

  function start() {
    const kept = window.localStorage ? localStorage.getItem(ceilingKey) : null;
    $("max-rpm").placeholder = buildCeiling;
    $("max-rpm").value = kept || "";
    $("max-rpm").addEventListener("input", () => {
      if (window.localStorage) localStorage.setItem(ceilingKey, $("max-rpm").value.trim());
      update();
    });
    $("copy").addEventListener("click", () => {
      $("command").select();
      if (navigator.clipboard) navigator.clipboard.writeText($("command").value).catch(() => {});
    });
    CuttingDataApi.load(createCalculations).then((loaded) => {
      calculations = loaded;
      addJobs(JSON.parse(CuttingDataApi.latin1(calculations.run(["--describe"]).out)));
      choose(jobs[0]);
      document.body.dataset.ready = "true";
    });
    if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
      // A worker taking over from another is a new build: show it now,
      // not at the next visit, which would still be the kept old page.
      const kept = navigator.serviceWorker.controller !== null;
      navigator.serviceWorker.addEventListener("controllerchange", () => {
        if (kept) location.reload();
      });
      navigator.serviceWorker.register("service-worker.js");
    }
  }

  start();
})();
