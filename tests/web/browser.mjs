// browser.mjs: what the page tests and the benchmark share: the site served on 127.0.0.1,
// headless Chromium (Debian's, with the project's fonts only), and the page seen as a user sees
// it, by role and keyboard.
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

/// Chromium with the tests' fonts (or `options.fonts`, fontconfig lines), a private profile and
/// cache.
export async function launch(buildDir, options = {}) {
  const { chromium } = packages(buildDir)("playwright-core");
  return chromium.launch({
    executablePath: process.env.FP_CHROMIUM ?? "/usr/bin/chromium",
    args: ["--no-sandbox", "--lang=en-US", ...(options.args ?? [])],
    ignoreDefaultArgs: options.showScrollBars ? ["--hide-scrollbars"] : [],
    env: { ...fontEnvironment(buildDir, options.fonts ?? null), LANGUAGE: "en_US",
           LC_ALL: "C.UTF-8" },
  });
}

export { serve };

/// Opens `url` in a new context of `browser` and waits until the program has started (its
/// window is shown, or its start failed with a message box).
export async function open(browser, url, contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 },
                                             ...contextOptions });
  await context.grantPermissions(["clipboard-read", "clipboard-write"], {
    origin: new URL(url).origin,
  });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(url);
  await page.waitForFunction(started, null, { timeout: 15000 });
  page.problems = problems;
  return page;
}

/// The text box's whole text as the user can take it: select all and copy.
export async function memoText(page) {
  const memo = page.getByRole("textbox", { name: "Memo1" });
  await memo.focus();
  await page.keyboard.press("Control+a");
  await page.keyboard.press("Control+c");
  return page.evaluate(() => navigator.clipboard.readText());
}

/// Replaces the text box's text as a user does: select all, then paste `text` (or delete).
export async function pasteText(page, text) {
  const memo = page.getByRole("textbox", { name: "Memo1" });
  await memo.focus();
  await page.keyboard.press("Control+a");
  if (text === "") {
    await page.keyboard.press("Delete");
    return;
  }
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await page.keyboard.press("Control+v");
}

/// Waits until the browser has handled everything and painted twice.
export function settle(page) {
  return page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done()))));
}
