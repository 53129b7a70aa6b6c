// The page: one view per job, a short form with the fields its program
// takes, and the result as the program gives it, worked out on every key
// by the same C++ calculation (calculations.js) as the programs.
(function () {
  "use strict";

  const buildCeiling = "@PAGE_DEFAULT_CEILING@";
  const ceilingKey = "cutting-data.max-rpm";
  // The units the lengths are typed and the figures shown in: "in" or "mm".
  const unitsKey = "cutting-data.units";
  // Each argument's metric unit (cutdata --describe), by "program argument".
  let metricUnits = {};
  let metricKeywords = {};
  // The shop's machines: each profile's JSON text as it was imported (the
  // same file as cutdata's --machine), and the name of the one in force.
  const machinesKey = "cutting-data.machines";
  const machineKey = "cutting-data.machine";
  let machines = [];  // { name, text, profile }
  let machineInForce = null;
  // What each of a record's limited_by codes says (cutdata --describe).
  let limitTexts = {};

  // The jobs and the codes come from the calculations themselves (cutdata
  // --describe): each program's arguments, command lines and figures, and
  // the material and tool codes. The page keeps no list of its own.
  let jobs = [];
  let codes = {};

  // The figures shown large come first, then the program's own answers,
  // at the top with them; what they came from goes with the report; the
  // values of the job are not repeated.
  const figureOrder = ["speed", "feed", "result", "cutting_data"];
  const isMain = (figure) => figure.role === "speed" || figure.role === "feed";
  const atTop = (figure) => figure.role !== "cutting_data";

  // The cutter a job naming only its work material is cut with, by the
  // description's codes; the material left empty is its stand-in word's.
  function usualCutter(program, given) {
    const material = program.arguments.find((argument) => argument.kind === "work_material");
    if (!material) return null;
    const code = given[material.name] !== "" ? given[material.name] : material.default;
    const found = (codes.work_material || []).find((entry) => entry.code === code);
    return found && found.usual_cutter ? found.usual_cutter : null;
  }

  // The program's words for the values given: of its command lines, the
  // shortest that takes the most values given and has a stand-in word for
  // each argument left empty. A cutter left empty stands for the material's
  // usual one, and the usual one chosen counts as left empty: the
  // material-only command line then gives the usual flute count with it,
  // where naming it would take the flute count's stand-in instead.
  function wordsOf(program, given) {
    const usual = usualCutter(program, given);
    const standIn = {};
    const taken = { ...given };
    for (const argument of program.arguments) {
      standIn[argument.name] = argument.default;
      if (argument.kind === "cutter_material" && usual !== null) {
        standIn[argument.name] = usual;
        if (taken[argument.name] === usual) taken[argument.name] = "";
      }
    }
    const argument = Object.fromEntries(program.arguments.map((a) => [a.name, a]));
    let best = [];
    let most = -1;
    for (const form of program.forms) {
      if (!form.every((name) => taken[name] !== "" || standIn[name] !== null)) continue;
      const count = form.filter((name) => taken[name] !== "").length;
      if (count > most) {
        best = form;
        most = count;
      }
    }
    const words = [];
    for (const name of best) {
      words.push(taken[name] !== "" ? taken[name] : standIn[name]);
      // In mm a keyword names the metric unit (MMIN for m/min), not the inch one.
      const keyword = (metric() && metricKeywords[program.name + " " + name]) || argument[name].keyword;
      if (keyword) words.push(keyword);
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
               metricUnit: metricUnits[program.name + " " + argument.name] || argument.unit,
               hint: argument.hint || "", required: !argument.optional };
    });
    // A figure of a role the page has no place for still shows, after the others.
    const figures = [...figureOrder.flatMap((role) => program.figures.filter((figure) => figure.role === role)),
                     ...program.figures.filter((figure) => figure.role !== "echo" && !figureOrder.includes(figure.role))];
    return { program: program.name, title: program.title, fields, figures, words: (given) => wordsOf(program, given) };
  }

  const $ = (id) => document.getElementById(id);
  let calculations = null;
  let current = null;

  function shellQuoted(word) {
    return /^[A-Za-z0-9._\/%+,=:@-]+$/.test(word) ? word : "'" + word.replace(/'/g, "'\\''") + "'";
  }

  // The machine's ceiling as typed, or "" when none is set: then cutdata
  // uses the build's, as the programs do.
  const typedCeiling = () => $("max-rpm").value.trim();
  // The operator's own speed, or "".
  const typedRpm = () => $("rpm").value.trim();
  // Whether lengths are typed in mm (and speeds in m/min).
  const metric = () => $("units").value === "mm";

  // A machine's file name, for the command line and the export.
  const fileOf = (machine) => machine.name.replace(/[^A-Za-z0-9._-]+/g, "-") + ".json";

  // The speeds a machine runs, from its own profile.
  function rangeOf(profile) {
    const lowest = profile.speeds ? profile.speeds[0] : profile.min_rpm;
    const range = lowest !== undefined ? lowest + "\u2013" + profile.max_rpm + " rpm" : "up to " + profile.max_rpm + " rpm";
    return profile.speeds ? range + ", " + profile.speeds.length + " speeds" : range;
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
        const unitName = metric() ? field.metricUnit : field.unit;
        if (unitName) {
          const unit = document.createElement("span");
          unit.className = "unit";
          unit.textContent = "(" + unitName + ")";
          label.append(unit);
        }
        input = document.createElement("input");
        input.inputMode = "decimal";
        input.autocapitalize = "off";
        input.spellcheck = false;
        if (field.required) input.required = true;
      }
      input.id = id;
      input.name = field.name;
      // A field of a view no longer shown (its change fires as the next
      // view replaces it) has nothing to update.
      const edited = () => {
        if (current === job && input.isConnected) update();
      };
      input.addEventListener("input", edited);
      input.addEventListener("change", edited);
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

  // A figure's text with the report's own digits, as the record keeps
  // them (parsed as a number, 3000.000 would show as 3000).
  function figureText(record, key) {
    // In mm, the record's metric figures, converted from the report's.
    const figures = record.metric ? record.metric.figures : record;
    const value = figures[key];
    if (value === null || value === undefined) return "—";
    return typeof value === "number" ? figures.digits[key] : String(value);
  }

  function figureBox(figure, record) {
    const box = document.createElement("div");
    box.className = "figure" + (isMain(figure) ? " main" : "");
    box.dataset.figure = figure.name;
    const label = document.createElement("div");
    label.className = "name";
    const unit = record.metric ? record.metric.figure_units[figure.name] : figure.unit;
    label.textContent = figure.label + (unit ? " (" + unit + ")" : "");
    const value = document.createElement("div");
    value.className = "value";
    value.textContent = figureText(record, figure.name);
    box.append(label, value);
    return box;
  }

  // What the record says of the ceiling for this job, and nothing more.
  function ceilingSentence(json) {
    const whose = typedCeiling() !== "" ? "the machine's"
      : machineInForce ? machineInForce.name + "'s" : "the build's";
    if (json.held_to_ceiling) return "Held to " + whose + " " + json.max_rpm + " rpm.";
    if (json.max_rpm !== null && json.max_rpm !== undefined) return "Under " + whose + " " + json.max_rpm + " rpm ceiling.";
    return typedCeiling() === "" && !machineInForce ? "No ceiling: none is set." : "Not held to a ceiling.";
  }

  // The record's verdict decides whether its figures are for cutting, and
  // its warnings say why not.
  const usable = (json) => json.usable !== false;
  const flagging = (warning) => warning.flags !== false;

  // The record shown, with its flag; gives the record.
  function show(job, words, json) {
    const flagged = !usable(json);
    $("prompt").textContent = "";
    const reasons = json.warnings.filter(flagging).map((warning) => warning.text);
    // The verdict over the figures; its reasons, which may be long, follow
    // them, so that on a phone the figures stay in sight while typing.
    $("verdict").hidden = !flagged;
    $("flags").textContent = "";
    for (const reason of reasons) {
      const line = document.createElement("p");
      line.textContent = reason;
      $("flags").append(line);
    }
    $("readout").classList.toggle("unusable", flagged);
    $("details").classList.toggle("unusable", flagged);
    $("figures").textContent = "";
    $("cutting-data").textContent = "";
    for (const figure of job.figures) {
      if (!(figure.name in json) || (!isMain(figure) && json[figure.name] === null)) continue;
      $(atTop(figure) ? "figures" : "cutting-data").append(figureBox(figure, json));
    }
    $("held").textContent = ceilingSentence(json);
    // The machine in force beside the figures, and what the record says
    // held them.
    $("machine-in-force").textContent = machineInForce ? "Machine: " + json.machine + ", " + rangeOf(machineInForce.profile) + "." : "";
    const limits = (json.limited_by || []).map((code) => limitTexts[code] || code);
    const moved = (json.limited_by || []).some((code) => code !== "feed_limit");
    $("limited").textContent = limits.length === 0 ? "" :
      limits.join("; ") + (moved ? " (" + json.digits.speed_asked + " rpm asked)" : "") + ".";
    $("held").classList.toggle("reached", json.held_to_ceiling === true);
    $("change-ceiling").hidden = false;
    $("details").hidden = false;
    const warnings = $("warnings");
    warnings.textContent = "";
    for (const warning of json.warnings.filter((warning) => !flagging(warning))) {
      const item = document.createElement("li");
      item.dataset.code = warning.code;
      item.textContent = warning.text;
      warnings.append(item);
    }
    // Each value typed in mm and the word the program read for it.
    $("metric-read").textContent = json.metric && json.metric.typed.length > 0
      ? "Read as " + json.metric.typed.map((typed) => typed.typed + " " + typed.unit + " \u2192 " + typed.word +
                                                        " (" + typed.word_means + " " + typed.unit + ")").join(", ") + "."
      : "";
    showReport(json.report);
    const quoted = words.map(shellQuoted).join(" ");
    const options = metric() ? ["--units mm"] : [];
    if (machineInForce) options.push("--machine " + shellQuoted(fileOf(machineInForce)));
    if (typedCeiling() !== "") options.push("--max-rpm " + shellQuoted(typedCeiling()));
    if (typedRpm() !== "") options.push("--rpm " + shellQuoted(typedRpm()));
    $("command").value = options.length === 0 ? job.program + " " + quoted
                                              : "cutdata " + options.join(" ") + " " + job.program + " " + quoted;
    return json;
  }

  // The report's lines, each wrapped at the box's edge with its following
  // part indented, so nothing is cut off; the text is the report's bytes.
  function showReport(report) {
    const box = $("report");
    box.textContent = "";
    for (const line of report.match(/[^\n]*\n|[^\n]+$/g) || []) {
      const span = document.createElement("span");
      span.className = "line";
      span.textContent = line;
      box.append(span);
    }
  }

  function clearResult(message) {
    for (const id of ["figures", "cutting-data", "held", "warnings", "metric-read", "report", "flags", "machine-in-force", "limited"]) {
      $(id).textContent = "";
    }
    $("readout").classList.remove("unusable");
    $("verdict").hidden = true;
    $("details").classList.remove("unusable");
    $("change-ceiling").hidden = true;
    $("details").hidden = true;
    $("prompt").textContent = message;
    $("command").value = "";
  }

  // The record of a job (the package's API, calculations-api.js), or the
  // RangeError with cutdata's message when cutdata refuses the job. The
  // page's words are one byte a character.
  function record(program, words, options) {
    try {
      return calculations.record(program, words.map(CuttingDataApi.latin1Bytes),
                                 { maxRpm: typedCeiling() || undefined, rpm: typedRpm() || undefined,
                                   machine: machineInForce ? machineInForce.text : undefined,
                                   units: metric() ? "mm" : undefined, ...options });
    } catch (error) {
      if (error instanceof RangeError) return error;
      throw error;
    }
  }

  // No result: the flag says why, the inputs at fault are marked, and no
  // figure, report or command line stays on screen from an earlier job.
  function refuse(message, inputs) {
    clearResult("");
    $("flags").textContent = message;
    for (const input of inputs) input.setAttribute("aria-invalid", "true");
  }

  const untakableText = (text) => "'" + text + "' holds characters the programs cannot take: " +
    [...new Set([...text].filter((c) => !CuttingDataApi.takesAsWord(c)))].join(" ") + ".";

  // The ceiling on its own, whether or not the job is complete: cutdata
  // takes it (a record for the program without its words) or says why not.
  // Gives the reason it is refused, or "".
  function ceilingRefusal(job) {
    for (const typed of [typedCeiling(), typedRpm()]) {
      if (!CuttingDataApi.takesAsWord(typed)) return untakableText(typed);
    }
    if (typedCeiling() === "" && typedRpm() === "" && !machineInForce) return "";
    const checked = record(job.ceilingProgram || job.program, []);
    return checked instanceof RangeError ? checked.message : "";
  }

  // The setting a refusal is about: the chosen speed's, else the ceiling's.
  const refusedField = (message) => (/^--rpm\b/.test(message) || !CuttingDataApi.takesAsWord(typedRpm()) ? "rpm" : "max-rpm");

  function compute(job, given) {
    const untakable = job.fields.map((field) => [$("field-" + field.name), given[field.name]])
      .filter(([, text]) => !CuttingDataApi.takesAsWord(text));
    if (untakable.length > 0) {
      refuse(untakable.map(([, text]) => untakableText(text)).join(" "), untakable.map(([input]) => input));
      return;
    }
    if (job.compute) return job.compute(job, given);
    const words = job.words(given);
    const plain = record(job.program, words);
    if (plain instanceof RangeError) {
      refuse(plain.message, []);
      return;
    }
    // What --strict would refuse is among the record's warnings, each word
    // with how to write it: the page runs no strict reading of its own.
    const json = show(job, words, plain);
    // The field holding a word a flag quotes is marked.
    for (const text of json.warnings.filter(flagging).map((warning) => warning.text)) {
      const word = (text.match(/^'([^']*)'/) || [])[1];
      for (const field of job.fields) {
        if (word !== undefined && given[field.name] === word) $("field-" + field.name).setAttribute("aria-invalid", "true");
      }
    }
  }

  function update() {
    if (!calculations || !current) return;
    const started = performance.now();
    const job = current;
    try {
      const given = values(job);
      if (job.given) job.given(given);
      for (const field of job.fields) $("field-" + field.name).removeAttribute("aria-invalid");
      for (const id of ["max-rpm", "rpm"]) $(id).removeAttribute("aria-invalid");
      // A ceiling or a chosen speed cutdata would refuse is refused in its
      // field, and no result (nor a command line that would fail) is
      // offered under it.
      const refused = ceilingRefusal(job);
      const field = refused === "" ? "max-rpm" : refusedField(refused);
      $("max-rpm-note").textContent = field === "max-rpm" ? refused : "";
      $("rpm-note").textContent = field === "rpm" ? refused : "";
      const ceilingInput = $(field);
      const missing = job.fields.find((field) => field.required && given[field.name] === "");
      if (refused !== "") {
        refuse(refused, [ceilingInput]);
      } else if (missing) {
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

  // A field scrolled into view (as the keyboard opens) lands below the
  // figures kept at the top of the window, not under them.
  function keepFieldsClearOfFigures() {
    const readout = $("readout");
    const padding = () => {
      const stuck = getComputedStyle(readout).position === "sticky";
      document.documentElement.style.scrollPaddingTop = (stuck ? readout.offsetHeight : 0) + "px";
    };
    if (window.ResizeObserver) new ResizeObserver(padding).observe(readout);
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

  // A profile cutdata takes, as the page keeps it; RangeError with
  // cutdata's message for one it refuses.
  function machineOf(text) {
    const checked = calculations.record(jobs[0].program, [], { machine: text });
    if (checked instanceof RangeError) throw checked;
    const profile = JSON.parse(text);
    return { name: profile.name, text, profile };
  }

  function saveMachines() {
    if (!window.localStorage) return;
    localStorage.setItem(machinesKey, JSON.stringify(machines.map((machine) => machine.text)));
    localStorage.setItem(machineKey, machineInForce ? machineInForce.name : "");
  }

  // One button a machine, and one for none: a tap puts it in force.
  function showMachines() {
    const box = $("machines");
    box.textContent = "";
    for (const machine of [null, ...machines]) {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = machine ? machine.name : "None";
      button.dataset.machine = machine ? machine.name : "";
      button.setAttribute("aria-pressed", String(machine === machineInForce));
      button.addEventListener("click", () => chooseMachine(machine));
      box.append(button);
    }
    $("machine-export").disabled = $("machine-remove").disabled = !machineInForce;
  }

  function chooseMachine(machine) {
    machineInForce = machine;
    $("machine-note").textContent = "";
    $("machine-download").hidden = true;
    saveMachines();
    showMachines();
    update();
  }

  function loadMachines() {
    const kept = window.localStorage ? JSON.parse(localStorage.getItem(machinesKey) || "[]") : [];
    machines = [];
    for (const text of kept) {
      try {
        machines.push(machineOf(text));
      } catch (error) {
        if (!(error instanceof RangeError)) throw error;
      }
    }
    const inForce = window.localStorage ? localStorage.getItem(machineKey) : "";
    machineInForce = machines.find((machine) => machine.name === inForce) || null;
    showMachines();
  }

  function importMachine(file) {
    file.text().then((text) => {
      try {
        const machine = machineOf(text);
        machines = [...machines.filter((kept) => kept.name !== machine.name), machine];
        chooseMachine(machine);
      } catch (error) {
        if (!(error instanceof RangeError)) throw error;
        $("machine-note").textContent = error.message.replace(/^machine profile \(machine profile\): /, file.name + ": ");
      }
    });
  }

  // The machine's own file, byte for byte as it was imported.
  function exportMachine() {
    if (!machineInForce) return;
    const link = $("machine-download");
    link.href = "data:application/json;charset=utf-8," + encodeURIComponent(machineInForce.text);
    link.download = fileOf(machineInForce);
    link.textContent = "Download " + link.download;
    link.hidden = false;
    link.click();
  }

  // The Hole view: a hole as the machinist names it (cutdata hole KIND
  // SIZE [MATERIAL]), its steps in order, each with its tool, size and
  // depth, a program's step with that program's speed and feed; the recipe
  // as cutdata writes it in the report's place. Its kinds and the fields of
  // the hole's own options are --describe's "holes", a choice's words the
  // option's own.
  function holeJob(description) {
    const material = jobs.map((job) => job.fields.find((field) => field.name === "material")).find(Boolean);
    const optionFields = description.holes.options.map((field) => {
      const option = description.options.find((described) => described.option === field.option);
      if (option.value === "choice") {
        return { kind: "choice", name: field.library_name, label: field.label, option: field.option,
                 options: [["", field.left_out || ""],
                           ...option.choices.filter((word) => word !== field.left_out).map((word) => [word, word])] };
      }
      return { kind: "number", name: field.library_name, label: field.label, option: field.option,
               unit: field.unit, metricUnit: field.metric_unit, hint: field.hint, required: false };
    });
    return {
      program: "hole", title: "Hole", ceilingProgram: jobs[0].program, compute: computeHole,
      fields: [
        { kind: "choice", name: "kind", label: "Hole",
          options: description.holes.kinds.map((kind) => [kind.kind, kind.title]) },
        { kind: "number", name: "size", label: "Size", unit: "", metricUnit: "", required: true,
          hint: description.holes.kinds[0].size },
        { ...material, name: "material" },
        ...optionFields,
      ],
      // The size's hint says what the chosen kind's SIZE names.
      given: (given) => {
        $("field-size-hint").textContent = description.holes.kinds.find((kind) => kind.kind === given.kind).size;
      },
    };
  }

  // The API's name of an option's field (its library_name in camelCase).
  const apiName = (name) => name.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());

  function computeHole(job, given) {
    const options = { maxRpm: typedCeiling() || undefined, rpm: typedRpm() || undefined,
                      machine: machineInForce ? machineInForce.text : undefined,
                      units: metric() ? "mm" : undefined };
    const optionFields = job.fields.filter((field) => field.option);
    for (const field of optionFields) {
      if (given[field.name] !== "") options[apiName(field.name)] = given[field.name];
    }
    let hole;
    try {
      hole = calculations.hole(given.kind, given.size, given.material || undefined, options);
    } catch (error) {
      if (!(error instanceof RangeError)) throw error;
      refuse(error.message, [$("field-size")]);
      return;
    }
    clearResult("");
    const flagged = !hole.usable;
    $("verdict").hidden = !flagged;
    $("readout").classList.toggle("unusable", flagged);
    $("details").classList.toggle("unusable", flagged);
    for (const step of hole.steps) {
      const warnings = step.record ? step.record.warnings : (step.warnings || []).map((text) => ({ text }));
      for (const warning of warnings.filter(flagging)) {
        const line = document.createElement("p");
        line.textContent = "Step " + step.step + ": " + warning.text;
        $("flags").append(line);
      }
      $("figures").append(stepBox(step, hole.units));
    }
    showReport(CuttingDataApi.latin1(calculations.holeText(given.kind, given.size, given.material || undefined, options).out));
    $("details").hidden = false;
    const words = ["hole", given.kind, given.size, ...(given.material ? [given.material] : [])];
    const typed = [];
    if (metric()) typed.push("--units mm");
    if (machineInForce) typed.push("--machine " + shellQuoted(fileOf(machineInForce)));
    if (typedCeiling() !== "") typed.push("--max-rpm " + shellQuoted(typedCeiling()));
    if (typedRpm() !== "") typed.push("--rpm " + shellQuoted(typedRpm()));
    for (const field of optionFields) {
      if (given[field.name] !== "") typed.push(field.option + " " + shellQuoted(given[field.name]));
    }
    $("command").value = ["cutdata", ...typed, ...words.map(shellQuoted)].join(" ");
  }

  // A step: what it is, and its speed and feed (a program's as its record
  // spells them, in mm its metric figures).
  function stepBox(step, units) {
    const box = document.createElement("div");
    box.className = "figure step";
    box.dataset.step = String(step.step);
    const name = document.createElement("div");
    name.className = "name";
    name.textContent = "Step " + step.step + ": " + step.operation + ", " + step.tool + ", " + step.diameter + " " + units +
      (step.depth !== null ? ", " + step.depth + " " + units + " deep" : "");
    const value = document.createElement("div");
    value.className = "value";
    let rpm = step.rpm, feed = step.feed, unit = step.feed_unit;
    if (step.record) {
      rpm = figureText(step.record, "rpm");
      feed = figureText(step.record, "ipm");
      unit = step.record.metric ? step.record.metric.figure_units.ipm : "ipm";
    }
    value.textContent = rpm === null || rpm === undefined ? "no speed given"
      : rpm + " rpm" + (feed === null || feed === undefined ? "" : ", " + feed + " " + unit);
    box.dataset.rpm = rpm === null || rpm === undefined ? "" : String(rpm);
    box.append(name, value);
    return box;
  }

  function addJobs(description) {
    codes = description.codes;
    if (description.units) {
      metricUnits = Object.fromEntries(description.units.arguments.map((argument) =>
        [argument.program + " " + argument.argument, argument.metric_unit]));
      metricKeywords = Object.fromEntries(description.units.arguments.filter((argument) => argument.metric_keyword)
        .map((argument) => [argument.program + " " + argument.argument, argument.metric_keyword]));
    }
    if (description.machine) {
      limitTexts = Object.fromEntries(description.machine.limits.map((limit) => [limit.code, limit.text]));
    }
    jobs = description.programs.map(jobOf);
    jobs.push(holeJob(description));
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
    $("max-rpm").placeholder = buildCeiling + " (the build's)";
    $("max-rpm").value = kept || "";
    $("max-rpm").addEventListener("input", () => {
      if (window.localStorage) localStorage.setItem(ceilingKey, typedCeiling());
      update();
    });
    $("rpm").addEventListener("input", update);
    // The units kept as chosen; a change clears the lengths and speeds, so
    // that no value typed in one unit is read in the other, and keeps what
    // has no unit (the codes chosen, the flutes and teeth).
    $("units").value = (window.localStorage && localStorage.getItem(unitsKey)) === "mm" ? "mm" : "in";
    $("units").addEventListener("change", () => {
      if (window.localStorage) localStorage.setItem(unitsKey, $("units").value);
      if (!current) return;
      const kept = current.fields.filter((field) => field.kind === "choice" || field.metricUnit === field.unit)
        .map((field) => [field.name, $("field-" + field.name).value]);
      buildForm(current);
      for (const [name, value] of kept) $("field-" + name).value = value;
      update();
    });
    $("machine-import").addEventListener("change", (event) => {
      if (event.target.files.length > 0) importMachine(event.target.files[0]);
      event.target.value = "";
    });
    $("machine-export").addEventListener("click", exportMachine);
    $("machine-remove").addEventListener("click", () => {
      machines = machines.filter((machine) => machine !== machineInForce);
      chooseMachine(null);
    });
    $("change-ceiling").addEventListener("click", (event) => {
      event.preventDefault();
      $("max-rpm").focus();
    });
    keepFieldsClearOfFigures();
    $("copy").addEventListener("click", () => {
      $("command").select();
      if (navigator.clipboard) navigator.clipboard.writeText($("command").value).catch(() => {});
    });
    CuttingDataApi.load(createCalculations).then((loaded) => {
      calculations = loaded;
      addJobs(JSON.parse(CuttingDataApi.latin1(calculations.run(["--describe"]).out)));
      loadMachines();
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
