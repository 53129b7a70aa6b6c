// Drives the offline page in Debian's Chromium, headless, as a user would:
// for a table of jobs it fills the form, and checks that the report shown
// is byte for byte what the native program writes and that the large
// figures are the report's own; it checks the strict flag, that the page
// computes with the network off, that it passes an accessibility check,
// and saves screenshots at phone and desktop widths.
//
//   node page.test.mjs [page-dir] [native-bin-dir] [screenshot-dir]
import { spawnSync } from "node:child_process";
import { request as httpRequest } from "node:http";
import { mkdtempSync, readFileSync, readdirSync, statSync, mkdirSync, writeFileSync, cpSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve, dirname } from "node:path";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { serve } from "./file-server.mjs";
import { check, finish } from "../test_tally.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const pageDir = resolve(process.argv[2] ?? join(here, "../../build-web/web"));
const nativeDir = resolve(process.argv[3] ?? join(here, "../../build/bin"));
const shotDir = resolve(process.argv[4] ?? join(here, "../../build-web/screenshots"));

// The jobs, as a user fills the form, and the words the native program
// gets for the same job.
const jobs = [
  { view: "General milling", fields: { diameter: ".5", teeth: "4", sfm: "100", ipt: ".002" },
    native: ["hudmel", ".5", "DIA", "4", "TEETH", "100", "SFM", ".002", "IPT"] },
  { view: "General milling", fields: { diameter: ".001", teeth: "2", sfm: "100", ipt: ".002" },
    native: ["hudmel", ".001", "DIA", "2", "TEETH", "100", "SFM", ".002", "IPT"] },
  { view: "Counterbore", fields: { diameter: ".5" }, native: ["talven", ".5"] },
  { view: "Counterbore", fields: { material: "FE", diameter: ".5", cutter: "CRB", flutes: "4" },
    native: ["talven", "FE", ".5", "4", "CRB"] },
  { view: "Counterbore", fields: { material: "NI", diameter: "1" }, native: ["talven", "NI", "1"] },
  { view: "Counterbore", fields: { diameter: ".25" }, native: ["talven", ".25"] },
  { view: "Center drill", fields: { material: "FE", diameter: ".125" }, native: ["pimsot", "FE", ".125"] },
  { view: "Center drill", fields: { diameter: ".01" }, native: ["pimsot", ".01"] },
  { view: "Center drill", fields: { material: "TI", diameter: ".3" }, native: ["pimsot", "TI", ".3"] },
  { view: "Countersink", fields: { diameter: ".5", angle: "90", tip: ".03" }, native: ["vorax", ".5", "90", ".03"] },
  { view: "Countersink", fields: { material: "CU", diameter: ".25", angle: "82" }, native: ["vorax", "CU", ".25", "82"] },
  { view: "Countersink", fields: { diameter: ".120" }, native: ["vorax", ".120"] },
  { view: "Countersink", fields: { diameter: "1", angle: "90", tip: "7" }, native: ["vorax", "1", "90", "7"] },
  { view: "Reamer", fields: { material: "FE", diameter: ".5", tool: "COB" }, native: ["ream", "FE", ".5", "COB"] },
  { view: "Reamer", fields: { diameter: ".1" }, native: ["ream", ".1"] },
  { view: "Reamer", fields: { material: "NI", diameter: "1", tool: "MCB" }, native: ["ream", "NI", "1", "MCB"] },
  // The material's usual cutter chosen by name gives the usual flutes with
  // it (FE with CRB: 4, not the 2 of an empty flute field); another cutter
  // takes 2; flutes without a cutter are cut with the usual one.
  { view: "Counterbore", fields: { material: "FE", diameter: ".5", cutter: "CRB" }, native: ["talven", "FE", ".5"] },
  { view: "Counterbore", fields: { material: "NI", diameter: ".5", cutter: "MCR" }, native: ["talven", "NI", ".5"] },
  { view: "Counterbore", fields: { material: "FE", diameter: ".5", cutter: "COB" }, native: ["talven", "FE", ".5", "2", "COB"] },
  { view: "Counterbore", fields: { material: "TI", diameter: ".5", flutes: "6" }, native: ["talven", "TI", ".5", "6", "COB"] },
];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(":")) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      try {
        if (statSync(join(dir, name)).isFile()) return join(dir, name);
      } catch {}
    }
  }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium), or set CHROMIUM");
}

// The report field after a label (in either case, as the programs differ),
// as JSON and the page write it.
function figureAfter(report, label, width) {
  let at = report.indexOf(label);
  if (at < 0) at = report.indexOf(label.toUpperCase());
  if (at < 0) return null;
  let field = report.substr(at + label.length, width).trim();
  if (field.includes("*")) return "—";
  if (field.startsWith("-.")) field = "-0" + field.slice(1);
  else if (field.startsWith(".")) field = "0" + field;
  return field;
}

async function fill(page, job) {
  await page.evaluate((view) => {
    [...document.querySelectorAll("#jobs button")].find((b) => b.textContent === view).click();
  }, job.view);
  for (const [name, value] of Object.entries(job.fields)) {
    const selector = `#field-${name}`;
    const tag = await page.$eval(selector, (element) => element.tagName);
    if (tag === "SELECT") {
      await page.select(selector, value);
    } else {
      await page.click(selector, { clickCount: 3 });
      await page.keyboard.press("Backspace");
      await page.type(selector, value);
    }
  }
}

// A request as written, its target not normalised: the status and body.
function get(port, target) {
  return new Promise((done, fail) => {
    const asked = httpRequest({ host: "127.0.0.1", port, path: target }, (response) => {
      const body = [];
      response.on("data", (chunk) => body.push(chunk));
      response.on("end", () => done({ status: response.statusCode, body: Buffer.concat(body).toString() }));
    });
    asked.on("error", fail);
    asked.end();
  });
}

// The test's server gives the page's folder and nothing beside it, however
// the way out is written.
{
  const fixture = mkdtempSync(join(tmpdir(), "cutting-data-server-"));
  mkdirSync(join(fixture, "page"));
  writeFileSync(join(fixture, "page", "index.html"), "the page");
  writeFileSync(join(fixture, "secret.txt"), "beside the page");
  const fenced = await serve(join(fixture, "page"));
  const port = fenced.address().port;
  check((await get(port, "/")).body === "the page", "the server gives the page");
  for (const target of ["/..%2fsecret.txt", "/..%2F..%2F" + fixture.slice(1) + "/secret.txt", "/%2e%2e%2fsecret.txt",
                        "/%2e%2e/secret.txt", "/../secret.txt", "/page/..%2f..%2fsecret.txt", "/.%2e/secret.txt",
                        "/%2fsecret.txt", "/..%5csecret.txt", "/index.html%00", "/%E0%A4%A"]) {
    const answer = await get(port, target);
    check(answer.status === 404 && !answer.body.includes("beside"), `the server refuses ${target}`,
          `${answer.status} ${JSON.stringify(answer.body)}`);
  }
  fenced.close();
}

// The command line the page offers, run in a shell on the native programs:
// what it writes; in `folder`, which holds the files it names.
function runOffered(command, folder = undefined) {
  const env = { ...process.env, PATH: nativeDir + ":" + process.env.PATH };
  delete env.CUTDATA_MAX_RPM;
  delete env.CUTDATA_MACHINE;
  const ran = spawnSync("sh", ["-c", command], { env, cwd: folder });
  return { out: ran.stdout.toString("latin1"), err: ran.stderr.toString("latin1"), status: ran.status };
}

// cutdata's record of a job, natively, at a ceiling ("" for none given).
function nativeRecord(ceiling, words) {
  const env = { ...process.env };
  delete env.CUTDATA_MAX_RPM;
  const ran = spawnSync(join(nativeDir, "cutdata"), ["--format", "json", ...(ceiling ? ["--max-rpm", ceiling] : []), ...words], { env });
  return JSON.parse(ran.stdout.toString("latin1"));
}

async function setCeiling(page, typed) {
  await page.click("#max-rpm", { clickCount: 3 });
  await page.keyboard.press("Backspace");
  if (typed !== "") await page.type("#max-rpm", typed);
}

// What the result area shows.
function resultOf(page) {
  return page.evaluate(() => ({
    figures: document.querySelectorAll("#figures .figure").length,
    report: document.getElementById("report").textContent,
    command: document.getElementById("command").value,
    held: document.getElementById("held").textContent,
    flag: document.getElementById("flags").textContent,
  }));
}

// The figures' layouts, as the native build describes them.
const described = JSON.parse(spawnSync(join(nativeDir, "cutdata"), ["--describe"]).stdout.toString());

const server = await serve(pageDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const asRoot = process.getuid?.() === 0;
const browser = await puppeteer.launch({
  executablePath: findChromium(),
  headless: true,
  userDataDir: mkdtempSync(join(tmpdir(), "cutting-data-chromium-")),
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", ...(asRoot ? ["--no-sandbox"] : [])],
});
try {
  mkdirSync(shotDir, { recursive: true });
  const page = await browser.newPage();
  const pageErrors = [];
  page.on("pageerror", (error) => pageErrors.push(error.message));
  // What the page's script reports as an error (it logs what it catches).
  const consoleErrors = [];
  page.on("console", (message) => {
    if (message.type() === "error") consoleErrors.push(message.text());
  });
  // Every Content-Security-Policy violation the page reports, on any load.
  const policyViolations = [];
  await page.exposeFunction("reportViolation", (text) => policyViolations.push(text));
  await page.evaluateOnNewDocument(() => {
    document.addEventListener("securitypolicyviolation", (event) =>
      window.reportViolation(`${event.violatedDirective} ${event.blockedURI}`));
  });
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(url);
  await page.waitForSelector("body[data-ready=true]");

  // A view for every program the build describes, in its order, each with
  // a field for every argument; then the Hole view.
  const views = await page.$$eval("#jobs button", (buttons) => buttons.map((b) => b.textContent));
  check(JSON.stringify(views) === JSON.stringify([...described.programs.map((p) => p.title), "Hole"]),
        "a view for every described program, and the Hole view", JSON.stringify(views));
  for (const program of described.programs) {
    await page.evaluate((title) => {
      [...document.querySelectorAll("#jobs button")].find((b) => b.textContent === title).click();
    }, program.title);
    const fields = await page.$$eval("#fields input, #fields select", (inputs) => inputs.map((i) => i.id));
    check(JSON.stringify(fields) === JSON.stringify(program.arguments.map((a) => "field-" + a.name)),
          `the fields of ${program.name}`, JSON.stringify(fields));
  }

  // The page's policy is in force: a script of no file of its own is
  // refused, and reported.
  const inlineRan = await page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent = "window.inlineRan = true;";
    document.body.append(script);
    return window.inlineRan === true;
  });
  for (let i = 0; i < 50 && policyViolations.length === 0; ++i) await new Promise((done) => setTimeout(done, 20));
  check(!inlineRan && policyViolations.some((v) => v.startsWith("script-src")),
        "the page's Content-Security-Policy refuses an inline script", JSON.stringify(policyViolations));
  policyViolations.length = 0;

  for (const job of jobs) {
    await fill(page, job);
    const shown = await page.$eval("#report", (element) => element.textContent);
    const native = spawnSync(join(nativeDir, job.native[0]), job.native.slice(1));
    const expected = native.stdout.toString("latin1");
    const what = job.native.join(" ");
    check(shown === expected, `report of ${what}`, JSON.stringify(shown) + "\n  " + JSON.stringify(expected));
    const width = (figure) => described.programs.find((p) => p.name === job.native[0])
      .figures.find((f) => f.name === figure).width;
    const figures = await page.$$eval("#figures .figure", (boxes) =>
      Object.fromEntries(boxes.map((b) => [b.dataset.figure, b.querySelector(".value").textContent])));
    check(figures.rpm === figureAfter(expected, "rpm=", width("rpm")),
          `large rpm of ${what}`, JSON.stringify(figures));
    check(figures.ipm === figureAfter(expected, "ipm=", width("ipm")), `large ipm of ${what}`,
          JSON.stringify(figures));
    const command = await page.$eval("#command", (element) => element.value);
    check(command === job.native.join(" "), `command line of ${what}`, command);
  }

  // The command line offered is one the native programs take, and gives
  // the report shown.
  for (const job of jobs) {
    await fill(page, job);
    const shown = await resultOf(page);
    const offered = runOffered(shown.command);
    check(offered.out === shown.report && offered.err === "", `the command offered for ${job.native.join(" ")} gives its report`,
          JSON.stringify({ command: shown.command, ...offered }));
  }

  // The Hole view: one hole of each kind --describe lists, its recipe as
  // cutdata hole writes it, each step's speed its record's, and a command
  // line that gives the same recipe.
  const holeCases = {
    counterbore: { fields: { kind: "counterbore", size: "1/4", material: "AL" }, native: ["hole", "counterbore", "1/4", "AL"] },
    countersink: { fields: { kind: "countersink", size: "M8", material: "FE", fit: "close" },
                   native: ["--fit", "close", "hole", "countersink", "M8", "FE"] },
    ream: { fields: { kind: "ream", size: ".500", material: "FE", drill_sfm: "60", drill_ipr: ".005" },
            native: ["--drill-sfm", "60", "--drill-ipr", ".005", "hole", "ream", ".500", "FE"] },
    tap: { fields: { kind: "tap", size: "1/4-20", material: "AL", tap_rpm: "300", thread_percent: "65" },
           native: ["--thread-percent", "65", "--tap-rpm", "300", "hole", "tap", "1/4-20", "AL"] },
    spot: { fields: { kind: "spot", size: ".25", material: "" }, native: ["hole", "spot", ".25"] },
  };
  for (const kind of described.holes.kinds) check(holeCases[kind.kind], `a hole of kind ${kind.kind} is made`, kind.kind);
  const holes = described.holes.kinds.map((kind) => holeCases[kind.kind]).filter(Boolean);
  await fill(page, { view: "Hole", fields: {} });
  const holeForm = await page.evaluate(() => ({
    kinds: [...document.querySelectorAll("#field-kind option")].map((option) => [option.value, option.textContent]),
    fit: [...document.querySelectorAll("#field-fit option")].map((option) => [option.value, option.textContent]),
    fields: [...document.querySelectorAll("[id^=field-]")].map((input) => input.id.slice("field-".length)),
  }));
  check(JSON.stringify(holeForm.kinds) === JSON.stringify(described.holes.kinds.map((kind) => [kind.kind, kind.title])),
        "the Hole view offers the described kinds with their titles", JSON.stringify(holeForm.kinds));
  // --fit's words, the one it takes when left out as the blank choice.
  const fit = described.holes.options.find((option) => option.option === "--fit");
  const fitWords = described.options.find((option) => option.option === "--fit").choices;
  check(JSON.stringify(holeForm.fit) === JSON.stringify([["", fit.left_out],
          ...fitWords.filter((word) => word !== fit.left_out).map((word) => [word, word])]),
        "the Hole view offers --fit's choices", JSON.stringify(holeForm.fit));
  for (const option of described.holes.options) {
    check(holeForm.fields.includes(option.library_name), `the Hole view has a field for ${option.option}`, JSON.stringify(holeForm.fields));
  }
  for (const hole of holes) {
    await fill(page, { view: "Hole", fields: hole.fields });
    const shown = await resultOf(page);
    const what = "cutdata " + hole.native.join(" ");
    const sizeHint = await page.$eval("#field-size-hint", (element) => element.textContent);
    const kind = described.holes.kinds.find((described) => described.kind === hole.fields.kind);
    check(sizeHint === kind.size, `the size's hint for a ${kind.kind}`, sizeHint);
    const text = runOffered(what);
    check(shown.report === text.out, `the recipe of ${what}`, JSON.stringify(shown.report) + "\n  " + JSON.stringify(text.out));
    const record = nativeRecord("", hole.native);
    const steps = await page.$$eval("#figures .step", (boxes) => boxes.map((b) => b.dataset.rpm));
    const expected = record.steps.map((step) => String(step.record ? step.record.rpm : step.rpm ?? ""));
    check(JSON.stringify(steps.map((rpm) => (rpm === "" ? "" : String(Number(rpm))))) === JSON.stringify(expected),
          `the steps' speeds of ${what}`, JSON.stringify({ steps, expected }));
    const offered = runOffered(shown.command);
    check(offered.out === text.out && offered.err === "", `the command offered for ${what} gives its recipe`,
          JSON.stringify({ command: shown.command, ...offered }));
  }
  await fill(page, { view: "Hole", fields: { kind: "tap", size: "1/4-21" } });
  const holeFlag = await page.$eval("#flags", (element) => element.textContent);
  check(holeFlag.startsWith("hole tap: no thread '1/4-21'; covered: unified"), "a thread not in the data is refused", holeFlag);

  // The report and the command line are never cut off: at a phone's and a
  // small desktop's width each line wraps inside its box, and the text is
  // still the report's bytes.
  for (const width of [360, 1024]) {
    await page.setViewport({ width, height: 800 });
    for (const job of jobs) {
      await fill(page, job);
      const boxes = await page.evaluate(() => {
        const sizes = (e) => ({ scroll: e.scrollWidth, client: e.clientWidth, high: e.scrollHeight, shown: e.clientHeight });
        return { report: sizes(document.getElementById("report")), command: sizes(document.getElementById("command")),
                 text: document.getElementById("report").textContent };
      });
      const what = `${job.native.join(" ")} at ${width} px`;
      check(boxes.report.scroll <= boxes.report.client, `the report of ${what} fits its box`, JSON.stringify(boxes.report));
      check(boxes.text === spawnSync(join(nativeDir, job.native[0]), job.native.slice(1)).stdout.toString("latin1"),
            `the report of ${what} is still the program's bytes`);
      check(boxes.command.scroll <= boxes.command.client && boxes.command.high <= boxes.command.shown + 1,
            `the command line of ${what} fits its box`, JSON.stringify(boxes.command));
    }
  }
  await page.setViewport({ width: 1280, height: 900 });

  // Switching views right after editing a field (still focused, its change
  // not yet delivered) leaves no error behind.
  await new Promise((done) => setTimeout(done, 200));  // what came before, reported
  consoleErrors.length = 0;
  for (const [from, to] of [["Counterbore", "Countersink"], ["General milling", "Reamer"], ["Countersink", "Counterbore"]]) {
    await fill(page, { view: from, fields: {} });
    await page.type("#fields input", ".5");
    const flag = await page.evaluate((view) => {
      [...document.querySelectorAll("#jobs button")].find((b) => b.textContent === view).click();
      return document.getElementById("flags").textContent;
    }, to);
    check(!flag.includes("failed") && consoleErrors.length === 0, `switching from ${from} to ${to} after an edit`,
          JSON.stringify({ flag, consoleErrors }));
  }

  // A fraction is read as 308 inches: flagged, with how to write it.
  await fill(page, { view: "Counterbore", fields: { material: "", diameter: "3/8" } });
  const flag = await page.$eval("#flags", (element) => element.textContent);
  check(flag.includes("'3/8' would be read as 308") && flag.includes(".375"), "strict flag on 3/8", flag);
  check(await page.$eval("#field-diameter", (element) => element.getAttribute("aria-invalid")) === "true",
        "the 3/8 field is marked");
  await fill(page, { view: "Counterbore", fields: { diameter: ".375" } });
  check(await page.$eval("#flags", (element) => element.textContent) === "", "no flag on .375");

  // A job its record does not give for cutting (the record's verdict,
  // whatever the page would think): its figures small, struck and grey
  // under "Not for cutting", the record's warnings after them; a usable
  // job's in large type with no such flag.
  const flaggedJobs = [
    { view: "Counterbore", fields: { diameter: "3/8" }, native: ["talven", "3/8"] },
    { view: "Countersink", fields: { material: "CU", diameter: ".5", angle: "60(ANG)" }, native: ["vorax", "CU", ".5", "60(ANG)"] },
    { view: "Countersink", fields: { diameter: "1", angle: "90", tip: "7" }, native: ["vorax", "1", "90", "7"] },
    { view: "Center drill", fields: { diameter: ".01" }, native: ["pimsot", ".01"] },
    jobs[3], jobs[9], jobs[0],
  ];
  for (const width of [1024, 360]) {
    await page.setViewport({ width, height: 800 });
    for (const job of flaggedJobs) {
      await fill(page, job);
      const record = nativeRecord("", job.native);
      const shown = await page.evaluate(() => ({
        verdict: document.getElementById("verdict")?.checkVisibility() ? document.getElementById("verdict").textContent : "",
        flag: document.getElementById("flags").textContent,
        figures: [...document.querySelectorAll("#figures .figure .value, #cutting-data .figure .value")].map((value) => {
          const style = getComputedStyle(value);
          return { size: parseFloat(style.fontSize), struck: style.textDecorationLine.includes("line-through") };
        }),
      }));
      const what = `${job.native.join(" ")} at ${width} px (usable ${record.usable})`;
      const looks = record.usable
        ? shown.verdict === "" && shown.figures.every((f) => !f.struck) && shown.figures.some((f) => f.size >= 24)
        : shown.verdict === "Not for cutting" && record.warnings.every((w) => shown.flag.includes(w.text)) &&
          shown.figures.length > 0 && shown.figures.every((f) => f.struck && f.size <= 18);
      check(record.usable !== undefined && looks, `the figures of ${what} read as the record's verdict`, JSON.stringify(shown));
      if (job === flaggedJobs[1]) {
        await page.evaluate(() => window.scrollTo(0, 0));
        await page.screenshot({ path: join(shotDir, `flagged-${width}.png`), fullPage: true });
      }
    }
  }
  await page.setViewport({ width: 1280, height: 900 });

  // Characters with no byte of their own are refused, not cut to their low
  // byte (ıİ was a 10-inch diameter): the flag shows what was typed.
  for (const typed of ["ıİ", ".5€", "Ċ"]) {
    await fill(page, { view: "Counterbore", fields: { diameter: ".5" } });
    await fill(page, { view: "Counterbore", fields: { diameter: typed } });
    const state = await resultOf(page);
    check(state.figures === 0 && state.report === "" && state.command === "" && state.flag.includes(`'${typed}'`),
          `no result, and a flag showing ${typed}`, JSON.stringify(state));
    check(await page.$eval("#field-diameter", (element) => element.getAttribute("aria-invalid")) === "true",
          `the field holding ${typed} is marked`);
  }

  // A ceiling cutdata refuses leaves no figures on screen under it: the
  // field is marked and cutdata's reason shown, and no command offered.
  for (const typed of ["99999999999", "abc", "0", "1e9", "100001", "-6000"]) {
    await fill(page, { view: "Counterbore", fields: { diameter: ".5" } });
    await page.click("#max-rpm", { clickCount: 3 });
    await page.type("#max-rpm", typed);
    const state = await resultOf(page);
    const note = await page.$eval("#max-rpm-note", (element) => element.textContent);
    check(state.figures === 0 && state.report === "" && state.command === "" && state.held === "" &&
          state.flag.includes(`'${typed}'`) && note === state.flag,
          `no result under a ceiling of ${typed}, and cutdata's reason`, JSON.stringify({ ...state, note }));
    check(await page.$eval("#max-rpm", (element) => element.getAttribute("aria-invalid")) === "true",
          `the ceiling ${typed} is marked`);
    await page.click("#max-rpm", { clickCount: 3 });
    await page.keyboard.press("Backspace");
  }
  check((await resultOf(page)).figures > 0, "figures again once the ceiling is cleared");
  // Refused in its field before the job is complete, too.
  await fill(page, { view: "Counterbore", fields: { diameter: "" } });
  await setCeiling(page, "abc");
  {
    const marked = await page.$eval("#max-rpm", (element) => element.getAttribute("aria-invalid"));
    const note = await page.$eval("#max-rpm-note", (element) => element.textContent);
    check(marked === "true" && note.includes("'abc'"), "a ceiling of abc is refused while the job is not complete",
          JSON.stringify({ marked, note }));
  }
  await setCeiling(page, "");

  // Next to the figures, what the record says of the ceiling for the job on
  // screen; the setting's own note holds nothing but a refusal.
  const fastMilling = { view: "General milling", fields: { diameter: ".25", teeth: "3", sfm: "800", ipt: ".002" },
                        native: ["hudmel", ".25", "DIA", "3", "TEETH", "800", "SFM", ".002", "IPT"] };
  for (const [ceiling, job] of [["", jobs[5]], ["6000", jobs[5]], ["", jobs[0]], ["6000", jobs[0]], ["", fastMilling],
                                ["6000", fastMilling], ["06000", jobs[5]], ["4500.5", jobs[6]]]) {
    await setCeiling(page, ceiling);
    await fill(page, job);
    const record = nativeRecord(ceiling, job.native);
    const shown = await page.evaluate(() => ({
      sentence: document.querySelector("#readout #held")?.textContent ?? null,
      note: document.getElementById("max-rpm-note").textContent,
      rpm: document.querySelector('#figures [data-figure="rpm"] .value')?.textContent,
      report: document.getElementById("report").textContent,
      command: document.getElementById("command").value,
    }));
    const rpm = `${record.max_rpm} rpm`;
    const told = record.held_to_ceiling ? shown.sentence?.startsWith("Held to") && shown.sentence.includes(rpm)
               : record.max_rpm !== null ? shown.sentence?.startsWith("Under") && shown.sentence.includes(rpm)
               : shown.sentence !== null && shown.sentence !== "" && !/[0-9] rpm/.test(shown.sentence);
    const what = `${job.native.join(" ")} under ${ceiling || "no ceiling set"}`;
    check(told && shown.note === "", `the ceiling beside the figures of ${what} is the record's`,
          JSON.stringify({ shown, record: { held: record.held_to_ceiling, max_rpm: record.max_rpm } }));
    check(shown.report === record.report && runOffered(shown.command).out === record.report,
          `the report and the command offered for ${what} are cutdata's`, JSON.stringify(shown.command));
  }
  await setCeiling(page, "");

  // The machine's ceiling, kept in the browser.
  await page.click("#max-rpm", { clickCount: 3 });
  await page.type("#max-rpm", "6000");
  await fill(page, { view: "Counterbore", fields: { diameter: ".25" } });
  const held = spawnSync(join(nativeDir, "cutdata"), ["--max-rpm", "6000", "talven", ".25"]).stdout.toString("latin1");
  check(await page.$eval("#report", (element) => element.textContent) === held, "report with a 6000 rpm ceiling");
  check(await page.$eval("#command", (element) => element.value) === "cutdata --max-rpm 6000 talven .25",
        "command line with the ceiling");
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  check(await page.$eval("#max-rpm", (element) => element.value) === "6000", "the ceiling is remembered");
  await page.click("#max-rpm", { clickCount: 3 });
  await page.keyboard.press("Backspace");

  // Millimetres: the switch, kept across a reload. A reamer of 12.7 mm is
  // the program's job on .5; the figures shown are the record's metric
  // ones, and the command line offered gives the same figures natively.
  await page.select("#units", "mm");
  await fill(page, { view: "Reamer", fields: { material: "FE", diameter: "12.7", tool: "COB" } });
  const metricShown = await page.evaluate(() => ({
    report: document.getElementById("report").textContent,
    command: document.getElementById("command").value,
    unit: document.querySelector('label[for="field-diameter"] .unit').textContent,
    read: document.getElementById("metric-read").textContent,
    figures: Object.fromEntries([...document.querySelectorAll(".figure")].map((box) =>
      [box.dataset.figure, { name: box.querySelector(".name").textContent, value: box.querySelector(".value").textContent }])),
  }));
  const inchReport = spawnSync(join(nativeDir, "ream"), ["FE", ".5", "COB"]).stdout.toString("latin1");
  check(metricShown.report === inchReport, "a reamer of 12.7 mm gets the program's report of .5", metricShown.report);
  check(metricShown.command === "cutdata --units mm ream FE 12.7 COB", "command line in mm", metricShown.command);
  check(metricShown.unit === "(mm)", "the diameter is asked for in mm", metricShown.unit);
  check(metricShown.read.includes("12.7 mm \u2192 .5 (12.7 mm)"), "the word read is shown", metricShown.read);
  check(metricShown.figures.ipm?.value === "69.9" && metricShown.figures.ipm.name.includes("(mm/min)"),
        "the feed in mm/min: 2.75 ipm as 69.9", JSON.stringify(metricShown.figures.ipm));
  const offered = runOffered(metricShown.command.replace(/^cutdata /, "cutdata --format json "));
  const offeredFigures = /"metric":\{.*?"figures":(\{[^{}]*\})/.exec(offered.out)?.[1] ?? "";
  const nativeSpelling = (name) => {
    const found = new RegExp('"' + name + '":(-?[0-9.]+|null|"[^"]*")').exec(offeredFigures);
    return !found || found[1] === "null" ? "\u2014" : found[1].replace(/^"|"$/g, "");
  };
  for (const [name, shown] of Object.entries(metricShown.figures)) {
    check(shown.value === nativeSpelling(name), `the command offered in mm gives the page's ${name}`,
          JSON.stringify({ shown, native: nativeSpelling(name) }));
  }
  check(Object.keys(metricShown.figures).length >= 4, "figures shown in mm", JSON.stringify(metricShown.figures));
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  check(await page.$eval("#units", (element) => element.value) === "mm", "the units are remembered");
  await page.select("#units", "in");

  // The switch keeps what has no unit: steel and cobalt stay chosen, and
  // only the diameter is typed again, in mm.
  await fill(page, { view: "Reamer", fields: { material: "FE", diameter: ".5", tool: "COB" } });
  await page.select("#units", "mm");
  const keptFields = await page.evaluate(() => ["material", "tool", "diameter"].map((name) =>
    document.getElementById("field-" + name).value));
  check(JSON.stringify(keptFields) === JSON.stringify(["FE", "COB", ""]),
        "the units switch keeps the material and the tool, not the diameter", JSON.stringify(keptFields));
  await page.type("#field-diameter", "12.7");
  const switchedRpm = await page.$eval('.figure[data-figure="rpm"] .value', (element) => element.textContent);
  check(switchedRpm === "458.37", "steel and cobalt at 12.7 mm after the switch: 458.37 rpm", switchedRpm);
  // hudmel's surface speed in mm is in m/min, named so on the command line.
  await fill(page, { view: "General milling", fields: { diameter: "10", teeth: "4", sfm: "60", ipt: ".05" } });
  const millCommand = await page.$eval("#command", (element) => element.value);
  check(millCommand.includes(" 60 MMIN ") && !millCommand.includes("SFM"),
        "hudmel in mm names m/min MMIN", millCommand);
  check(await page.$eval("#readout", (element) => !element.classList.contains("unusable")),
        "hudmel in mm at .05 mm per tooth is usable");
  await page.select("#units", "in");

  // Machines kept in the browser: two imported from cutdata's own profile
  // files, each in force in one tap; the figures, the machine shown beside
  // them and what limited them follow the machine; the export gives back
  // the file byte for byte, and a reload keeps them.
  const machineFiles = ["drill-press.json", "router.json"].map((name) => join(here, "../../cutdata/machines", name));
  const machineNames = machineFiles.map((file) => JSON.parse(readFileSync(file, "utf8")).name);
  const pressedMachine = () => page.evaluate(() => document.querySelector('#machines button[aria-pressed="true"]').dataset.machine);
  for (const [i, file] of machineFiles.entries()) {
    await (await page.$("#machine-import")).uploadFile(file);
    await page.waitForFunction((name) => document.querySelector('#machines button[aria-pressed="true"]')?.dataset.machine === name,
                               { timeout: 5000 }, machineNames[i]);
  }
  const tapMachine = (name) => page.evaluate((wanted) => {
    [...document.querySelectorAll("#machines button")].find((button) => button.dataset.machine === wanted).click();
  }, name);
  const limitTexts = Object.fromEntries(described.machine.limits.map((limit) => [limit.code, limit.text]));
  const exported = mkdtempSync(join(tmpdir(), "cutting-data-machines-"));
  const reamed = { view: "Reamer", fields: { material: "FE", diameter: ".5", tool: "COB" } };
  await fill(page, reamed);
  const reports = [];
  for (const [i, file] of machineFiles.entries()) {
    await tapMachine(machineNames[i]);
    const record = JSON.parse(spawnSync(join(nativeDir, "cutdata"), ["--format", "json", "--machine", file, "ream", "FE", ".5", "COB"]).stdout.toString("latin1"));
    const shown = await page.evaluate(() => ({
      machine: document.getElementById("machine-in-force").textContent,
      limited: document.getElementById("limited").textContent,
      report: document.getElementById("report").textContent,
      command: document.getElementById("command").value,
      flagged: !document.getElementById("verdict").hidden,
    }));
    reports.push(shown.report);
    check(await pressedMachine() === machineNames[i] && shown.machine.startsWith(`Machine: ${machineNames[i]}, `) &&
          / rpm/.test(shown.machine), `the machine in force is shown beside the figures: ${machineNames[i]}`, JSON.stringify(shown));
    check(shown.report === record.report && shown.flagged === !record.usable,
          `the figures on ${machineNames[i]} are cutdata's`, JSON.stringify({ shown, record: record.report }));
    check(record.limited_by.length > 0 && record.limited_by.every((code) => shown.limited.includes(limitTexts[code])),
          `what limited the figures on ${machineNames[i]} is said`, JSON.stringify({ shown: shown.limited, codes: record.limited_by }));
    // The export, as the offered command line names it.
    await page.click("#machine-export");
    const link = await page.$eval("#machine-download", (element) => ({ href: element.href, name: element.download }));
    const text = decodeURIComponent(link.href.replace(/^data:application\/json;charset=utf-8,/, ""));
    check(text === readFileSync(file, "utf8"), `the export of ${machineNames[i]} is its file, byte for byte`);
    writeFileSync(join(exported, link.name), text);
    // (cutdata's text is the report, then the machine's line and notice.)
    const offered = runOffered(shown.command, exported);
    check(offered.status === (record.usable ? 0 : 1) && offered.out.startsWith(record.report),
          `the command offered on ${machineNames[i]} is cutdata's`, shown.command);
  }
  check(reports[0] !== reports[1], "switching machines changes the figures");
  // The exported file imported again is the same machine, not a second one.
  await (await page.$("#machine-import")).uploadFile(join(exported, readdirSync(exported)[0]));
  await page.waitForFunction(() => document.querySelector('#machines button[aria-pressed="true"]')?.dataset.machine !== "Router",
                             { timeout: 5000 }).catch(() => {});
  check(await page.$$eval("#machines button", (buttons) => buttons.length) === 3, "a machine imported again replaces itself");
  // The operator's speed: figures at it, a speed the machine has not refused in its field.
  await tapMachine(machineNames[0]);
  await page.type("#rpm", "580");
  const operator = JSON.parse(spawnSync(join(nativeDir, "cutdata"), ["--format", "json", "--machine", machineFiles[0], "--rpm", "580", "ream", "FE", ".5", "COB"]).stdout.toString("latin1"));
  check(await page.$eval("#report", (element) => element.textContent) === operator.report, "the chosen speed's figures are cutdata's");
  await page.type("#rpm", "0");  // 5800: above the drill press's ceiling
  const refusedSpeed = await page.evaluate(() => ({ note: document.getElementById("rpm-note").textContent,
    figures: document.querySelectorAll("#figures .figure").length, invalid: document.getElementById("rpm").getAttribute("aria-invalid") }));
  check(/^--rpm 5800 rpm is above/.test(refusedSpeed.note) && refusedSpeed.figures === 0 && refusedSpeed.invalid === "true",
        "a chosen speed the machine cannot run is refused in its field", JSON.stringify(refusedSpeed));
  await page.click("#rpm", { clickCount: 3 });
  await page.keyboard.press("Backspace");
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  check(await pressedMachine() === machineNames[0] &&
        await page.$$eval("#machines button", (buttons) => buttons.map((b) => b.dataset.machine).sort().join(",")) === ",Drill press,Router",
        "the machines are remembered");
  await tapMachine("");

  // From a keystroke to the updated result.
  await fill(page, jobs[2]);
  const times = await page.evaluate(() => {
    const input = document.getElementById("field-diameter");
    const spent = [];
    for (let i = 0; i < 50; ++i) {
      input.value = i % 2 ? ".5" : ".75";
      const start = performance.now();
      input.dispatchEvent(new Event("input"));
      void document.getElementById("report").textContent;
      spent.push(performance.now() - start);
    }
    spent.sort((a, b) => a - b);
    return { median: spent[25], worst: spent[49] };
  });
  check(times.worst < 50, "a keystroke updates the result in well under 50 ms", JSON.stringify(times));
  console.log(`keystroke to result: median ${times.median.toFixed(2)} ms, worst ${times.worst.toFixed(2)} ms`);

  // Accessibility: labels, names and contrast.
  // (Given through the debugger, which the page's policy does not govern.)
  await page.evaluate(readFileSync(require.resolve("axe-core/axe.min.js"), "utf8"));
  const violations = await page.evaluate(async () => (await window.axe.run()).violations.map((v) => v.id + ": " + v.help));
  check(violations.length === 0, "no accessibility violations", violations.join("\n  "));

  // On a 360 x 640 phone the speed and feed are on the first screen; with
  // the keyboard up (the window 360 pixels high, the field scrolled into
  // view as the browser does) they stay in sight above each field typed in.
  // (A change of isMobile reloads the page: wait for it again.)
  await page.setViewport({ width: 360, height: 640, isMobile: true, hasTouch: true });
  await page.waitForSelector("body[data-ready=true]");
  await fill(page, jobs[6]);
  await page.evaluate(() => window.scrollTo(0, 0));
  const firstScreen = await page.$$eval("#figures .figure.main", (boxes) => boxes.map((b) => b.getBoundingClientRect().bottom));
  check(firstScreen.length === 2 && firstScreen.every((bottom) => bottom <= 640), "speed and feed on a phone's first screen",
        JSON.stringify(firstScreen));
  await page.screenshot({ path: join(shotDir, "phone-first-screen.png") });
  await page.setViewport({ width: 360, height: 360, isMobile: true, hasTouch: true });
  for (const job of [jobs[9], jobs[0], flaggedJobs[1]]) {
    await fill(page, job);
    for (const id of await page.$$eval("#fields input, #fields select", (inputs) => inputs.map((i) => i.id))) {
      await page.focus("#" + id);
      const seen = await page.evaluate(async (id) => {
        await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
        const field = document.getElementById(id);
        field.scrollIntoView({ block: "nearest" });
        const figures = [...document.querySelectorAll("#figures .figure.main")].map((b) => b.getBoundingClientRect());
        // What stays at the top of the window over the page (nothing, once).
        const readout = document.getElementById("readout")?.getBoundingClientRect() ?? { bottom: 0 };
        const box = field.getBoundingClientRect();
        return { high: innerHeight, figures: figures.map((r) => [r.top, r.bottom]), readout: readout.bottom,
                 field: [box.top, box.bottom] };
      }, id);
      check(seen.figures.length === 2 && seen.figures.every(([top, bottom]) => top >= 0 && bottom <= seen.high + 1) &&
            seen.field[0] >= seen.readout - 1 && seen.field[1] <= seen.high + 1,
            `speed and feed in sight above ${id} of ${job.native[0]} with the keyboard up`, JSON.stringify(seen));
    }
  }
  await page.screenshot({ path: join(shotDir, "phone-typing.png") });

  // Screenshots at phone and desktop widths.
  await page.setViewport({ width: 1280, height: 900 });
  await page.waitForSelector("body[data-ready=true]");
  await fill(page, jobs[6]);
  await page.screenshot({ path: join(shotDir, "desktop.png"), fullPage: true });
  await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  await fill(page, jobs[6]);
  const wide = await page.evaluate(() => document.documentElement.scrollWidth);
  check(wide <= 360, "nothing wider than a 360-pixel phone", String(wide));
  const small = await page.$$eval("button, input, select", (elements) =>
    elements.filter((e) => e.getBoundingClientRect().height < 44).map((e) => e.id || e.textContent));
  check(small.length === 0, "touch targets at least 44 pixels high", small.join(", "));
  await page.screenshot({ path: join(shotDir, "phone.png"), fullPage: true });

  // The network off after the first load: the service worker serves it.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]");
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector("body[data-ready=true]", { timeout: 10000 });
  await fill(page, jobs[13]);
  const offline = spawnSync(join(nativeDir, "ream"), ["FE", ".5", "COB"]).stdout.toString("latin1");
  check(await page.$eval("#report", (element) => element.textContent) === offline, "computes with the network off");
  await page.setOfflineMode(false);

  // Opened from disk, under the same policy.
  await page.goto(pathToFileURL(join(pageDir, "index.html")).href);
  await page.waitForSelector("body[data-ready=true]", { timeout: 10000 });
  await fill(page, jobs[3]);
  const fromDisk = spawnSync(join(nativeDir, "talven"), jobs[3].native.slice(1)).stdout.toString("latin1");
  check(await page.$eval("#report", (element) => element.textContent) === fromDisk, "computes opened from disk");
  check(policyViolations.length === 0, "no Content-Security-Policy violations", policyViolations.join("\n  "));
  check(pageErrors.length === 0, "no script errors on the page", pageErrors.join("\n  "));

  // A rebuilt page reaches a browser that keeps the old one: build B is
  // build A with one change, its worker written by the build's own step.
  const buildB = mkdtempSync(join(tmpdir(), "cutting-data-build-b-"));
  cpSync(pageDir, buildB, { recursive: true });
  const indexB = join(buildB, "index.html");
  writeFileSync(indexB, readFileSync(indexB, "latin1").replace("<head>", '<head>\n<meta name="build" content="B">'));
  const stamped = spawnSync("cmake", ["-DPAGE_DIR=" + buildB, "-DTEMPLATE=" + join(here, "../page/service-worker.js"),
                                      "-P", join(here, "../service_worker.cmake")]);
  check(stamped.status === 0, "the build names build B's cache", stamped.stderr.toString());
  const cacheOf = (dir) => /const cacheName = "([^"]*)"/.exec(readFileSync(join(dir, "service-worker.js"), "latin1"))?.[1];
  check(cacheOf(buildB) !== cacheOf(pageDir), "build B's cache has a name of its own", cacheOf(buildB));
  const site = await serve(pageDir);
  const tab = await browser.newPage();
  const buildShown = () => tab.evaluate(() => document.querySelector('meta[name="build"]')?.content ?? "A");
  await tab.goto(`http://127.0.0.1:${site.address().port}/`);
  await tab.waitForSelector("body[data-ready=true]");
  await tab.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await tab.reload();
  await tab.waitForSelector("body[data-ready=true]");
  check(await buildShown() === "A", "build A, kept by the service worker");
  site.serveFrom(buildB);
  await tab.reload();
  const reached = await tab.waitForFunction(() => document.querySelector('meta[name="build"]') !== null &&
                                                  document.body.dataset.ready === "true", { timeout: 15000 })
    .then(() => true, () => false);
  check(reached, "build B is shown after one reload", await buildShown());
  await tab.close();
  site.close();
} finally {
  await browser.close();
  server.close();
}

const size = readdirSync(pageDir).reduce((sum, name) => sum + statSync(join(pageDir, name)).size, 0);
console.log(`page: ${readdirSync(pageDir).length} files, ${size} bytes`);
finish("");
