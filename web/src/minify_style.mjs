// Rewrites the page's style sheet smaller, with Debian's clean-css
// (node-clean-css) at its first level only: comments, blanks, shorter
// colours and numbers, every rule kept where it was and as it was meant.
//   node minify_style.mjs FROM TO     (FROM may be TO)
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";

// Debian keeps clean-css and what it needs in /usr/share/nodejs: the
// build runs this with NODE_PATH there.
const CleanCSS = createRequire(import.meta.url)("clean-css");

const [from, to] = process.argv.slice(2);
const result = new CleanCSS({ level: 1 }).minify(readFileSync(from, "utf8"));
if (result.errors.length > 0 || result.warnings.length > 0) {
  throw new Error(`${from}: ${[...result.errors, ...result.warnings].join("; ")}`);
}
writeFileSync(to, result.styles + "\n");
