// A small typed use of the package, for tsc --noEmit: a wrong type here
// (a number as a word, an unknown option) fails the check.
import { run, describe, hole, type CuttingRecord, type HoleRecord } from "cutting-data";

const record: CuttingRecord = run("ream", ["AL", ".5"], { maxRpm: 4500, strict: true });
const speed: number | null = record.rpm;
const spelled: string | undefined = record.digits["rpm"];
const codes: string[] = record.warnings.map((warning) => warning.code);
const bytes: Uint8Array = new TextEncoder().encode(".25");
run("talven", [bytes, "2FL"], { machine: '{"name": "Mill", "max_rpm": 6000}' });
const programs: string[] = describe().programs.map((program) => program.name);
// The verdict first, then the figures; a millimetre job's own.
const usable: boolean = record.usable;
const metric = run("ream", ["AL", "12.7"], { units: "mm" });
const feed: number | string | null | undefined = metric.metric?.figures["ipm"];
const line: number | null = metric.line;
const tapped: HoleRecord = hole("tap", "1/4-20", "AL", { tapRpm: 300, fit: "close" });
const steps: string[] = tapped.steps.map((step) => step.operation);
// Each described kind is one hole() takes, under the name its record gives.
const spots: HoleRecord[] = describe().holes.kinds.filter((kind) => kind.kind === "spot")
  .map((kind) => hole(kind.kind, ".25"));
console.log(speed, spelled, codes, programs, record.report.length, usable, feed, line, steps, spots);
