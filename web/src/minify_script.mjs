// Rewrites a script of the page smaller, with Debian's terser (node-terser):
// comments, blanks and long local names go, nothing that another script
// reads (the script's top-level names, the properties it sets) is renamed.
// The page is downloaded; what it runs stays the same.
//   node minify_script.mjs FROM TO     (FROM may be TO)
import { readFileSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";

// Debian keeps terser and what it needs in /usr/share/nodejs: the build
// runs this with NODE_PATH there.
const terser = createRequire(import.meta.url)("terser");

const [from, to] = process.argv.slice(2);
const source = readFileSync(from, "utf8");
const result = await terser.minify(source, {
  ecma: 2020,
  module: from.endsWith(".mjs"),  // an ES module (cli.mjs): its top level is its own
  compress: { passes: 2 },
  mangle: true,
  format: { comments: false },
});
writeFileSync(to, result.code + "\n");
