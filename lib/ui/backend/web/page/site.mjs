// site.mjs: finishes a page's static site once its files are built: writes its service worker
// with the version of the files it keeps (a hash of their names and bytes, so that any change is
// a new worker with a cache of its own), and a gzip and a brotli copy beside every file that
// compresses, which static hosts (and scripts/serve-web.mjs) send as they are to a browser that
// takes them.
//   node site.mjs <folder> <worker template> <worker> <kept file>...
// The template holds the worker's script with %VERSION% where the version goes; the kept files
// are the site's, relative to the folder.
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { extname, join, relative } from "node:path";
import { pathToFileURL } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

/// The kinds of file worth a compressed copy (images and fonts come compressed already).
export const COMPRESSED = new Set([".html", ".js", ".wasm", ".css", ".webmanifest", ".json",
                                   ".svg", ".txt", ".LICENSE"]);

/// The version of `files` in `folder`: the first 16 hex digits of a SHA-256 over each file's
/// name and bytes.
export function contentVersion(folder, files) {
  const hash = createHash("sha256");
  for (const file of files) {
    const bytes = readFileSync(join(folder, file));
    hash.update(`${file}\0${bytes.length}\0`).update(bytes);
  }
  return hash.digest("hex").slice(0, 16);
}

/// Writes `<file>.gz` (gzip -9) and `<file>.br` (brotli at its best) beside every file of
/// `folder` (and its subfolders) of a kind in COMPRESSED, where the copy is smaller.
export function compressAll(folder) {
  for (const entry of readdirSync(folder, { recursive: true })) {
    const path = join(folder, entry);
    if (!COMPRESSED.has(extname(path)) || !statSync(path).isFile()) continue;
    const bytes = readFileSync(path);
    const copies = {
      ".gz": gzipSync(bytes, { level: 9 }),
      ".br": brotliCompressSync(bytes, {
        params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
                  [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      }),
    };
    for (const [suffix, copy] of Object.entries(copies)) {
      if (copy.length < bytes.length) writeFileSync(path + suffix, copy);
    }
  }
}

if (process.argv[1] !== undefined && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, template, worker, ...kept] = process.argv.slice(2);
  if (folder === undefined || template === undefined || worker === undefined || !kept.length) {
    console.error("usage: node site.mjs <folder> <worker template> <worker> <kept file>...");
    process.exit(2);
  }
  const version = contentVersion(folder, kept);
  writeFileSync(worker, readFileSync(template, "utf8").replaceAll("%VERSION%", version));
  compressAll(folder);
  console.log(`${relative(process.cwd(), worker)}: version ${version}`);
}
