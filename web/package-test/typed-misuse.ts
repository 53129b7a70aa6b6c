// The twin of example.ts that must not compile: a number as a word, an
// option that does not exist, a record's digits written to.
import { run } from "cutting-data";

const record = run("ream", [0.5]);
run("ream", [".5"], { maxrpm: 4500 });
record.digits = {};
