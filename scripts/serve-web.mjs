// serve-web.mjs: a static file server for the page on 127.0.0.1, on a free port of its own.
//   node scripts/serve-web.mjs <folder> [port]   prints the page's address, serves until stopped
// Also imported by the page tests and the benchmark (serve()).
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { pathToFileURL } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".ico": "image/vnd.microsoft.icon",
  ".png": "image/png",
  ".css": "text/css; charset=utf-8",
};

/// Serves `folder` on 127.0.0.1 at `port` (0: a free one); resolves to the server, whose
/// `url` is the folder's address.
export function serve(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith("/")) file = join(file, "index.html");
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
        "Cache-Control": "no-cache",
      });
      response.end(body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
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
