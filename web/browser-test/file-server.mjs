// A small static file server for the browser test: the files of one page
// folder, nothing outside it, at 127.0.0.1 on a free port. The folder can
// be changed while it runs, as a site is updated to a new build.
import { createServer } from "node:http";
import { readFileSync } from "node:fs";
import { extname, resolve, sep } from "node:path";

const types = { ".html": "text/html", ".js": "text/javascript", ".mjs": "text/javascript",
                ".css": "text/css", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json" };

// The file a request's target names inside `dir`, or null: the path is
// decoded, then resolved, and must stay inside the folder (an encoded
// "..%2f" is a ".." once decoded).
export function fileFor(dir, target) {
  let path;
  try {
    path = decodeURIComponent(new URL(target, "http://localhost").pathname);
  } catch {
    return null;  // not a URL, or a "%" that is not an escape
  }
  if (path.includes("\0")) return null;
  const file = resolve(dir, "." + sep + path);
  if (file === dir) return resolve(dir, "index.html");
  return file.startsWith(dir + sep) ? file : null;
}

export function serve(root) {
  let dir = resolve(root);
  const server = createServer((request, response) => {
    const file = fileFor(dir, request.url);
    let body = null;
    try {
      if (file !== null) body = readFileSync(file);
    } catch {}
    if (body === null) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
    response.end(body);
  });
  server.serveFrom = (folder) => {
    dir = resolve(folder);
  };
  return new Promise((done) => server.listen(0, "127.0.0.1", () => done(server)));
}
