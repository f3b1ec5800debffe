// page_test.mjs: the served page from outside, in headless Chromium, by role and keyboard only.
//   node page_test.mjs <build folder> <case>      (one CTest test per case)
// The pages: FormatProbe.html from the site; ThrowingApp.html (its handler throws) and
// BrokenForm.html (its form description fails) from the test pages' folder.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { launch, memoText, open, pasteText, serve, settle, started } from "./browser.mjs";
import { FIRST_PRESS, HEADING, lines, ROW_LINES, ROWS, SEPARATOR } from "./expected.mjs";

const START_TEXT = "Memo1\n";

// A text set by the user, then a press: (name, before, after).
const EDITED_ROWS = [
  ["separator removed", lines(HEADING, ROWS[0], ROWS[1]), FIRST_PRESS],
  ["separator one dash short", lines(HEADING, "-".repeat(34), ROWS[0]), FIRST_PRESS],
  ["separator with a trailing space", lines(HEADING, SEPARATOR + " ", ROWS[0]), FIRST_PRESS],
  ["text box emptied", "", FIRST_PRESS],
  ["own line of 35 dashes", lines("notes", SEPARATOR), lines("notes", SEPARATOR) + ROW_LINES],
  ["separator further down", lines("a", "b", SEPARATOR, "d"),
   lines("a", "b", SEPARATOR, "d") + ROW_LINES],
  ["text without a final line break", FIRST_PRESS + "note",
   FIRST_PRESS + "note\n" + ROWS.join("\n")],
  ["separator between lines in other cases", lines("Notes", SEPARATOR, "NOTES"),
   lines("Notes", SEPARATOR, "NOTES") + ROW_LINES],
  // The browser's collator ignores U+0000; a desktop box cannot hold one: no separator.
  ["separator with a NUL inside", lines(HEADING, "-".repeat(17) + "\0" + "-".repeat(18), ROWS[0]),
   FIRST_PRESS],
];

const button = (page) => page.getByRole("button", { name: "Button1" });
const memo = (page) => page.getByRole("textbox", { name: "Memo1" });

async function focusedName(page) {
  return page.evaluate(() => {
    const active = document.activeElement;
    if (active?.tagName === "BUTTON") return active.textContent;
    return active?.getAttribute("aria-label") ?? active?.tagName ?? "";
  });
}

async function expectFocus(page, name, when) {
  assert.equal(await focusedName(page), name, `${when}: the focus should be on ${name}`);
}

// Moves the focus from the button into the text box with Tab, the caret to the end.
async function tabIntoMemo(page) {
  await expectFocus(page, "Button1", "before Tab");
  await page.keyboard.press("Tab");
  await expectFocus(page, "Memo1", "after Tab from the button");
  await page.keyboard.press("Control+End");
}

// The text box's text, the focus then back on the button by Tab.
async function textAndBack(page) {
  const text = await memoText(page);
  await page.keyboard.press("Control+End");
  await page.keyboard.press("Tab");
  await expectFocus(page, "Button1", "after Tab from the text box");
  return text;
}

// The text of the last line with text that the text box shows whole, or null.
function lastLineShown(page) {
  return page.evaluate(() => {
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
  });
}

const cases = {
  // The window as the user meets it: named by role, centred, the button focused, "Memo1" and a
  // line break in the text box, the caption the page's title.
  async Startup({ page }) {
    assert.equal(await page.title(), "Form1");
    const window = page.getByRole("region", { name: "Form1" });
    assert.equal(await window.count(), 1, "one window region named Form1");
    await expectFocus(page, "Button1", "at start");
    assert.equal(await memo(page).getAttribute("aria-multiline"), "true");
    const box = await window.boundingBox();
    const viewport = page.viewportSize();
    assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) <= 1 &&
              Math.abs(box.y + box.height / 2 - viewport.height / 2) <= 1,
              `the window should be centred in the viewport: ${JSON.stringify(box)}`);
    assert.equal(await textAndBack(page), START_TEXT);
    assert.deepEqual(page.problems, []);
  },

  // What presses and what does not: click, Space and Enter press; Enter with Shift, Ctrl or
  // Alt, and Escape, do nothing.
  async Presses({ page }) {
    await button(page).click();
    await settle(page);
    let expected = FIRST_PRESS;
    assert.equal(await textAndBack(page), expected, "click");
    for (const key of ["Space", "Enter"]) {
      await page.keyboard.press(key);
      expected += ROW_LINES;
      assert.equal(await textAndBack(page), expected, key);
    }
    for (const key of ["Shift+Enter", "Control+Enter", "Alt+Enter", "Escape"]) {
      await page.keyboard.press(key);
      await settle(page);
      assert.equal(await textAndBack(page), expected, `${key} should not press`);
      await expectFocus(page, "Button1", `after ${key}`);
    }
  },

  // The first and the second press, byte for byte.
  async SecondPress({ page }) {
    await page.keyboard.press("Space");
    assert.equal(await textAndBack(page), FIRST_PRESS, "first press");
    await page.keyboard.press("Space");
    assert.equal(await textAndBack(page), FIRST_PRESS + ROW_LINES, "second press");
  },

  // Tab and Shift+Tab in and out of the text box; Enter there breaks the line, never presses.
  async MemoKeys({ page }) {
    for (const [into, out] of [["Tab", "Tab"], ["Shift+Tab", "Shift+Tab"], ["Tab", "Shift+Tab"]]) {
      await page.keyboard.press(into);
      await expectFocus(page, "Memo1", `${into} from the button`);
      await page.keyboard.press(out);
      await expectFocus(page, "Button1", `${out} from the text box`);
    }
    await tabIntoMemo(page);
    await page.keyboard.type("x");
    await page.keyboard.press("Enter");
    await page.keyboard.type("y");
    await page.keyboard.press("Shift+Enter");
    await page.keyboard.type("z");
    await expectFocus(page, "Memo1", "after Enter in the text box");
    await page.keyboard.press("Tab");
    assert.equal(await textAndBack(page), START_TEXT + "x\ny\nz", "Enter in the text box");
  },

  // The text box after it has had the focus: it keeps its size, shows the rows a press
  // appends, and a click anywhere in it puts the caret there.
  async MemoAfterFocus({ page }) {
    const frame = page.locator(".ui-memo");
    const before = await frame.boundingBox();
    const visible = () => page.evaluate(() => {
      const box = document.querySelector(".ui-memo").getBoundingClientRect();
      const scroller = document.querySelector(".ui-memo .cm-scroller").getBoundingClientRect();
      return { box: [box.width, box.height], scroller: [scroller.top - box.top,
               box.bottom - scroller.bottom, scroller.height] };
    });
    const fresh = await visible();
    await page.keyboard.press("Tab");
    await expectFocus(page, "Memo1", "Tab from the button");
    await page.keyboard.press("Shift+Tab");
    await expectFocus(page, "Button1", "Shift+Tab from the text box");
    assert.deepEqual(await visible(), fresh, "the text view's visible box after focus in and out");
    // What assistive technology takes for the text box's bounds (the element with its role) is
    // the box the user sees.
    const scroller = await page.locator(".ui-memo .cm-scroller").boundingBox();
    assert.deepEqual(await memo(page).boundingBox(), scroller,
                     "the text box's accessible bounds after focus in and out");
    assert.deepEqual(await frame.boundingBox(), before);
    for (let i = 0; i < 12; ++i) await page.keyboard.press("Space");
    await settle(page);
    assert.equal(await lastLineShown(page), ROWS[3], "the last row in view after the presses");
    // A click low in the box, on a line shown there, puts the caret on that line.
    const box = await frame.boundingBox();
    const x = box.x + 20, y = box.y + box.height - 24;
    const target = await page.evaluate(([x, y]) =>
      document.elementFromPoint(x, y)?.closest(".cm-line")?.textContent ?? null, [x, y]);
    assert.ok(target !== null, "a line under the point clicked");
    await page.mouse.click(x, y);
    await expectFocus(page, "Memo1", "after the click");
    await page.keyboard.type("#");
    await settle(page);
    const lineThere = await page.evaluate(([x, y]) =>
      document.elementFromPoint(x, y)?.closest(".cm-line")?.textContent ?? null, [x, y]);
    assert.equal(lineThere.replace("#", ""), target, "the character typed on the line clicked");
    assert.ok(lineThere.includes("#"), `the character typed on the line clicked: ${lineThere}`);
  },

  // The user's edits decide whether the next press starts a new table.
  async EditedTable({ page }) {
    for (const [name, before, after] of EDITED_ROWS) {
      await pasteText(page, before);
      assert.equal(await textAndBack(page), before, `${name}: the text was not set`);
      await page.keyboard.press("Space");
      assert.equal(await textAndBack(page), after, name);
    }
  },

  // Text typed by keys: a separator typed into the text box, text typed below a table.
  async Typed({ page }) {
    await tabIntoMemo(page);
    await page.keyboard.type(SEPARATOR);
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Space");
    let expected = START_TEXT + SEPARATOR + "\n" + ROW_LINES;
    assert.equal(await textAndBack(page), expected, "separator typed by the user");
    await tabIntoMemo(page);
    await page.keyboard.type("typed by hand");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Enter");
    expected += "typed by hand\n" + ROW_LINES;
    assert.equal(await textAndBack(page), expected, "text typed below the table");
  },

  // The user's undo takes back the user's own typing; the rows a press appended stay.
  async UndoAfterPress({ page }) {
    await tabIntoMemo(page);
    await page.keyboard.type(SEPARATOR);
    await page.keyboard.press("Enter");
    await page.keyboard.type("mine");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Space");
    const pressed = START_TEXT + SEPARATOR + "\nmine\n" + ROW_LINES;
    assert.equal(await textAndBack(page), pressed, "the press");
    // Every step of the user's taken back: the rows the press appended were never one.
    await page.keyboard.press("Tab");
    for (let i = 0; i < 10; ++i) await page.keyboard.press("Control+z");
    assert.equal(await memoText(page), START_TEXT + ROW_LINES, "after undoing everything");
  },

  // A long text pasted (100,000 lines with the table on the last), then a press: the rows go
  // behind it, and the text before them is untouched.
  async LongPaste({ page }) {
    const filler = "x".repeat(30) + "\n";
    const long = filler.repeat(100000 - 6) + FIRST_PRESS;
    await pasteText(page, long);
    await page.keyboard.press("Tab");
    await expectFocus(page, "Button1", "after the paste");
    await page.keyboard.press("Enter");
    await settle(page);
    const text = await textAndBack(page);
    assert.equal(text.length, long.length + ROW_LINES.length, "length after the press");
    assert.ok(text === long + ROW_LINES, "the rows appended behind the pasted text");
  },

  // 150 % zoom: the browser scales the page; the window keeps its size in CSS pixels and works.
  async Zoom150({ page }) {
    assert.equal(await page.evaluate(() => devicePixelRatio), 1.5);
    const box = await button(page).boundingBox();
    assert.deepEqual([box.width, box.height], [75, 25], "the button in CSS pixels");
    const client = await page.locator(".ui-client").boundingBox();
    assert.deepEqual([client.width, client.height], [314, 168], "the client area in CSS pixels");
    await page.keyboard.press("Space");
    assert.equal(await textAndBack(page), FIRST_PRESS);
  },

  // The window stays within reach: back inside a viewport that shrank (a zoom to 200 % of an
  // 800x600 one), at the page's corner where it cannot fit, the page then scrolling to the rest;
  // its caption stays inside the page while it is dragged.
  async WindowReachable({ page }) {
    const window = page.getByRole("region", { name: "Form1" });
    const inside = async (what, width, height) => {
      const box = await window.boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width &&
                box.y + box.height <= height,
                `${what}: the window inside the ${width}x${height} viewport: ${JSON.stringify(box)}`);
    };
    await page.setViewportSize({ width: 400, height: 300 });
    await settle(page);
    await inside("zoomed to 200 %", 400, 300);
    await page.setViewportSize({ width: 250, height: 150 });
    await settle(page);
    const corner = await window.boundingBox();
    assert.deepEqual([corner.x, corner.y], [0, 0], "a window larger than the viewport at its corner");
    await page.mouse.move(5, 5);
    await page.mouse.wheel(400, 400);
    await page.waitForFunction(() => scrollX > 0 && scrollY > 0, null, { timeout: 5000 });
    const scrolled = await window.boundingBox();
    assert.ok(scrolled.x + scrolled.width <= 250 + 0.5 && scrolled.y + scrolled.height <= 150 + 0.5,
              `the wheel scrolls the page to the window's far corner: ${JSON.stringify(scrolled)}`);
    await page.evaluate(() => scrollTo(0, 0));

    await page.setViewportSize({ width: 800, height: 600 });
    const caption = page.locator(".ui-caption");
    for (const [dx, dy] of [[-2000, -2000], [2000, 2000], [-2000, 2000], [2000, -2000]]) {
      const from = await caption.boundingBox();
      await page.mouse.move(from.x + 30, from.y + 10);
      await page.mouse.down();
      await page.mouse.move(from.x + 30 + dx, from.y + 10 + dy, { steps: 4 });
      await page.mouse.up();
      const to = await caption.boundingBox();
      assert.ok(to.x >= 0 && to.y >= 0 && to.x + to.width <= 800 && to.y + to.height <= 600,
                `the caption dragged by ${dx},${dy} inside the page: ${JSON.stringify(to)}`);
    }
    await button(page).click();
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press after the moves");
  },

  // The window's face is the page's own: the window has the same size on a machine whose only
  // font is a Japanese gothic (SETUP) as with the tests' DejaVu, and in Firefox (firefox_test).
  async PageFace({ page }) {
    const face = await button(page).evaluate((element) => getComputedStyle(element).fontFamily);
    assert.match(face, /^"?ui-sans"?,/, "the button's face");
    const box = await button(page).boundingBox();
    assert.deepEqual([box.width, box.height], [75, 25], "the button");
    const client = await page.locator(".ui-client").boundingBox();
    assert.deepEqual([client.width, client.height], [314, 168], "the client area");
    await page.keyboard.press("Space");
    assert.equal(await textAndBack(page), FIRST_PRESS);
  },

  // A handler that throws: a modal box per press, titled by the page's file name, the message
  // ending in "."; the window goes on, the focus back on the button once the box is closed.
  async ExceptionBox({ page }) {
    for (const when of ["first press", "second press"]) {
      await page.keyboard.press("Space");
      const box = page.getByRole("alertdialog", { name: "Throwingapp" });
      await box.waitFor({ timeout: 5000 });
      assert.equal(await box.getAttribute("aria-describedby") !== null, true);
      assert.match(await box.innerText(), /Probe failure\./, when);
      // The box keeps the focus: Tab and Shift+Tab stay on its OK.
      for (const key of ["Tab", "Tab", "Shift+Tab"]) {
        await page.keyboard.press(key);
        assert.equal(await page.evaluate(() => document.activeElement?.closest("dialog") !== null &&
                                                document.activeElement.textContent), "OK",
                     `${when}: the focus after ${key} in the box`);
      }
      await page.keyboard.press("Enter");  // OK has the focus
      await box.waitFor({ state: "detached", timeout: 5000 });
      await expectFocus(page, "Button1", `${when}: after the box`);
    }
  },

  // The package: the zip `cpack` makes, unpacked and served as a static host would; the folder's
  // address leads to the page, which works.
  async StaticSite({ page, root }) {
    // What ships carries no test hook or performance mark, and its library's script and style
    // do not name the program.
    for (const file of readdirSync(root, { recursive: true })) {
      const path = join(root, file);
      if (!statSync(path).isFile()) continue;
      const content = readFileSync(path, "latin1");
      for (const hook of ["automation", "performance.mark", "uiReady", "ui-ready", "objectOf"]) {
        assert.ok(!content.includes(hook), `${file} ships "${hook}"`);
      }
      if (/^(ui-view\.js|page\.css)$/.test(file)) {
        assert.ok(!/formatprobe/i.test(content), `${file} names the program`);
      }
    }
    for (const file of ["FormatProbe.webmanifest", "FormatProbe.sw.js", "icons/256.png",
                        "icons/16.png"]) {
      assert.ok(statSync(join(root, file)).isFile(), `the site holds ${file}`);
    }
    assert.equal(new URL(page.url()).pathname, "/FormatProbe.html", "index.html leads to the page");
    assert.equal(await page.title(), "Form1");
    await page.keyboard.press("Space");
    assert.equal(await textAndBack(page), FIRST_PRESS);
  },

  // The page as an app: its manifest names it, its icons load, and once it has loaded it starts
  // again without a network and a press works.
  async Offline({ page }) {
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.name, "FormatProbe");
    assert.equal(manifest.start_url, "FormatProbe.html");
    assert.equal(manifest.display, "standalone");
    assert.ok(manifest.icons.some((icon) => icon.sizes === "256x256"), "an icon of 256 pixels");
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, icon.src);
      assert.equal(size, icon.sizes, `the icon ${icon.src}`);
    }
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.context().setOffline(true);
    await page.reload();
    await page.waitForFunction(started, null, { timeout: 15000 });
    assert.equal(await page.title(), "Form1", "the page again, offline");
    await page.keyboard.press("Space");
    assert.equal(await textAndBack(page), FIRST_PRESS, "a press offline");
  },

  // A form description that fails: the box names the resource, and no window is shown.
  async FormErrorBox({ page }) {
    const box = page.getByRole("alertdialog", { name: "Brokenform" });
    await box.waitFor({ timeout: 5000 });
    const text = await box.innerText();
    assert.match(text, /TTHROWINGFORM:.*\./s, "the message names the resource");
    assert.equal(await page.getByRole("region").count(), 0, "no window");
  },
};

// Which page and which browser context each case needs.
const SETUP = {
  ExceptionBox: { page: "tests/web/pages/ThrowingApp.html" },
  FormErrorBox: { page: "tests/web/pages/BrokenForm.html" },
  Zoom150: { context: { deviceScaleFactor: 1.5 } },
  PageFace: { fonts: "<dir>/usr/share/fonts/opentype/ipafont-gothic</dir>" },
};

const [buildDir, name] = process.argv.slice(2);
if (!cases[name]) {
  console.error(`usage: node page_test.mjs <build folder> <${Object.keys(cases).join("|")}>`);
  process.exit(2);
}
const setup = SETUP[name] ?? {};
let root = buildDir;
let unpacked = null;
if (name === "StaticSite") {
  unpacked = mkdtempSync(join(tmpdir(), "formatprobe-site-"));
  execFileSync("cpack", ["-G", "ZIP", "-B", unpacked], { cwd: buildDir, stdio: "ignore" });
  const zip = execFileSync("sh", ["-c", `ls "${unpacked}"/*.zip`]).toString().trim();
  execFileSync("python3", ["-m", "zipfile", "-e", zip, join(unpacked, "site")]);
  root = join(unpacked, "site");
  setup.page = "";
}
const server = await serve(root);
const browser = await launch(buildDir, { fonts: setup.fonts });
let failed = false;
try {
  const page = await open(browser, server.url + (setup.page ?? "site/FormatProbe.html"),
                          setup.context);
  await cases[name]({ page, root });
  console.log(`${name}: passed`);
} catch (error) {
  failed = true;
  console.error(`${name}: FAILED\n${error.stack ?? error}`);
} finally {
  await browser.close();
  server.close();
  if (unpacked) rmSync(unpacked, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
