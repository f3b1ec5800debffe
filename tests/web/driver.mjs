// driver.mjs: the one browser-automation library of the page tests, the conformance runner, the
// benchmark and the screenshot, puppeteer-core, driving headless Chromium over CDP and headless
// Firefox ESR over WebDriver BiDi (both Debian's), with the tests' fonts; the page seen as a
// user sees it, by role and keyboard.
import { fontEnvironment, packages, started } from "./browser.mjs";

export const BROWSERS = ["chromium", "firefox"];

/// Starts `name` ("chromium" or "firefox"); `fonts`: fontconfig lines (default: the tests');
/// Chromium only: `args`, more command-line switches; `showScrollBars`, the scroll bars drawn as
/// a desktop browser draws them (headless hides them).
export async function launchBrowser(buildDir, name,
                                    { fonts = null, args = [], showScrollBars = false } = {}) {
  const browser = await start(buildDir, name, fonts, args, showScrollBars);
  browser.kind = name;
  return browser;
}

function start(buildDir, name, fonts, args, showScrollBars) {
  const puppeteer = packages(buildDir)("puppeteer-core");
  const env = { ...fontEnvironment(buildDir, fonts), LANGUAGE: "en_US", LC_ALL: "C.UTF-8" };
  if (name === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.FP_FIREFOX ?? "/usr/bin/firefox-esr",
      headless: true,
      // The clipboard read and write that take and set the text box's whole text.
      extraPrefsFirefox: {
        "dom.events.asyncClipboard.readText": true,
        "dom.events.asyncClipboard.clipboardItem": true,
        "dom.events.testing.asyncClipboard": true,
      },
      env,
    });
  }
  return puppeteer.launch({
    browser: "chrome",
    executablePath: process.env.FP_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--lang=en-US", ...args],
    ignoreDefaultArgs: showScrollBars ? ["--hide-scrollbars"] : [],
    env,
  });
}

/// Opens `url` in a new tab of `browser` (an 800x600 viewport unless `viewport` says otherwise)
/// and waits until the program has started; page errors are collected in `page.problems`.
export async function openPage(browser, url, { viewport = {} } = {}) {
  const context = browser.defaultBrowserContext();
  if (browser.kind === "chromium") {
    await context.overridePermissions(new URL(url).origin,
                                      ["clipboard-read", "clipboard-write",
                                       "clipboard-sanitized-write"]);
  }
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600, ...viewport });
  const problems = [];
  page.on("pageerror", (error) => problems.push(error.message ?? String(error)));
  await page.goto(url);
  await page.waitForFunction(started, { timeout: 15000 });
  page.problems = problems;
  return page;
}

/// Presses a chord written as "Control+Shift+Tab" (a space is " ").
export async function press(page, chord) {
  const keys = chord === " " ? [" "] : chord.split("+").map((key) => (key === "Space" ? " " : key));
  const key = keys.pop();
  for (const modifier of keys) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of keys.reverse()) await page.keyboard.up(modifier);
}

/// The element with `role` and accessible `name`, or null.
export function byRole(page, role, name) {
  return page.$(`::-p-aria([name="${name}"][role="${role}"])`);
}

/// The name of the focused control: a button's caption, else the accessible label of the
/// control the focus is in (a text box's editable content is inside the element named).
export function focusedName(page) {
  return page.evaluate(() => {
    const active = document.activeElement;
    if (active?.tagName === "BUTTON") return active.textContent;
    return active?.closest("[aria-label]")?.getAttribute("aria-label") ?? active?.tagName ?? "";
  });
}

/// The text box's whole text as the user can take it: select all and copy.
export async function memoText(page) {
  const memo = await byRole(page, "textbox", "Memo1");
  await memo.focus();
  await press(page, "Control+a");
  await press(page, "Control+c");
  return page.evaluate(() => navigator.clipboard.readText());
}

/// Replaces the text box's text as a user does: select all, then paste `text` (or delete).
export async function pasteText(page, text) {
  const memo = await byRole(page, "textbox", "Memo1");
  await memo.focus();
  await press(page, "Control+a");
  if (text === "") {
    await press(page, "Delete");
    return;
  }
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await press(page, "Control+v");
}

/// Waits until the browser has handled everything and painted twice.
export function settle(page) {
  return page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done()))));
}

/// An element's box in CSS pixels of the viewport.
export function box(page, selector) {
  return page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }, selector);
}
