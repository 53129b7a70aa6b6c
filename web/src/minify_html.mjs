// Rewrites the page's HTML smaller: its comments and the blanks that
// indent its lines go. Every line break stays, so wherever the blanks stood
// between words or tags some white space still stands; the page holds no
// text laid out by its blanks (its <pre> and <textarea> start empty).
//   node minify_html.mjs FROM TO
import { readFileSync, writeFileSync } from "node:fs";

const [from, to] = process.argv.slice(2);
const html = readFileSync(from, "utf8");
if (/<(pre|textarea)\b[^>]*>[^<]/i.test(html)) {
  throw new Error(`${from}: a <pre> or <textarea> with text of its own, which its blanks lay out`);
}
writeFileSync(to, html.replace(/[ \t]*<!--[\s\S]*?-->\n?/g, "").replace(/^[ \t]+/gm, ""));
