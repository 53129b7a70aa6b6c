// Types of the cutting-data package, written by hand: Debian's emscripten
// makes none. A record's fields are those of cutdata --format json
// (record.schema.json in this package, and cutdata(1)); the names below
// are those every record has, and a record may carry more.

/** A number as the report spells it, e.g. "3000.000" for 3000. */
export type Digits = string;

export interface Warning {
  code: string;
  text: string;
  /** Whether it says the figures are not to be used. */
  flags: boolean;
  [field: string]: unknown;
}

export interface CuttingRecord {
  schema_version: number;
  program: string;
  /** The words as given, each byte outside printable ASCII one character. */
  words: string[];
  /** The program's exit status: 0, 1 or 2. */
  status: number;
  /**
   * Whether the figures may be cut from: false whenever a warning flags
   * them. Check it before using rpm or ipm.
   */
  usable: boolean;
  /** The report's exact bytes, one character (U+0000 to U+00FF) a byte. */
  report: string;
  /** Spindle speed in rpm; null when the report does not show it. */
  rpm: number | null;
  /** Table feed in inches a minute; null when the report does not show it. */
  ipm: number | null;
  held_to_ceiling: boolean;
  /** The ceiling used as given; null for a program without one. */
  max_rpm: number | null;
  /** With a machine or the operator's speed in force: the machine's name (null for rpm alone). */
  machine?: string | null;
  speed_asked?: number | null;
  speed_used?: number | null;
  /** What held the speed ("ceiling", "speed_step", "floor", "operator") and the feed ("feed_limit"). */
  limited_by?: string[];
  surface_speed_reached?: number | null;
  feed_worked_out?: number | null;
  assumed: Record<string, string | number>;
  /** What flags the figures (flags true), or notes beside usable ones. */
  warnings: Warning[];
  /** The batch line the record answers; null for a single job. */
  line: number | null;
  /** With units "mm": the job in millimetres, the figures converted. */
  metric?: {
    units: "mm";
    program_words: string[];
    typed: Array<Record<string, unknown>>;
    figures: Record<string, number | string | null>;
    figure_units: Record<string, string | null>;
    inch_units: Record<string, string | null>;
  };
  /** The program's other figures (sfm, chip_load, diameter, ...) and later fields. */
  [field: string]: unknown;
  /**
   * Not a field of the record (not enumerable): each number among its
   * fields as cutdata spells it, since a JavaScript number cannot keep
   * 3000.000's zeros.
   */
  readonly digits: Readonly<Record<string, Digits>>;
}

export interface RunOptions {
  /** The spindle ceiling, as cutdata --max-rpm takes it (1 to 100000 rpm). */
  maxRpm?: number | string | null;
  /** Refuse a word the program would read as something else than typed. */
  strict?: boolean;
  /**
   * A machine profile (cutdata --machine): its file's path (a string that
   * is no JSON text, or a file URL; read as cutdata reads it), its JSON
   * text, its bytes, or the profile as an object.
   */
  machine?: string | URL | Uint8Array | Record<string, unknown> | null;
  /** The operator's own speed, as cutdata --rpm takes it. */
  rpm?: number | string | null;
  /** The words' units: "in" (the default) or "mm", as cutdata --units. */
  units?: "in" | "mm" | null;
}

/**
 * One job of a program: the record cutdata --format json writes for it.
 * A word is a string (its UTF-8 bytes) or a Uint8Array (its bytes).
 * @throws TypeError for an argument of the wrong type
 * @throws RangeError for a job cutdata refuses, with cutdata's message; for words
 *   of more than 1 MiB; and when the WebAssembly runs out of memory
 */
export function run(program: string, words: ReadonlyArray<string | Uint8Array>,
                    options?: RunOptions): CuttingRecord;

/**
 * cutdata --describe: the programs, the material and tool codes, and the
 * hole's kinds with a field for each option hole() takes beyond run()'s.
 */
export function describe(): {
  programs: Array<{
    name: string; title: string; has_ceiling: boolean;
    figures: Array<{ name: string; label: string; unit: string | null; role: string;
                     meaning: string; [field: string]: unknown }>;
    [field: string]: unknown;
  }>;
  codes: Record<string, Array<{ code: string; number: number; lower: string; name: string }>>;
  holes: {
    kinds: Array<{ kind: HoleRecord["hole"]; title: string; size: string }>;
    options: Array<{ library_name: string; option: string; label: string; unit: string | null;
                     metric_unit: string | null; hint: string; left_out: string | null }>;
  };
  [field: string]: unknown;
};

export interface HoleOptions extends RunOptions {
  /** The hole's depth in the job's units (cutdata --depth); its default is cutdata(1)'s. */
  depth?: number | string | null;
  /** A screw's clearance fit: "close", "normal" (the default) or "loose". */
  fit?: "close" | "normal" | "loose" | null;
  /** A tap drill's thread percentage, 50 to 100 (default 75). */
  threadPercent?: number | string | null;
  /** The twist drill's surface speed (SFM; m/min in mm) and feed per revolution. */
  drillSfm?: number | string | null;
  drillIpr?: number | string | null;
  /** The tap's spindle speed; its feed is the speed times the pitch. */
  tapRpm?: number | string | null;
}

export interface HoleStep {
  step: number;
  operation: "spot" | "drill" | "counterbore" | "countersink" | "ream" | "tap";
  tool: string;
  diameter: number;
  depth: number | null;
  /** The program of the step, whose record `record` is; null for a drill or a tap. */
  program: string | null;
  record?: Record<string, unknown>;
  rpm?: number | null;
  feed?: number | null;
  usable?: boolean;
  [field: string]: unknown;
}

export interface HoleRecord {
  schema_version: number;
  hole: "counterbore" | "countersink" | "ream" | "tap" | "spot";
  size: string;
  units: "in" | "mm";
  status: number;
  /** Whether every step's figures may be cut from. */
  usable: boolean;
  sizes: Array<{ size: string; tool: string | null; value: string; source: string }>;
  steps: HoleStep[];
  line: number | null;
  [field: string]: unknown;
}

/**
 * A hole from its screw, thread or diameter: the record cutdata --format
 * json hole KIND SIZE [MATERIAL] writes, each program's step with that
 * program's own record.
 * @throws TypeError for an argument of the wrong type
 * @throws RangeError for a size cutdata refuses, with cutdata's message
 */
export function hole(kind: string, size: string, material?: string | null,
                     options?: HoleOptions): HoleRecord;
