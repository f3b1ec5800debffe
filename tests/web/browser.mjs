// browser.mjs: what the page tests, the conformance runner, the benchmark and the screenshot
// share besides their browser-automation library (driver.mjs): the site served on 127.0.0.1,
// the npm packages, the fonts a browser is started with, and when the program has started.
import { createRequire } from "node:module";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

import { serve } from "../../scripts/serve-web.mjs";

const here = dirname(fileURLToPath(import.meta.url));

/// The tests' npm packages (installed from tests/web/package-lock.json by the build).
export function packages(buildDir) {
  return createRequire(join(resolve(buildDir), "tests", "web", "npm", "package.json"));
}

/// The program has started (run in the page): its window is shown, or its start failed with a
/// message box. The page's public surface says it: no hook of the tests' own in the page.
export function started() {
  const shown = [...document.querySelectorAll("[role=region]")]
    .some((window) => getComputedStyle(window).visibility === "visible");
  return shown || document.querySelector("dialog[open]") !== null;
}

/// The tests' fonts (tests/fonts/fonts.conf) with a font cache in the build folder: the
/// environment a browser is started in.
/// `fonts`: the fontconfig lines that say which fonts there are (default: the tests' own).
export function fontEnvironment(buildDir, fonts = null) {
  const cache = join(resolve(buildDir), "tests", "web", "cache");
  mkdirSync(cache, { recursive: true });
  const config = join(cache, fonts === null ? "fonts.conf" : `fonts-${process.pid}.conf`);
  writeFileSync(config, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  ${fonts ?? `<include>${join(here, "..", "fonts", "fonts.conf")}</include>`}
  <cachedir>${join(cache, "fontconfig")}</cachedir>
</fontconfig>
`);
  return { ...process.env, FONTCONFIG_FILE: config, XDG_CACHE_HOME: cache };
}

export { serve };
