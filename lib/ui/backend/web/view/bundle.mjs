// bundle.mjs: bundles the page's script (a view/ entry and what it imports, the text view's npm
// packages among them) into one minified script, as the page loads it:
//   node bundle.mjs <entry> <output>     (esbuild from NODE_PATH, the page's npm packages)
// Two things of the view library's packages the page never uses cost its start time, and the
// bundler cannot see that they are unused; they are told so here:
// - @lezer/common, imported by the commands for their syntax-aware commands, says nothing of side
//   effects in its package: it is taken as free of them, so that what is not used of it is left
//   out (20 KB);
// - the commands make a word segmenter when they load (only the camel-case word moves use it),
//   about 9 ms of a start: it is made in an expression marked pure, the same thing made at the
//   same time where it is used, and left out where not.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { join } from "node:path";

const packages = process.env.NODE_PATH ?? ".";
const require = createRequire(join(packages, "noop.js"));
const esbuild = require("esbuild");

const FREE_OF_SIDE_EFFECTS = /^@lezer\/common$/;
const COMMANDS = /[\\/]@codemirror[\\/]commands[\\/]dist[\\/]index\.js$/;
const SEGMENTER = new RegExp(
  String.raw`const segmenter = (typeof Intl != "undefined" && Intl\.Segmenter \?\s*)` +
  String.raw`\/\*@__PURE__\*\/(new \(Intl\.Segmenter\)\(undefined, \{ granularity: "word" \}\) : null);`);

const unused = {
  name: "unused-at-start",
  setup(build) {
    build.onResolve({ filter: FREE_OF_SIDE_EFFECTS }, async (args) => {
      if (args.pluginData?.resolving) return undefined;
      const resolved = await build.resolve(args.path, {
        kind: args.kind, importer: args.importer, resolveDir: args.resolveDir,
        pluginData: { resolving: true },
      });
      if (resolved.errors.length > 0) return { errors: resolved.errors };
      return { path: resolved.path, sideEffects: false };
    });
    build.onLoad({ filter: COMMANDS }, async (args) => {
      const source = await readFile(args.path, "utf8");
      if (!SEGMENTER.test(source)) {
        const text = "the commands' word segmenter is not where it was: it is made at every start";
        return { contents: source, warnings: [{ text }] };
      }
      return { contents: source.replace(SEGMENTER, "const segmenter = /*@__PURE__*/(() => $1$2)();") };
    });
  },
};

const [entry, output] = process.argv.slice(2);
if (entry === undefined || output === undefined) {
  console.error("usage: node bundle.mjs <entry> <output>");
  process.exit(2);
}
await esbuild.build({
  entryPoints: [entry], outfile: output, bundle: true, minify: true, format: "iife",
  target: "es2020", logLevel: "warning", nodePaths: [packages], plugins: [unused],
});
