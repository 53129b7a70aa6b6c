// The web tests' tally: a check that fails prints what and why, and the
// last line gives the counts; the status is 1 when any check failed.
let passed = 0;
let failed = 0;

export function check(ok, what, detail = "") {
  if (ok) {
    passed += 1;
  } else {
    failed += 1;
    console.log(`FAIL ${what}${detail ? "\n  " + detail : ""}`);
  }
}

export function finish(title) {
  console.log(`${title}${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}
