// firefox_test.mjs: the served page in headless Firefox ESR (Debian's), driven over WebDriver
// BiDi by puppeteer-core, by role and keyboard only: start, presses, what does not press, Tab
// in and out, Enter in the text box, the first and second press byte for byte.
//   node firefox_test.mjs <build folder>
import assert from "node:assert/strict";
import { fontEnvironment, packages, serve, started } from "./browser.mjs";
import { FIRST_PRESS, ROW_LINES, ROWS } from "./expected.mjs";

// The text box's size and its text view's edges inside it (run in the page).
function memoArea() {
  const box = document.querySelector(".ui-memo").getBoundingClientRect();
  const scroller = document.querySelector(".ui-memo .cm-scroller").getBoundingClientRect();
  return [box.width, box.height, scroller.top - box.top, box.bottom - scroller.bottom];
}

// How far what assistive technology takes for the text box's bounds (the element with its
// role) is from the area the text view shows (run in the page).
function textboxOffset() {
  const scroller = document.querySelector(".ui-memo .cm-scroller");
  const area = scroller.getBoundingClientRect();
  const textbox = document.querySelector(".ui-memo [role=textbox]").getBoundingClientRect();
  return [textbox.left - area.left, textbox.top - area.top,
          Math.round(textbox.width - scroller.clientWidth),
          Math.round(textbox.height - scroller.clientHeight)];
}

// The text of the last line with text that the text box shows whole (run in the page).
function lastLineShown() {
  const box = document.querySelector(".ui-memo .cm-scroller");
  const area = box.getBoundingClientRect();
  const bottom = area.top + box.clientHeight;
  let last = null;
  for (const line of box.querySelectorAll(".cm-line")) {
    const r = line.getBoundingClientRect();
    if (r.top >= area.top && r.bottom <= bottom + 0.5 && line.textContent !== "") {
      last = line.textContent;
    }
  }
  return last;
}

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
  await page.waitForFunction(started);
  assert.equal(await page.title(), "Form1");
  assert.ok(await page.$("::-p-aria(Button1)"), "a button named Button1");
  assert.ok(await page.$("::-p-aria([name=\"Memo1\"][role=\"textbox\"])"), "a text box Memo1");
  // The window in the page's own face has the size it has in Chromium (page_test's PageFace).
  assert.deepEqual(await page.evaluate(() => {
    const client = document.querySelector(".ui-client");
    const button = document.querySelector(".ui-button");
    return [client.clientWidth, client.clientHeight, button.offsetWidth, button.offsetHeight];
  }), [314, 168, 75, 25], "the client area and the button");
  assert.equal(await focusedName(page), "Button1", "the focus at start");
  const sizeBefore = await page.evaluate(memoArea);  // the text box never focused
  await page.keyboard.press("Tab");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.deepEqual(await page.evaluate(textboxOffset), [0, 0, 0, 0],
                   "the text box's accessible bounds after focus in and out");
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

  // After the focus has been in the text box: it keeps its size, shows appended rows, and a
  // click low in it puts the caret on the line clicked.
  await page.keyboard.press("Tab");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  assert.deepEqual(await page.evaluate(memoArea), sizeBefore, "the text box's size after focus in and out");
  for (let i = 0; i < 12; ++i) await page.keyboard.press(" ");
  await page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done()))));
  assert.equal(await page.evaluate(lastLineShown), ROWS[3], "the last row in view");
  const box = await page.evaluate(() => {
    const r = document.querySelector(".ui-memo").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const [x, y] = [box.x + 20, box.y + box.height - 24];
  const lineAt = ([x, y]) => document.elementFromPoint(x, y)?.closest(".cm-line")?.textContent;
  const target = await page.evaluate(lineAt, [x, y]);
  assert.ok(target, "a line under the point clicked");
  await page.mouse.click(x, y);
  assert.equal(await focusedName(page), "Memo1", "a click in the text box focuses it");
  await page.keyboard.type("#");
  const typed = await page.evaluate(lineAt, [x, y]);
  assert.ok(typed?.includes("#") && typed.replace("#", "") === target,
            `the character typed on the line clicked: ${typed}`);

  // The window stays within reach: back inside a viewport that shrank; its caption inside the
  // page while it is dragged.
  const rect = (selector) => page.evaluate((selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return { x: r.x, y: r.y, right: r.right, bottom: r.bottom };
  }, selector);
  await page.setViewport({ width: 400, height: 300 });
  await page.evaluate(() => new Promise((done) =>
    requestAnimationFrame(() => requestAnimationFrame(() => done()))));
  const shrunk = await rect(".ui-window");
  assert.ok(shrunk.x >= 0 && shrunk.y >= 0 && shrunk.right <= 400 && shrunk.bottom <= 300,
            `the window inside a 400x300 viewport: ${JSON.stringify(shrunk)}`);
  // To the viewport's corners (WebDriver moves the pointer no further), the caption held far
  // from them.
  for (const [x, y] of [[0, 0], [399, 299]]) {
    const from = await rect(".ui-caption");
    await page.mouse.move(from.x + (x === 0 ? 60 : 10), from.y + (y === 0 ? 15 : 5));
    await page.mouse.down();
    await page.mouse.move(x, y, { steps: 4 });
    await page.mouse.up();
    const to = await rect(".ui-caption");
    assert.ok(to.x >= 0 && to.y >= 0 && to.right <= 400 && to.bottom <= 300,
              `the caption dragged to ${x},${y} inside the page: ${JSON.stringify(to)}`);
  }

  // A message box keeps the focus until it closes: Tab stays on its OK.
  const throwing = await browser.newPage();
  await throwing.goto(`${server.url}tests/web/pages/ThrowingApp.html`);
  await throwing.waitForFunction(started);
  await throwing.keyboard.press(" ");
  await throwing.waitForSelector("dialog[open]");
  for (const shift of [false, false, true]) {
    if (shift) await throwing.keyboard.down("Shift");
    await throwing.keyboard.press("Tab");
    if (shift) await throwing.keyboard.up("Shift");
    assert.equal(await throwing.evaluate(() => document.activeElement?.closest("dialog") !== null &&
                                                 document.activeElement.textContent), "OK",
                 `the focus after ${shift ? "Shift+" : ""}Tab in the message box`);
  }
  await throwing.keyboard.press("Enter");
  await throwing.waitForFunction(() => document.querySelector("dialog[open]") === null);
  console.log("Firefox: passed");
} catch (error) {
  failed = true;
  console.error(`Firefox: FAILED\n${error.stack ?? error}`);
} finally {
  await browser.close();
  server.close();
}
process.exit(failed ? 1 : 0);
