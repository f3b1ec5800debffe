// firefox_test.mjs: the served page in headless Firefox ESR (Debian's), driven over WebDriver
// BiDi by puppeteer-core, by role and keyboard only: start, presses, what does not press, Tab
// in and out, Enter in the text box, the first and second press byte for byte.
//   node firefox_test.mjs <build folder>
import assert from "node:assert/strict";
import { fontEnvironment, packages, serve } from "./browser.mjs";
import { FIRST_PRESS, ROW_LINES } from "./expected.mjs";

const [buildDir] = process.argv.slice(2);
const puppeteer = packages(buildDir)("puppeteer-core");
const server = await serve(buildDir);
const browser = await puppeteer.launch({
  browser: "firefox",
  executablePath: process.env.FP_FIREFOX ?? "/usr/bin/firefox-esr",
  headless: true,
  // The clipboard read that takes the text box's text, as in Chromium.
  extraPrefsFirefox: {
    "dom.events.asyncClipboard.readText": true,
    "dom.events.testing.asyncClipboard": true,
  },
  env: fontEnvironment(buildDir),
});

async function focusedName(page) {
  return page.evaluate(() => {
    const active = document.activeElement;
    if (active?.tagName === "BUTTON") return active.textContent;
    return active?.getAttribute("aria-label") ?? active?.tagName ?? "";
  });
}

// The text box's text by select all and copy, the focus then back on the button by Tab.
async function textAndBack(page) {
  await page.keyboard.press("Tab");
  assert.equal(await focusedName(page), "Memo1", "Tab from the button");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.press("c");
  await page.keyboard.up("Control");
  const text = await page.evaluate(() => navigator.clipboard.readText());
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await page.keyboard.press("Tab");
  assert.equal(await focusedName(page), "Button1", "Tab from the text box");
  return text;
}

let failed = false;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(`${server.url}site/FormatProbe.html`);
  await page.waitForFunction(() => document.documentElement.dataset.fpReady === "true");
  assert.equal(await page.title(), "Form1");
  assert.ok(await page.$("::-p-aria(Button1)"), "a button named Button1");
  assert.ok(await page.$("::-p-aria([name=\"Memo1\"][role=\"textbox\"])"), "a text box Memo1");
  assert.equal(await focusedName(page), "Button1", "the focus at start");
  assert.equal(await textAndBack(page), "Memo1\n", "the start text");

  await page.keyboard.press(" ");
  assert.equal(await textAndBack(page), FIRST_PRESS, "first press (Space)");
  await page.keyboard.press("Enter");
  let expected = FIRST_PRESS + ROW_LINES;
  assert.equal(await textAndBack(page), expected, "second press (Enter)");
  for (const modifier of ["Shift", "Control", "Alt"]) {
    await page.keyboard.down(modifier);
    await page.keyboard.press("Enter");
    await page.keyboard.up(modifier);
  }
  await page.keyboard.press("Escape");
  assert.equal(await textAndBack(page), expected, "modified Enter and Escape do not press");
  await page.click("::-p-aria(Button1)");
  expected += ROW_LINES;
  assert.equal(await textAndBack(page), expected, "a click presses");

  // Enter in the text box breaks the line; Shift+Tab leaves it.
  await page.keyboard.press("Tab");
  await page.keyboard.down("Control");
  await page.keyboard.press("End");
  await page.keyboard.up("Control");
  await page.keyboard.type("x");
  await page.keyboard.press("Enter");
  await page.keyboard.type("y");
  assert.equal(await focusedName(page), "Memo1", "Enter stays in the text box");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.equal(await focusedName(page), "Button1", "Shift+Tab from the text box");
  assert.equal(await textAndBack(page), expected + "x\ny", "Enter in the text box");
  console.log("Firefox: passed");
} catch (error) {
  failed = true;
  console.error(`Firefox: FAILED\n${error.stack ?? error}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
