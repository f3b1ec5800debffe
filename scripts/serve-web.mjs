// serve-web.mjs: a static file server for the page on 127.0.0.1, on a free port of its own, that
// serves as static hosts do: each file's type, the compressed copy beside it (<file>.br,
// <file>.gz) to a browser that takes it, and validators (ETag, Last-Modified), so that a
// browser's recheck of a file it holds is a 304 without the file.
//   node scripts/serve-web.mjs <folder> [port]   prints the page's address, serves until stopped
// Also imported by the page tests and the benchmark (serve()).
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".ico": "image/vnd.microsoft.icon",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
  ".txt": "text/plain; charset=utf-8",
  ".LICENSE": "text/plain; charset=utf-8",
  ".gz": "application/gzip",
  ".br": "application/octet-stream",
};

// The compressed copies a browser may take, best first.
const ENCODINGS = [["br", ".br"], ["gzip", ".gz"]];

// The encodings an Accept-Encoding header takes (any with q=0 refused).
function accepted(header = "") {
  const taken = new Set();
  for (const part of header.split(",")) {
    const [name, ...parameters] = part.trim().toLowerCase().split(";");
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (name !== "" && (q === undefined || Number(q.slice(2)) > 0)) taken.add(name);
  }
  return taken;
}

// True when the request's validators say the browser holds this version: If-None-Match where it
// is given (any of its tags, weak or not), else If-Modified-Since.
function unchanged(request, etag, modified) {
  const match = request.headers["if-none-match"];
  if (match !== undefined) {
    return match.trim() === "*" ||
           match.split(",").some((tag) => tag.trim().replace(/^W\//, "") === etag);
  }
  const since = Date.parse(request.headers["if-modified-since"] ?? "");
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

/// Serves `folder` on 127.0.0.1 at `port` (0: a free one); resolves to the server, whose
/// `url` is the folder's address. `onResponse({ path, status, bytes, encoding })`, where given,
/// hears of each response: the path asked for, the status, the body's bytes sent and their
/// encoding (null: the file as it is).
export function serve(folder, port = 0, { onResponse = null } = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith("/")) file = join(file, "index.html");
    const send = (status, headers, body = null) => {
      const sent = request.method === "HEAD" || body === null ? 0 : body.length;
      response.writeHead(status, headers);
      response.end(sent === 0 ? undefined : body);
      onResponse?.({ path, status, bytes: sent, encoding: headers["Content-Encoding"] ?? null });
    };
    try {
      const original = await stat(file);
      if (!original.isFile()) throw new Error("not a file");
      const takes = accepted(request.headers["accept-encoding"]);
      let served = file;
      let encoding = null;
      let compressed = false;
      for (const [name, suffix] of ENCODINGS) {
        try {
          if (!(await stat(file + suffix)).isFile()) continue;
        } catch {
          continue;
        }
        compressed = true;
        if (encoding === null && takes.has(name)) {
          served = file + suffix;
          encoding = name;
        }
      }
      const body = await readFile(served);
      const etag = `"${createHash("sha1").update(body).digest("base64url")}"`;
      const headers = {
        "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
        // Rechecked at every use: a new version of the site is seen at once.
        "Cache-Control": "no-cache",
        ETag: etag,
        "Last-Modified": original.mtime.toUTCString(),
      };
      if (compressed) headers.Vary = "Accept-Encoding";
      if (unchanged(request, etag, original.mtimeMs)) {
        send(304, headers);
        return;
      }
      if (encoding !== null) headers["Content-Encoding"] = encoding;
      headers["Content-Length"] = body.length;
      send(200, headers, body);
    } catch {
      send(404, { "Content-Type": "text/plain; charset=utf-8" }, Buffer.from("not found"));
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      done(server);
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node serve-web.mjs <folder> [port]");
    process.exit(2);
  }
  const server = await serve(folder, Number(port ?? 0));
  console.log(`FormatProbe: ${server.url}FormatProbe.html  (Ctrl+C stops the server)`);
}
